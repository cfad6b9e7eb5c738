// Recorded files on the control unit: the "DIR" listing, the ".HED"
// keyword headers and the raw header and data blocks, and how a waveform
// header sets the control unit's channels.

#include "instrument/meter/KivMeter.h"

#include "common/base/ValueParse.h"
#include "common/base/ZelException.h"
#include "framework/core/Numbers.h"
#include "framework/core/Cp932.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "instrument/meter/HeaderKeys.h"
#include "instrument/meter/ReplyFields.h"
#include "instrument/unit/UnitTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Limits on what a unit may list, so that a broken listing or header is
// refused instead of overrunning memory or looping without end.
constexpr int kMaxNameChars = 259;
constexpr size_t kMaxListLines = 100000;
constexpr int kMaxHeaderBytes = 1 << 20;
constexpr int kMaxDataBytes = 1 << 30;
constexpr double kMaxSpanDays = 3615897.0;
constexpr double kMsPerDay = 86400000.0;
// Each name is padded to eight characters, so its offset divided by 8 gives the trigger type:
// FREERUN stands at 16 and gives 2. A new name must keep this width.
constexpr const char* kTriggerTexts = "COMMAND DATA    FREERUN PROGRAME";
constexpr int kCanKindCount = 15;
// The position in this table plus 1 is stored as the slot code, so "vel" at index 5 gives 6.
// Reordering the entries would change the meaning of codes already stored.
const char* const kCanKinds[kCanKindCount] = {
    "lon_rela_dst", "lat_rela_dst", "lon_abso_deg", "lat_abso_deg", "ele_abso",
    "vel",          "acc_x",        "acc_y",        "road_rela_dst", "v_in",
    "gps_lon_abso_deg", "gps_lat_abso_deg", "gps_ele_abso", "gps_vel", "gps_trk"};
constexpr int kCanUnitType = 8;
constexpr int kDigitalIoType = 7;

// Position of `ext` in `name` without regard to case; -1 when absent.
int FindNoCase(const fw::CString& name, const char* ext)
{
    // Only the name is lowered, so `ext` must be passed in lower case.
    fw::CString lower = name;
    lower.MakeLower();
    return lower.Find(ext);
}

// The pointer leads into the vector and becomes invalid as soon as an entry is added or erased.
CKiv406FileInfo* FindByName(std::vector<CKiv406FileInfo>& list, const fw::CString& name)
{
    for (CKiv406FileInfo& info : list) {
        if (info.m_name.CompareNoCase(name) == 0)
            return &info;
    }
    return nullptr;
}

// The text must hold at least 2 * count characters; the caller checks that. "240315" with a count
// of 3 gives 24, 3 and 15. On false, `out` may be partly filled.
bool TwoDigitNumbers(const fw::CString& text, int* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const char a = text[i * 2];
        const char b = text[i * 2 + 1];
        if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b)))
            return false;
        out[i] = (a - '0') * 10 + (b - '0');
    }
    return true;
}

// On failure `value` keeps what the caller put there, so ReadHeader can preset a default, while
// ReadOneHeader treats the false result as an invalid header.
bool HeaderInt(const char* header, const char* key, int& value)
{
    int32_t v = 0;
    if (!TextToInt(HeaderValue(header, key).c_str(), &v))
        return false;
    value = v;
    return true;
}

// The index k counts from 1, as SplitHeaderList is called with it by each user here.
fw::CString Item(const fw::CString& list, int k)
{
    fw::CString item;
    SplitHeaderList(list.c_str(), k, item);
    return item;
}

} // namespace

// Returns whether the file count has changed. After a failed exchange count and number are both 0,
// so no outdated count remains while the exception travels on.
bool CKivMeter::QueryFileCount()
{
    fw::CString reply;
    try {
        Query("FLN", reply);
    } catch (const CZelException&) {
        m_fileCount = 0;
        m_fileNumber = 0;
        throw;
    }
    return TakeFileCount(reply);
}

