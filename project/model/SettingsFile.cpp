// Settings files (".set") that control units read to measure on their own:
// one per control unit, one line per setting with a field per channel.

#include "project/model/KIV5980Doc.h"

#include "canvoicegps/Kiv463Exchange.h"
#include "common/base/TextFile.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/FileSystem.h"
#include "framework/core/ReplaceByRename.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/KivUnitTypes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/ProjectStrings.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

// Writes the text files from which control units take their measuring settings, one file for each
// box. OnWriteSettingsFile asks for a path, SettingsFileNames turns it into one name per box, and
// WriteSettingsFiles writes each file under a temporary name and then swaps it in. The content
// comes in a fixed order: general and channel settings, histogram lines, then a block for each CAN
// unit. Most lines go through WriteChannelLine, which gives each of the 80 channels a field, while
// the field functions decide what a channel without a usable value shows.
constexpr int kChannels = 80;
constexpr int kCanUnitType = 8;
// A level of exactly this value counts as not set; TriggerLevelField then writes "0".
constexpr double kNoTriggerLevel = 32768;

enum class Field { real, integer, text };

// One line of the file: the key with its trailing blank, which separates it from the first field,
// the attribute code to read from the meter, and how to print the value.
struct ChannelLine {
    const char* key;
    int code;
    Field form;
};

// Lines 5 to 21, in file order.
constexpr ChannelLine kInputLines[] = {
    {"VERT_UNITS ", 99, Field::text},        {"SENSOR_MODE ", 7, Field::integer},
    {"ATTENATE ", 20, Field::text},          {"FILTER ", 2, Field::text},
    {"AC_COUPLE ", 49, Field::real},         {"DMC ", 50, Field::integer},
    {"F_PROPERTY ", 34, Field::integer},     {"RJC ", 29, Field::integer},
    {"CAPACITY ", 31, Field::real},          {"RATED_OUT ", 32, Field::real},
    {"COEFFICIENT ", 24, Field::real},       {"POINT ", 33, Field::integer},
    {"465_THRESHOLD_MODE ", 39, Field::integer}, {"465_THRESHOLD_H ", 40, Field::integer},
    {"465_THRESHOLD_L ", 41, Field::integer},
};

constexpr ChannelLine kHistLines[] = {
    {"HIST_OPERATION ", 106, Field::text},  {"HIST_INPUT_CH ", 103, Field::text},
    {"HIST_FULLSCALE ", 104, Field::text},  {"HIST_HYSTERISYS ", 105, Field::text},
    {"HIST_SLICE_XP ", 109, Field::text},   {"HIST_SLICE_XM ", 110, Field::text},
    {"HIST_MCL ", 108, Field::text},
};

// Text attributes are taken as the meter words them. Numbers get eight decimals or none, so 2.5 as
// a real gives "2.50000000"; a value that is not finite gives an empty field.
std::string FieldText(const CKivMeter& meter, int ch, int code, Field form)
{
    if (form == Field::text) {
        fw::CString text;
        meter.GetText(ch, code, text);
        return text.str();
    }
    const double value = meter.GetValue(ch, code);
    if (!std::isfinite(value))
        return {};
    return fw::Format(form == Field::real ? "%10.8f" : "%.0f", value).str();
}

// The key, then one field per channel joined by commas, then the line end.
template <class FieldOf> void WriteChannelLine(CTextFile& file, const char* key, FieldOf fieldOf)
{
    // A field's position is its only link to the channel, so empty fields keep their commas: a
    // line has 79 of them whatever the values are.
    std::string line = key;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (ch)
            line += ',';
        line += fieldOf(ch);
    }
    file.WriteString(fw::CString(line + "\n"));
}

void WriteLine(CTextFile& file, const CKivMeter& meter, const ChannelLine& spec)
{
    WriteChannelLine(file, spec.key, [&](int ch) { return FieldText(meter, ch, spec.code, spec.form); });
}

