/*
 * Converts Qt's UTF-16 text to whole characters and splits menu captions at the tab.
 */
#include "framework/ui/QtText.h"

namespace fw {

std::u32string CharactersOf(const QString& text)
{
    std::u32string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A full pair becomes one character and uses up two positions; a half without its partner
        // is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (!c.isSurrogate()) {
            out.push_back(c.unicode());
        }
    }
    return out;
}

char32_t FirstCharacterOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].isSurrogate() ? 0 : text[0].unicode();
}

// For "&Open\tCtrl+O" the tab is at 5: this gives "&Open", and ShortcutText takes "Ctrl+O" from
// position 6.
QString CaptionText(const CString& caption)
{
    const int tab = caption.Find('\t');
    return ToQ(tab >= 0 ? caption.Left(tab) : caption);
}

QString ShortcutText(const CString& caption)
{
    const int tab = caption.Find('\t');
    return tab >= 0 ? ToQ(caption.Mid(tab + 1)) : QString();
}

} // namespace fw
