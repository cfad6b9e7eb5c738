#include "grid/views/DisplayTableFaces.h"

#include "framework/ui/GuiThread.h"
#include "grid/views/DisplayIC.h"

#include <QGuiApplication>

namespace {

// Digits and signs, Latin, half- and full-width katakana, hiragana, kanji,
// Greek (units) and a symbol: each script a face lacks loads a face of its
// own.
constexpr const char* kEveryScript = "0.9-+% Aa ｱ ア あ 測 μΩ ℃";

} // namespace

void CDisplayTableFaces::Ready(std::span<const fw::LOGFONT> faces)
{
    // A face is loaded for the thread that uses it, and only the window's
    // thread measures and paints tables; without the window system there
    // are no faces to load.
    if (!qGuiApp || !fw::IsGuiThread())
        return;
    CDisplayIC dc;
    const fw::CString text(kEveryScript);
    for (const fw::LOGFONT& lf : faces) {
        fw::CFont font;
        if (!font.CreatePointFontIndirect(lf))
            continue;
        fw::CFont* old = dc.SelectObject(&font);
        dc.GetTextExtent(text);
        dc.SelectObject(old);
    }
}