// Numbers missing from the text stay 0: "1;2" becomes "CH8-1;CH8-2;CH8-0;CH8-0". An empty text
// gives an empty field instead.
std::string BitFunctionField(const CKivMeter& meter, int ch)
{
    fw::CString text;
    meter.GetText(ch, 42, text);
    if (text.IsEmpty())
        return {};
    int v[4] = {0, 0, 0, 0};
    std::sscanf(text.c_str(), "%d;%d;%d;%d", &v[0], &v[1], &v[2], &v[3]);
    return fw::Format("CH8-%d;CH8-%d;CH8-%d;CH8-%d", v[0], v[1], v[2], v[3]).str();
}

// The number only decides whether there is a source at all; the field itself is the trimmed
// setting text. GetSettingText takes the code before the channel, the reverse of GetValue and
// GetText.
std::string SourceField(const CKivMeter& meter, int ch)
{
    const double source = meter.GetValue(ch, 23);
    if (!std::isfinite(source) || source == 0)
        return {};
    fw::CString text;
    meter.GetSettingText(23, ch, text);
    text.Trim();
    return text.str();
}

// Only 1 and 2 have a letter; any other value, even one that is not finite, leaves the field
// empty.
std::string SlopeField(const CKivMeter& meter, int ch)
{
    const double slope = meter.GetValue(ch, 13);
    if (slope == 1)
        return "U";
    if (slope == 2)
        return "L";
    return {};
}

// Unlike the other fields, this one is never empty: a trigger that is off, or a level that is
// missing or not set, is written as "0".
std::string TriggerLevelField(const CKivMeter& meter, int ch)
{
    const double on = meter.GetValue(ch, 11);
    const double level = meter.GetValue(ch, 12);
    if (!std::isfinite(on) || on == 0 || !std::isfinite(level) || level == kNoTriggerLevel)
        return "0";
    return fw::Format("%.0f", level).str();
}

// Filled only for channels whose attribute 106 is 4. Each "msec" is cut out, so "10msec" becomes
// "10"; the loop ends because every pass shortens the text.
std::string TimeSampleField(const CKivMeter& meter, int ch)
{
    if (meter.GetValue(ch, 106) != 4)
        return {};
    fw::CString text;
    meter.GetText(ch, 107, text);
    std::string s = text.str();
    for (size_t at; (at = s.find("msec")) != std::string::npos;)
        s.erase(at, 4);
    return s;
}

// Box-wide settings are read through channel 0. The cast cuts off decimals, and a value that is
// not finite becomes 0.
int BoxSetting(const CBoxPropaty& box, int code)
{
    const double v = box.GetChannelValue(0, code);
    return std::isfinite(v) ? static_cast<int>(v) : 0;
}

} // namespace

// A single box keeps the path as chosen. For two boxes, "K.set" gives "K_BOX1.set" and
// "K_BOX2.set". The order of the names is the order of the boxes, and WriteSettingsFiles relies on
// that.
std::vector<fw::CString> CKIV5980Doc::SettingsFileNames(const fw::CString& path, int boxes)
{
    std::vector<fw::CString> names;
    if (boxes == 1) {
        names.push_back(path);
        return names;
    }
    const std::string p = path.str();
    const size_t dot = p.rfind('.');
    for (int n = 1; n <= boxes; ++n) {
        if (dot == std::string::npos)
            names.push_back(path);
        else
            names.push_back(fw::CString(p.substr(0, dot) + "_BOX" + std::to_string(n) + p.substr(dot)));
    }
    return names;
}