// Like QueryFileCount, but sends no command: it takes a reply that is already on its way.
bool CKivMeter::ReadFileCount()
{
    fw::CString reply;
    try {
        ReadReplyText(reply);
    } catch (const CZelException&) {
        m_fileCount = 0;
        m_fileNumber = 0;
        throw;
    }
    return TakeFileCount(reply);
}

bool CKivMeter::TakeFileCount(const fw::CString& reply)
{
    // The file count (not negative) and the file number, nothing else.
    std::vector<int> values;
    // The code below reads values[0] and values[1], so it relies on RaiseInvalidReply not
    // returning.
    if (!ParseIntFields(reply, 2, 2, values) || values[0] < 0) {
        m_fileCount = 0;
        m_fileNumber = 0;
        RaiseInvalidReply();
    }
    const int count = values[0];
    m_fileNumber = values[1];
    // Only the count decides the result. If it stays at 5 while the file number moves on, the new
    // number is stored and the result is still false.
    if (count == m_fileCount)
        return false;
    m_fileCount = count;
    return true;
}

void CKivMeter::SendDataFileCommand(const char* name, const char* extension)
{
    Send(fw::Format("DAT%s.%s", name, extension));
}

// The unit answers with an error text in place of the block, so this has to run on the received
// bytes before they are used. A block that does not start with "ERR" passes unchanged.
void CKivMeter::CheckBlockError(const uint8_t* data, int size) const
{
    if (size < 3 || std::memcmp(data, "ERR", 3) != 0)
        return;
    // The code stands where reply lines carry it: three digits four
    // characters after the E.
    const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(std::min(size, 7)));
    // In "ERR 012" the digits begin at offset 4 and give 12, which is added to kZelErrorUnitReply.
    // A text that ends before them gives code 0. The copy into a string supplies the terminator
    // that atoi needs and the raw block lacks.
    const int code = text.size() > 4 ? std::atoi(text.c_str() + 4) : 0;
    const fw::CString message = fw::Format(fw::LoadStringText(kMsgUnitError), "HFL", code);
    throw CZelException(kZelErrorUnitReply + code, message.c_str());
}

void CKivMeter::ReadHeaderFile(const char* name, int size, fw::CString& text)
{
    text.Empty();
    // The size comes from the file listing, so it is checked before memory is reserved for it.
    if (size <= 0 || size > kMaxHeaderBytes)
        RaiseInvalidReply();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    try {
        Link().SetWaitMs(m_waitMs);
        Send(fw::Format("DAT%s.HED", name));
        // The block must have exactly the listed length; a shorter one counts as an invalid reply
        // and not as a short header.
        if (ReadExactBlock(bytes, false) != size)
            RaiseInvalidReply();
        CheckBlockError(bytes.data(), size);
    } catch (...) {
        text.Empty();
        throw;
    }
    // A NUL inside the block ends the header text, as it always did.
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    text = fw::cp932::FromCp932(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<size_t>(end - bytes.begin())));
}

void CKivMeter::ReadDataFile(const char* name, int size, std::vector<uint8_t>& data)
{
    // Unlike a header, a data file may have size 0; it then yields an empty vector.
    if (size < 0 || size > kMaxDataBytes)
        RaiseInvalidReply();
    data.assign(static_cast<size_t>(size), 0);
    Link().SetWaitMs(m_waitMs);
    Send(fw::Format("DAT%s.DAT", name));
    if (ReadExactBlock(data, false) != size)
        RaiseInvalidReply();
    CheckBlockError(data.data(), size);
}

// ---------------------------------------------------------------- listing

