// A window hears of a key as the original platform told it: the key's code,
// then each printable character it typed, whole, so that a window that
// refuses what it cannot keep sees an emoji or a character outside the
// basic plane (𠮷) as the one character the user typed.

#include "framework/core/DC.h"
#include "framework/ui/View.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fw;

class KeyView : public CView {
public:
    KeyView()
    {
        SetAutoDelete(false);
        Create(nullptr, nullptr);
    }
    void OnDraw(CDC*) override {}
    void OnKeyDown(unsigned vk, unsigned, unsigned) override { keys.push_back(vk); }
    void OnChar(unsigned ch, unsigned, unsigned) override { characters.push_back(static_cast<char32_t>(ch)); }

    std::vector<unsigned> keys;
    std::u32string characters;
};

TEST(WndBridge, EachTypedCharacterReachesOnCharWhole)
{
    struct Case {
        const char* name;
        int key;
        const char* text;
        unsigned vk;  // 0: none
        std::u32string characters;
    };
    const Case cases[] = {
        {"letter", Qt::Key_A, "a", 'A', U"a"},
        {"punctuation sharing a navigation key's code", Qt::Key_Exclam, "!", 0, U"!"},
        {"kanji of the basic plane", Qt::Key_unknown, "漢", 0, U"漢"},
        {"emoji", Qt::Key_unknown, "😀", 0, U"😀"},
        {"kanji outside the basic plane", Qt::Key_unknown, "𠮷", 0, U"𠮷"},
        {"two characters of one key", Qt::Key_unknown, "e😀", 0, U"e😀"},
        {"control character", Qt::Key_A, "\x01", 'A', U""},
        {"navigation key", Qt::Key_PageUp, "", 0x21, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyView view;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
        QApplication::sendEvent(view.Widget(), &press);
        EXPECT_EQ(view.keys, c.vk ? std::vector<unsigned>{c.vk} : std::vector<unsigned>{});
        EXPECT_TRUE(view.characters == c.characters) << "got " << view.characters.size() << " characters";
    }
}

} // namespace