// The order of the calls is the order of the lines in the file, so a new line must not simply be
// put in between. The box index must be valid and the box must have a meter, since neither pointer
// is tested.
void CKIV5980Doc::WriteBoxSettings(CTextFile& file, int box)
{
    const CBoxPropaty& b = *m_boxArray.GetBox(box);
    const CKivMeter& meter = *b.GetMeter();
    const CADSetPrf& ad = m_boxArray.GetADSet();
    WriteChannelLine(file, "SERIES ", [&](int ch) {
        // Channels whose attribute 0 is 1 are named by their number from 1, so index 0 gives
        // "CH_1"; the others get an empty field.
        return meter.GetValue(ch, 0) == 1 ? "CH_" + std::to_string(ch + 1) : std::string();
    });
    // With an external clock there is no interval to convert, and a plain 1 is written. Otherwise
    // the clock value is divided by 1000 and printed with 15 decimals: 200 gives
    // 0.200000000000000.
    const std::string interval = ad.UsesExternalClock() ? std::string("1") : fw::Format("%.*f", 15, ad.m_dClk / 1000.0).str();
    file.WriteString(fw::CString("INTERVAL " + interval + "\n"));
    file.WriteString(fw::Format("PRE_AREA %ld\n", static_cast<long>(ad.m_nPreNum)));
    file.WriteString(fw::Format("DATA_SIZE %ld\n", static_cast<long>(ad.m_nNum)));
    for (const ChannelLine& line : kInputLines)
        WriteLine(file, meter, line);
    WriteChannelLine(file, "465_BIT_FUNC ", [&](int ch) { return BitFunctionField(meter, ch); });
    WriteLine(file, meter, {"VOUT_MODE ", 22, Field::integer});
    WriteChannelLine(file, "VOUT_SRC_CH ", [&](int ch) { return SourceField(meter, ch); });
    WriteLine(file, meter, {"VOUT_PHY_INPUT ", 47, Field::real});
    WriteLine(file, meter, {"VOUT_OUT_VOLTAGE ", 48, Field::text});
    WriteLine(file, meter, {"VOUT_PHY_CAL ", 35, Field::real});
    WriteChannelLine(file, "TRIGGER_SLOPE ", [&](int ch) { return SlopeField(meter, ch); });
    WriteChannelLine(file, "TRIGGER_LEVEL ", [&](int ch) { return TriggerLevelField(meter, ch); });

    std::string program = "PROGRAM_MEAS ";
    // A -1 in the first setting stands for the whole group: all four fields become asterisks,
    // whatever the other three hold.
    if (BoxSetting(b, 111) == -1)
        program += "**;**;**;**,";
    else
        program += fw::Format("%02d;%02d;%02d;%02d,", BoxSetting(b, 111), BoxSetting(b, 112), BoxSetting(b, 113),
                              BoxSetting(b, 114)).str();
    // The groups do not follow the numbering of the codes: 119 to 121 come before 115 to 117, and
    // 118 closes the line.
    program += fw::Format("%02d;%02d;%02d,", BoxSetting(b, 119), BoxSetting(b, 120), BoxSetting(b, 121)).str();
    program += fw::Format("%02d;%02d;%02d,", BoxSetting(b, 115), BoxSetting(b, 116), BoxSetting(b, 117)).str();
    program += fw::Format("%02d\n", BoxSetting(b, 118)).str();
    file.WriteString(fw::CString(program));
}

void CKIV5980Doc::WriteBoxHistSettings(CTextFile& file, int box)
{
    const CKivMeter& meter = *m_boxArray.GetBox(box)->GetMeter();
    for (const ChannelLine& line : kHistLines) {
        // This line needs its own treatment because the meter words an unused channel as "OFF",
        // while the file expects an empty field there.
        if (line.code == 103) {
            WriteChannelLine(file, line.key, [&](int ch) {
                std::string text = FieldText(meter, ch, 103, Field::text);
                return text == "OFF" ? std::string() : text;
            });
            continue;
        }
        WriteLine(file, meter, line);
    }
    WriteChannelLine(file, "HIST_TIME_SAMPLE ", [&](int ch) { return TimeSampleField(meter, ch); });
}