void CKivMeter::ReadMemoryFileList(std::vector<CKiv406FileInfo>& waveforms, std::vector<CKiv406FileInfo>& frequencies,
                                   std::vector<CKiv406FileInfo>& voices)
{
    // The new lists grow from the old ones and replace them only when the
    // whole listing and every header came through: a link failure half-way
    // leaves the lists as they were.
    std::vector<CKiv406FileInfo> newWaveforms = waveforms;
    std::vector<CKiv406FileInfo> newFrequencies = frequencies;
    std::vector<CKiv406FileInfo> newVoices = voices;
    // Entries first and headers second: the sizes gathered from the listing tell how many bytes
    // each header request must read.
    ReadFileListEntries(newWaveforms, newFrequencies, newVoices);
    ReadListedHeaders(newWaveforms, newFrequencies);
    // Only these two lists are sorted, and equal entries keep their order. The voice list stays in
    // the order of the listing.
    std::stable_sort(newWaveforms.begin(), newWaveforms.end());
    std::stable_sort(newFrequencies.begin(), newFrequencies.end());
    waveforms = std::move(newWaveforms);
    frequencies = std::move(newFrequencies);
    voices = std::move(newVoices);
}

void CKivMeter::ReadFileListEntries(std::vector<CKiv406FileInfo>& waveforms, std::vector<CKiv406FileInfo>& frequencies,
                                    std::vector<CKiv406FileInfo>& voices)
{
    Send("DIR");
    ReadWholeReply([&] { ReadDirLines(waveforms, frequencies, voices); });
}

void CKivMeter::ReadDirLines(std::vector<CKiv406FileInfo>& waveforms, std::vector<CKiv406FileInfo>& frequencies,
                             std::vector<CKiv406FileInfo>& voices)
{
    ReadReply();
    // The listing ends with a line that starts with "END". The next line is read in the loop
    // header, so each `continue` below moves on to it as well.
    for (size_t lines = 0; Link().GetReply().Find("END") != 0; ReadReply()) {
        if (++lines > kMaxListLines)
            RaiseInvalidReply();
        const fw::CString line = Link().GetReply();
        const int comma = line.Find(',');
        if (comma < 0)
            continue;
        if (comma > kMaxNameChars)
            RaiseInvalidReply();
        const fw::CString file = line.Left(comma);
        // A size that is not a number reads as 0, and the line is then skipped like one for an
        // empty file.
        const int size = std::atoi(line.c_str() + comma + 1);
        if (size <= 0)
            continue;
        const int hed = FindNoCase(file, ".hed");
        const int dat = FindNoCase(file, ".dat");
        const int wav = FindNoCase(file, ".wav");
        if (wav >= 0 && hed < 0 && dat < 0) {
            const fw::CString name = file.Left(wav);
            // A voice already in the list is not added twice. The name must also be long enough
            // for the twelve digits taken from its end.
            if (FindByName(voices, name) || name.GetLength() < 12)
                continue;
            int f[6];
            if (!TwoDigitNumbers(name.Right(12), f, 6))
                continue;
            CKiv406FileInfo info;
            info.m_name = name;
            info.m_dataSize = size;
            // Voice files have no header, so the time comes from the name: a name ending in
            // 240315093000 gives 15 March 2024, 09:30:00.
            info.m_headerTime.SetDateTime(2000 + f[0], f[1], f[2], f[3], f[4], f[5]);
            info.m_firstSampleTime = info.m_headerTime;
            voices.push_back(info);
            continue;
        }
        if (hed < 0 && dat < 0)
            continue;
        const bool isHeader = hed >= 0;
        const fw::CString name = file.Left(isHeader ? hed : dat);
        // Header and data file share one entry under their common name, whichever is listed first.
        // Known frequency files are searched too, so that they do not come back as new waveforms.
        CKiv406FileInfo* info = FindByName(waveforms, name);
        if (!info)
            info = FindByName(frequencies, name);
        // A size already set is kept, so a file listed again or known from an earlier listing
        // changes nothing.
        if (info && (isHeader ? info->m_headerSize : info->m_dataSize) != 0)
            continue;
        // A new name always starts among the waveforms, because the listing does not show its
        // kind. ReadListedHeaders moves it once the header is known.
        if (!info) {
            waveforms.emplace_back();
            info = &waveforms.back();
            info->m_name = name;
        }
        (isHeader ? info->m_headerSize : info->m_dataSize) = size;
    }
}

