#include "common/base/LogFont.h"

#include "framework/core/Archive.h"
#include "framework/core/Cp932.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The default faces as a LOGFONT keeps them (CP932), so that making the
// defaults, which the program does while it starts, needs no converter.
constexpr std::string_view kProportionalFaceCp932 = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
constexpr std::string_view kFixedFaceCp932 = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

void SetFaceBytes(LOGFONT& font, std::string_view cp932)
{
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, cp932.data(), std::min(cp932.size(), sizeof font.lfFaceName - 1));
}

} // namespace

void SetLogFontFace(LOGFONT& font, const char* face)
{
    font.SetFaceName(fw::CString(face ? face : ""));
}

void SerializeLogFont(fw::CArchive& ar, LOGFONT& font)
{
    if (ar.IsStoring()) {
        ar << font.lfHeight << font.lfWidth << font.lfEscapement << font.lfOrientation << font.lfWeight;
        ar << font.lfItalic << font.lfUnderline << font.lfStrikeOut << font.lfCharSet << font.lfOutPrecision
           << font.lfClipPrecision << font.lfQuality << font.lfPitchAndFamily;
        ar.WriteRawString(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)));
    } else {
        ar >> font.lfHeight >> font.lfWidth >> font.lfEscapement >> font.lfOrientation >> font.lfWeight;
        ar >> font.lfItalic >> font.lfUnderline >> font.lfStrikeOut >> font.lfCharSet >> font.lfOutPrecision
           >> font.lfClipPrecision >> font.lfQuality >> font.lfPitchAndFamily;
        const std::string face = ar.ReadRawString();
        if (face.size() < sizeof font.lfFaceName) {
            // Kept byte for byte, so a face written elsewhere goes back unchanged.
            std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
            std::memcpy(font.lfFaceName, face.data(), face.size());
        } else {
            // Too long for the record: cut at a character boundary.
            font.SetFaceName(fw::CString(fw::cp932::FromCp932(face)));
        }
    }
}

void SetDefaultLogFont(LOGFONT* font, bool proportional, int angle)
{
    if (!font)
        return;
    *font = LOGFONT{};
    font->lfHeight = 90;
    font->lfEscapement = angle;
    font->lfOrientation = angle;
    font->lfCharSet = SHIFTJIS_CHARSET;
    font->lfOutPrecision = OUT_STROKE_PRECIS;
    font->lfClipPrecision = CLIP_CHARACTER_PRECIS;
    font->lfQuality = DRAFT_QUALITY;
    if (proportional) {
        font->lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
        SetFaceBytes(*font, kProportionalFaceCp932);
    } else {
        font->lfPitchAndFamily = FF_SWISS | FIXED_PITCH;
        SetFaceBytes(*font, kFixedFaceCp932);
    }
}