// Writes one block per slot that holds a CAN unit, headed by the slot number from 1 and closed by
// "END": slot index 2 starts with "KIV-463_3". A unit that yields no settings text gets no block
// at all, not an empty one.
void CKIV5980Doc::WriteBoxUnit463Settings(CTextFile& file, int box)
{
    const CKivMeter& meter = *m_boxArray.GetBox(box)->GetMeter();
    const CKivUnitTypes& types = m_boxArray.GetProfile().m_unitTypes[static_cast<size_t>(box)];
    for (int slot = 0; slot < CKivUnitTypes::kPorts; ++slot) {
        if (types.GetAt(slot) != kCanUnitType)
            continue;
        fw::CStringArray lines;
        if (!unit463::GetSettingsText(meter, slot, lines))
            continue;
        file.WriteString(fw::Format("KIV-463_%d\n", slot + 1));
        for (int i = 0; i < lines.GetSize(); ++i)
            file.WriteString(fw::CString(lines.GetAt(i).str() + "\n"));
        file.WriteString(fw::CString("END\n"));
    }
}

// Returns true only if every file was written. A refused or failed file does not stop the others;
// the loop goes on with the next box.
bool CKIV5980Doc::WriteSettingsFiles(const fw::CString& path)
{
    const std::vector<fw::CString> names = SettingsFileNames(path, m_boxArray.GetBoxCount());
    bool all = true;
    for (size_t box = 0; box < names.size(); ++box) {
        const fw::CString& name = names[box];
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(name.str()), ec)) {
            const fw::CString text = fw::Format(fw::LoadStringText(prjstr::kMsgOverwrite).c_str(),
                                                fw::fs::FileNameOf(name).c_str());
            // No is the default button, so a hasty Enter keeps the existing file. Anything but Yes
            // skips this box and makes the result false.
            if (fw::Prompt().MessageBox(text, fw::MB_YESNO | fw::MB_DEFBUTTON2, prjstr::kMsgOverwrite) != fw::IDYES) {
                all = false;
                continue;
            }
        }
        // A control unit must never read a half-written file: the new one
        // replaces the old only once it is complete.
        CTextFile file;
        // Optional so that it can be constructed inside the try block below and still live until
        // the end of this pass.
        std::optional<fw::fs::CReplaceByRename> replace;
        try {
            replace.emplace(name);
        } catch (const std::exception& e) {
            CTextFile::ReportFileError(name, e, true, kIdFileCreateFailed);
            all = false;
            continue;
        }
        fw::CFileException error;
        if (!file.Open(replace->GetTempPath(), fw::CFile::modeCreate | fw::CFile::modeWrite | fw::CFile::typeText,
                       &error)) {
            // The file being opened is the temporary one; the message should name the file the
            // user chose.
            error.m_strFileName = name;
            CTextFile::ReportFileError(name, error, false, kIdFileCreateFailed);
            all = false;
            continue;
        }
        try {
            fw::CWaitCursor wait;
            WriteBoxSettings(file, static_cast<int>(box));
            WriteBoxHistSettings(file, static_cast<int>(box));
            WriteBoxUnit463Settings(file, static_cast<int>(box));
            // The file has to be closed before the swap, so that buffered text is written out and
            // Windows lets the file be renamed. An exception in any step before Commit skips it,
            // and the old file stays in place.
            file.Close();
            replace->Commit();
        } catch (const std::exception& e) {
            CTextFile::ReportFileError(name, e, true, kIdFileCreateFailed);
            all = false;
        }
    }
    return all;
}

void CKIV5980Doc::OnWriteSettingsFile()
{
    fw::FileDialogRequest request;
    request.filters = fw::ParseMfcFilter(fw::LoadStringText(prjstr::kSetFileFilter));
    request.defaultExt = "set";
    request.initial = "KivSetting";
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    // A cancelled dialog ends the command without a message.
    if (!result.ok || result.paths.empty())
        return;
    WriteSettingsFiles(result.paths.front());
}