void CKivMeter::ReadListedHeaders(std::vector<CKiv406FileInfo>& waveforms, std::vector<CKiv406FileInfo>& frequencies)
{
    // The index advances only when the entry stays; after an erase the next entry has moved to the
    // same place.
    for (size_t i = 0; i < waveforms.size();) {
        CKiv406FileInfo& info = waveforms[i];
        // An entry needs both a header and a data file. One that got only half of the pair is
        // dropped.
        if (info.m_headerSize <= 0 || info.m_dataSize <= 0) {
            waveforms.erase(waveforms.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A sample count other than 0 shows that the header was read before, which saves another
        // transfer for files already known.
        if (info.m_sampleCount != 0) {
            ++i;
            continue;
        }
        bool isFrequency = false;
        const bool keep = ReadOneHeader(info, isFrequency);
        // The copy must be made before the erase below, since `info` refers to the element that is
        // erased.
        if (keep && isFrequency)
            frequencies.push_back(info);
        if (!keep || isFrequency)
            waveforms.erase(waveforms.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// False means a recording without content, which the caller drops quietly. A header that is
// malformed raises an error instead and ends the whole listing.
bool CKivMeter::ReadOneHeader(CKiv406FileInfo& info, bool& isFrequency)
{
    fw::CString header;
    ReadHeaderFile(info.m_name.c_str(), info.m_headerSize, header);
    const char* h = header.c_str();
    isFrequency = header.Find("OPERATION") >= 0;
    if (isFrequency) {
        int series = 0;
        if (!HeaderInt(h, "NUM_SERIES", series))
            RaiseInvalidReply();
        if (series <= 0)
            return false;
        if (!IsValidFrequencyHeader(h))
            RaiseInvalidReply();
        // Frequency files store their number of series here. As it is above 0, it also marks the
        // header as read for the next listing.
        info.m_sampleCount = series;
        info.m_headerTime = GetHeaderDateTime(h);
        info.m_firstSampleTime = info.m_headerTime;
        return true;
    }
    int samples = 0;
    int offset = 0;
    if (!IsValidDataHeader(h) || !HeaderInt(h, "NUM_SAMPS", samples) || !HeaderInt(h, "X_OFFSET", offset))
        RaiseInvalidReply();
    if (samples == 0)
        return false;
    info.m_sampleCount = samples;
    info.m_headerTime = GetHeaderDateTime(h);
    if (HeaderValue(h, "HORZ_UNITS") != "SAMPLES") {
        double seconds = 0;
        TextToDouble(HeaderValue(h, "INTERVAL").c_str(), &seconds);
        info.m_clockKind = CKiv406FileInfo::clockInterval;
        // The header gives seconds and the entry holds milliseconds. An interval of 0.5 becomes
        // 500, and an offset of -1728 samples then gives -1728 * 500 / 86400000 = -0.01 days, so
        // the first sample lies 14.4 minutes before the header time.
        info.m_interval = seconds * 1000.0;
        const double days = offset * info.m_interval / kMsPerDay;
        info.m_firstSampleTime = fw::COleDateTime(info.m_headerTime.m_dt + days);
        // A shift beyond the limit or an invalid header time gives no usable date, so the result
        // is marked invalid instead of showing a wrong time.
        if (std::fabs(days) > kMaxSpanDays || info.m_headerTime.GetStatus() != fw::COleDateTime::valid)
            info.m_firstSampleTime.SetStatus(fw::COleDateTime::invalid);
    } else {
        // Counted in samples there is no time scale, so the offset cannot be turned into a time
        // and the header time is used as it is.
        info.m_interval = 1.0;
        info.m_clockKind = CKiv406FileInfo::clockSamples;
        info.m_firstSampleTime = info.m_headerTime;
    }
    ParseUnitTypes(HeaderValue(h, "UNIT_TYPE").c_str(), info.m_unitTypes);
    const fw::CString trigger = HeaderValue(h, "TRIGGER_TYPE");
    const char* at = std::strstr(kTriggerTexts, trigger.c_str());
    // "DATA" is found at offset 8 and gives type 1. An unknown name gives 0, and so does an empty
    // one, because strstr finds it at the very start.
    info.m_triggerType = at ? static_cast<int>(at - kTriggerTexts) / 8 : 0;
    return true;
}

// ------------------------------------------------------ header to channels

void CKivMeter::ReadHeader(const char* header, bool withScales)
{
    int version = 0;
    int series = 0;
    // Both numbers keep their 0 if the key is missing, so a header without a version counts as an
    // old one and gets no scales.
    HeaderInt(header, "VERSION", version);
    HeaderInt(header, "NUM_SERIES", series);
    // The number from the header limits the loops below, so it is cut to the range the control
    // unit can hold.
    series = std::clamp(series, 0, static_cast<int>(kChannels));
    // All fitted channels are switched off first, so that only those named in the header are on
    // afterwards.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (UnitOfChannel(ch))
            SetValue(ch, kAttrOnOff, 0, true);
    }
    // The channel of each series; -1 for one this control unit cannot hold.
    std::vector<int> channels;
    const fw::CString list = HeaderValue(header, "SERIES");
    for (int k = 1; k <= series; ++k) {
        const fw::CString item = Item(list, k);
        // The number starts after three leading characters and is 1-based: 12 becomes index 11.
        // Shorter items give -1.
        const int ch = item.GetLength() > 3 ? std::atoi(item.c_str() + 3) - 1 : -1;
        const bool usable = ch >= 0 && ch < kChannels && UnitOfChannel(ch);
        // Unusable series still get an entry. The other header lists are ordered by series, and
        // without the -1 each later channel would take its neighbour's values.
        channels.push_back(usable ? ch : -1);
        if (usable)
            SetValue(ch, kAttrOnOff, 1, true);
    }
    const fw::CString comments = HeaderValue(header, "CH_COMMENT");
    if (!comments.IsEmpty()) {
        for (size_t k = 0; k < channels.size(); ++k) {
            const int ch = channels[k];
            if (ch < 0)
                continue;
            const fw::CString item = Item(comments, static_cast<int>(k) + 1);
            const int type = static_cast<int>(GetValue(ch, kAttrUnitType));
            if (type == kCanUnitType) {
                // An empty comment clears the slot code, while a text that is not in the table
                // leaves the present code unchanged.
                const int kind = FindTextInTable(kCanKinds, kCanKindCount, item.c_str());
                if (item.IsEmpty())
                    SetValue(ch, kAttrSlotCode, 0, true);
                else if (kind >= 0)
                    SetValue(ch, kAttrSlotCode, kind + 1, true);
            } else if (type == kDigitalIoType) {
                SetText(ch, 42, item.c_str(), true);
            }
        }
    }
    const std::vector<int> bits = HeaderBitLengths(header, series);
    // Both vectors are indexed by series: `channels` has exactly `series` entries, and
    // HeaderBitLengths was given the same limit.
    for (size_t k = 0; k < bits.size(); ++k) {
        if (channels[k] >= 0)
            SetValue(channels[k], kAttrBitsPerSample, bits[k], true);
    }
    RecountChannelsOn();
    if (HeaderValue(header, "HORZ_UNITS") != "SAMPLES") {
        double seconds = 0;
        TextToDouble(HeaderValue(header, "INTERVAL").c_str(), &seconds);
        // An INTERVAL of 0.002 seconds is stored as 2 milliseconds with clock source 0. Headers
        // counted in samples get source 2 and an interval of 1 instead.
        SetValue(0, kAttrClockSource, 0, true);
        SetValue(0, kAttrSamplingInterval, seconds * 1000.0, true);
    } else {
        SetValue(0, kAttrClockSource, 2, true);
        SetValue(0, kAttrSamplingInterval, 1.0, true);
    }
    if (version > 1 && withScales)
        ApplyHeaderScales(header, channels);
    ApplyHeaderSettings(header, channels);
}

void CKivMeter::ApplyHeaderScales(const char* header, const std::vector<int>& channels)
{
    const fw::CString units = HeaderValue(header, "VERT_UNITS");
    fw::CString coefficients = HeaderValue(header, "COEFFICIENT");
    // SLOPE serves as a substitute only if COEFFICIENT is absent or empty; the two are never mixed
    // within one header.
    if (coefficients.IsEmpty())
        coefficients = HeaderValue(header, "SLOPE");
    const fw::CString rated = HeaderValue(header, "RATED_OUT");
    const fw::CString capacity = HeaderValue(header, "CAPACITY");
    const fw::CString points = HeaderValue(header, "POINT");
    auto real = [](const fw::CString& item) {
        double v = 0;
        // A number that cannot be read becomes HUGE_VAL, so the channel shows no value instead of
        // a 0 that looks measured. GetSettingText sends nothing for it.
        return TextToDouble(item.c_str(), &v) ? v : HUGE_VAL;
    };
    for (size_t k = 0; k < channels.size(); ++k) {
        const int ch = channels[k];
        if (ch < 0)
            continue;
        const int n = static_cast<int>(k) + 1;
        // An engineering unit that the table does not know falls back to the blank entry, so no
        // negative index is stored on that account.
        int unit = FindUnitIndex(Item(units, n).c_str());
        if (unit < 0)
            unit = FindUnitIndex(" ");
        SetValue(ch, 25, unit, true);
        SetValue(ch, 24, real(Item(coefficients, n)), true);
        SetValue(ch, 32, real(Item(rated, n)), true);
        SetValue(ch, 31, real(Item(capacity, n)), true);
        SetValue(ch, 33, std::atoi(Item(points, n).c_str()), true);
    }
}

void CKivMeter::ApplyHeaderSettings(const char* header, const std::vector<int>& channels)
{
    // One header list and the setting it fills. `scale` converts from the header's unit to the
    // stored one, and `always` has the setting written even if the header lacks the list.
    struct Key {
        const char* key;
        int code;
        double scale;
        bool always;
    };
    static constexpr Key kKeys[] = {
        {"SENSOR_MODE", 7, 1, true},          {"ATTENATE", 20, 1, true},         {"FILTER", 2, 1, true},
        {"F_PROPERTY", 34, 1, false},         {"RJC", 29, 1, false},             {"AC_COUPLE", 49, 100, false},
        {"DMC", 50, 1, false},                {"465_THRESHOLD_MODE", 39, 1, false}, {"465_THRESHOLD_H", 40, 1, false},
        {"465_THRESHOLD_L", 41, 1, false},
    };
    for (const Key& key : kKeys) {
        const fw::CString list = HeaderValue(header, key.key);
        // Optional settings that the header does not mention keep their present values on the
        // channels.
        if (list.IsEmpty() && !key.always)
            continue;
        for (size_t k = 0; k < channels.size(); ++k) {
            if (channels[k] < 0)
                continue;
            const double v = fw::Atof(Item(list, static_cast<int>(k) + 1).c_str());
            // With scale 1 the fraction is cut, so 3.7 gives 3. Otherwise the product is rounded:
            // an AC_COUPLE of 0.29 gives 29, even if the multiplication lands just below it.
            SetValue(channels[k], key.code, key.scale == 1 ? std::trunc(v) : std::floor(v * key.scale + 0.5), true);
        }
    }
}
