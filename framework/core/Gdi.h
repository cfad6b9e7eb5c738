/*
 * Defines the drawing constants and the pen, brush and font objects that carry drawing settings as
 * plain data. A Create method fills an object and sets the created mark in CGdiObject; accessors
 * then read the settings back, and operator== compares the mark together with the settings.
 * LOGFONT is both the content of a CFont and a stored record, so its layout is fixed. The virtual
 * display constants at the end give point sizes a fixed scale that does not depend on the real
 * screen.
 */
#pragma once

// Drawing objects and constants in the original's terms: pens, brushes and
// fonts as values that a CDC selects, with the numbers of the original API
// (files and profile values store some of them, LOGFONT byte for byte).

#include "framework/core/CString.h"
#include "framework/core/Geometry.h"
#include "framework/core/Object.h"

#include <cstdint>
#include <vector>

namespace fw {

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Pens.
inline constexpr uint32_t PS_SOLID = 0;
inline constexpr uint32_t PS_DASH = 1;
inline constexpr uint32_t PS_DOT = 2;
inline constexpr uint32_t PS_DASHDOT = 3;
inline constexpr uint32_t PS_DASHDOTDOT = 4;
inline constexpr uint32_t PS_NULL = 5;
inline constexpr uint32_t PS_INSIDEFRAME = 6;
inline constexpr uint32_t PS_USERSTYLE = 7;
// Separates the line style in the low four bits from the cap, join and type bits, which are
// combined with it by OR.
inline constexpr uint32_t PS_STYLE_MASK = 0xF;
inline constexpr uint32_t PS_ENDCAP_ROUND = 0x000;
inline constexpr uint32_t PS_ENDCAP_SQUARE = 0x100;
inline constexpr uint32_t PS_ENDCAP_FLAT = 0x200;
inline constexpr uint32_t PS_JOIN_ROUND = 0x0000;
inline constexpr uint32_t PS_JOIN_BEVEL = 0x1000;
inline constexpr uint32_t PS_JOIN_MITER = 0x2000;
inline constexpr uint32_t PS_COSMETIC = 0x00000;
inline constexpr uint32_t PS_GEOMETRIC = 0x10000;

// Brushes.
inline constexpr uint32_t BS_SOLID = 0;
inline constexpr uint32_t BS_NULL = 1;
// Same number as BS_NULL; a switch cannot list both.
inline constexpr uint32_t BS_HOLLOW = 1;
inline constexpr uint32_t BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Background, text alignment, polygon fill, raster operations.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// TA_NOUPDATECP, TA_LEFT and TA_TOP are all 0: they are what holds when no other bit is set and
// cannot be tested with &.
inline constexpr unsigned TA_NOUPDATECP = 0;
inline constexpr unsigned TA_UPDATECP = 1;
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
// Contains the TA_RIGHT bit (6 = 4 + 2), so compare the masked value: (align & TA_CENTER) ==
// TA_CENTER. A plain & test would also accept TA_RIGHT.
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
// Contains the TA_BOTTOM bit (24 = 16 + 8), so it needs the same kind of masked comparison.
inline constexpr unsigned TA_BASELINE = 24;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_COPYPEN = 13;
inline constexpr unsigned ETO_OPAQUE = 0x2;
inline constexpr unsigned ETO_CLIPPED = 0x4;

// DrawText.
inline constexpr unsigned DT_TOP = 0x0;
// Zero like DT_TOP, so left and top apply when no other alignment bit is given.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// Device capabilities.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
// Despite the prefix, these two are answers to TECHNOLOGY, not DrawText flags; their numbers
// coincide with DT_CENTER and DT_RIGHT.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// Font weights and character sets.
inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr uint8_t DEFAULT_CHARSET = 1;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// Same number as NULL_BRUSH; a switch cannot list both.
inline constexpr int HOLLOW_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// The font record as files and the profile store it: 60 bytes, the face
// in CP932 (at most 31 bytes and a terminator).
struct LOGFONT {
    // The unit depends on the call: CreatePointFontIndirect reads tenths of a point here, while
    // CreateFontIndirect stores the number unchanged.
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    // Holds CP932 bytes, not the UTF-8 used elsewhere, so go through GetFaceName and SetFaceName
    // rather than copying text in or out.
    char lfFaceName[32] = {};

    // The face as UTF-8.
    CString GetFaceName() const;
    // Stores `face` as CP932, cut at a character boundary to 31 bytes.
    void SetFaceName(const CString& face);

