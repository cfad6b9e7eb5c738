/*
 * Lets the user pick a font and replaces an object's font record with a given one. An installed
 * chooser has precedence; otherwise Qt's dialog serves. The Qt chooser converts the record to a
 * QFont and back, and leaves the choice untouched on cancel.
 */
#include "graphdoc/views/GraphFontChooser.h"

#include "docbase/graphpage/DrawObj.h"
#include "framework/core/OptionalSlot.h"
#include "framework/ui/QtText.h"

#include <QFontDialog>

#include <cmath>

template <> constexpr const char* fw::kOptionalSlot<IGraphFontChooser> =
    "the Qt font dialog serves where no other is installed";

namespace {

class CQtFontChooser final : public IGraphFontChooser {
public:
    bool Choose(GraphFontChoice& choice) override
    {
        QFont initial;
        if (choice.fromObject) {
            initial.setFamily(fw::ToQ(choice.font.GetFaceName()));
            initial.setPointSizeF(choice.pointTenths / 10.0);
            initial.setItalic(choice.font.lfItalic != 0);
            initial.setUnderline(choice.font.lfUnderline != 0);
            initial.setStrikeOut(choice.font.lfStrikeOut != 0);
            // Bold is yes or no in this dialog: weight 600 and above returns as 700, and a lighter
            // one such as 500 returns as 400 unless bold is picked.
            initial.setBold(choice.font.lfWeight >= 600);
        }
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial);
        if (!ok)
            return false;
        choice.font.SetFaceName(fw::FromQ(font.family()));
        choice.font.lfItalic = font.italic() ? 1 : 0;
        choice.font.lfUnderline = font.underline() ? 1 : 0;
        choice.font.lfStrikeOut = font.strikeOut() ? 1 : 0;
        choice.font.lfWeight = font.bold() ? 700 : 400;
        // Rounding keeps a product like 104.9999 at 105 tenths, where truncation would give 104.
        choice.pointTenths = static_cast<int32_t>(std::lround(font.pointSizeF() * 10.0));
        return true;
    }
};

} // namespace

IGraphFontChooser& GraphFontChooser()
{
    static CQtFontChooser dialog;
    // Looked up on each call, so a chooser installed later takes over.
    IGraphFontChooser* installed = fw::Optional<IGraphFontChooser>();
    return installed ? *installed : dialog;
}

void ApplyObjectFont(CDrawObj& object, const fw::LOGFONT& font)
{
    if (const fw::LOGFONT* own = object.GetFont())
        *const_cast<fw::LOGFONT*>(own) = font;
}