    // Compares all 32 face bytes, including those after the terminator. Records with the same
    // visible face can differ if their tails do; SetFaceName zeroes the tail.
    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};
// Five 4-byte numbers, eight single bytes and the 32-byte face make 60 without padding. The check
// catches a changed size but not swapped fields, which would misread stored records just as badly.
static_assert(sizeof(LOGFONT) == 60, "LOGFONT is stored byte for byte");

// lbHatch holds an HS_ number when the style is BS_HATCHED; CreateSolidBrush sets it to 0.
struct LOGBRUSH {
    uint32_t lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};

struct TEXTMETRIC {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
};

// Common base that records whether a Create method has run.
class CGdiObject : public CObject {
public:
    // False after default construction. The Create methods set it and none of them resets it.
    bool m_created = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Goes through CreatePen, so the pen counts as created at once.
    CPen(uint32_t style, int32_t width, COLORREF color) { CreatePen(style, width, color); }
    bool CreatePen(uint32_t style, int32_t width, COLORREF color);
    // A geometric pen with a brush and, for PS_USERSTYLE, dash lengths in
    // logical units (dash first).
    bool CreatePen(uint32_t style, int32_t width, const LOGBRUSH& brush, const std::vector<uint32_t>& dashes = {});
    // The line style alone: a pen made with PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH has the full
    // style 0x10201 and answers 1 here. Use FullStyle for the cap and join bits.
    uint32_t Style() const { return m_style & PS_STYLE_MASK; }
    uint32_t FullStyle() const { return m_style; }
    // Never negative, because CreatePen raises negative widths to 0.
    int32_t Width() const { return m_width; }
    COLORREF Color() const { return m_color; }
    // Empty unless the pen was created with PS_USERSTYLE and a dash list. The reference shows the
    // new list after the pen is created again.
    const std::vector<uint32_t>& Dashes() const { return m_dashes; }

    // The created mark counts too: a default pen differs from one created as solid, width 0,
    // colour 0, although all other fields match. CBrush and CFont follow the same rule.
    friend bool operator==(const CPen& a, const CPen& b)
    {
        return a.m_created == b.m_created && a.m_style == b.m_style && a.m_width == b.m_width &&
               a.m_color == b.m_color && a.m_dashes == b.m_dashes;
    }

private:
    uint32_t m_style = PS_SOLID;
    int32_t m_width = 0;
    COLORREF m_color = 0;
    std::vector<uint32_t> m_dashes;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color);
    // `hatch` is one of the HS_ numbers and is kept in lbHatch.
    bool CreateHatchBrush(int hatch, COLORREF color);
    bool CreateBrushIndirect(const LOGBRUSH& lb);
    const LOGBRUSH& Info() const { return m_lb; }

    // Compares field by field because LOGBRUSH has no operator== of its own.
    friend bool operator==(const CBrush& a, const CBrush& b)
    {
        return a.m_created == b.m_created && a.m_lb.lbStyle == b.m_lb.lbStyle && a.m_lb.lbColor == b.m_lb.lbColor &&
               a.m_lb.lbHatch == b.m_lb.lbHatch;
    }

private:
    LOGBRUSH m_lb;
};

class CFont : public CGdiObject {
public:
    // Takes the record as it is, without scaling the height.
    bool CreateFontIndirect(const LOGFONT& lf);
    // Height in tenths of a point at 96 pixels per inch (the virtual display).
    bool CreatePointFont(int pointTenths, const CString& face);
    // Expects lfHeight in tenths of a point and stores it as a negative pixel height, so Info()
    // does not return the number passed in.
    bool CreatePointFontIndirect(const LOGFONT& lf);
    // `out` must point to a record; it is written without a null check.
    void GetLogFont(LOGFONT* out) const { *out = m_lf; }
    const LOGFONT& Info() const { return m_lf; }

    friend bool operator==(const CFont& a, const CFont& b) { return a.m_created == b.m_created && a.m_lf == b.m_lf; }

private:
    LOGFONT m_lf;
};

// The virtual display every screen measurement uses.
inline constexpr int kDisplayDpi = 96;
// The pixel and millimetre sizes agree at 96 pixels per inch: 1920 / 96 is 20 inches or 508 mm,
// and 1080 / 96 is 11.25 inches or 285.75 mm, rounded to 286. Change them together with
// kDisplayDpi.
inline constexpr int kDisplayWidthPx = 1920;
inline constexpr int kDisplayHeightPx = 1080;
inline constexpr int kDisplayWidthMm = 508;
inline constexpr int kDisplayHeightMm = 286;

} // namespace fw
