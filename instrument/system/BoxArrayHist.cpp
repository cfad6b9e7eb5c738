// The frequency-count entries of the measuring system: one per system
// channel, described by that frequency number's settings and filled from
// its control unit while it measures.

#include "instrument/system/BoxArray.h"

#include "common/base/ValueParse.h"
#include "common/base/ZelException.h"
#include "framework/core/Numbers.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "instrument/AttrCodes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/HistCount.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one frequency-count entry per system channel, built from the channel's settings and filled
// with the counts its unit sends. The array index is the channel number, and a channel without an
// analysis input holds null there, so the array has to be built before entries are updated or
// read. Settings arrive as doubles and are narrowed by the helpers here, which replace unusable
// values by a fallback.
int ToIntOr(double value, int fallback)
{
    // The range is tested before the cast because casting an infinite, NaN or too large double to
    // int is undefined. Fractions are cut: 2.9 gives 2.
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : fallback;
}

int16_t ToShort(double value) { return static_cast<int16_t>(ToIntOr(value, 0)); }

// Milliseconds of a time base: the number its option text starts with.
float SampleTimeOf(int timeBase)
{
    // An unusable time base setting arrives here as 0 and so yields 1 ms.
    if (timeBase < 1)
        return 1.0f;
    return static_cast<float>(fw::Atof(CKivMeter::TimeBaseName(timeBase)));
}

} // namespace

void CBoxArray::BuildHistCounts()
{
    if (m_hist)
        m_hist->RemoveAll();
    else
        m_hist = std::make_unique<CHistCountArray>();
    const int channels = GetBoxCount() * kChannelsPerBox;
    for (int n = 0; n < channels; ++n) {
        CHistCountObj* entry = nullptr;
        try {
            BuildHistCount(entry, n);
        } catch (...) {
            // Until it is added to the array the entry belongs to this loop, so a failed build has
            // to release it here.
            ReleaseHistCount(entry);
            throw;
        }
        // Null is added as well; skipping it would shift the later entries away from their channel
        // numbers.
        m_hist->Add(entry);
    }
}

// Creates, refills or drops the entry through the reference, so a caller passing an array slot
// sees the slot itself change.
void CBoxArray::BuildHistCount(CHistCountObj*& entry, int n)
{
    const int input = ToIntOr(GetChannelValue(n, kAttrAnalysisInput), 0);
    if (input == 0) {
        ReleaseHistCount(entry);
        entry = nullptr;
        return;
    }
    if (!entry)
        entry = new CHistCountObj;
    entry->m_inputChannel = static_cast<int16_t>(input);
    // Names count from one: channel 0 becomes DN_1.
    entry->m_name = fw::Format("DN_%d", n + 1);
    entry->m_operation = ToShort(GetChannelValue(n, kAttrOperation));
    entry->m_crossLevel = static_cast<float>(GetChannelValue(n, kAttrCrossLevel));
    entry->m_fullScale = static_cast<float>(GetChannelValue(n, kAttrFullScale));
    entry->m_hysteresis = static_cast<float>(GetChannelValue(n, kAttrHysteresis));
    entry->m_rawCrossLevel = ToShort(GetChannelValue(n, kAttrCrossLevelRaw));
    entry->m_rawFullScale = ToShort(GetChannelValue(n, kAttrFullScaleRaw));
    entry->m_rawHysteresis = ToShort(GetChannelValue(n, kAttrHysteresisRaw));
    entry->m_sampleTime = SampleTimeOf(ToIntOr(GetChannelValue(n, kAttrTimeBase), 0));
    // The entry's slice counts keep the frequency file's order: code 110 first.
    entry->m_plusSlices = ToShort(GetChannelValue(n, kAttrMinusSlice));
    entry->m_minusSlices = ToShort(GetChannelValue(n, kAttrPlusSlice));
    GetChannelText(n, kAttrAnalysisInput, entry->m_comment);
    // Comes last, when the slice counts above are already set.
    entry->CreateCountTank();
}

void CBoxArray::UpdateHistCounts(int first, int last)
{
    if (!m_hist)
        fw::ThrowInvalidArgException();
    // The last channel is included: 8 to 15 rebuilds eight entries.
    for (int n = first; n <= last; ++n)
        BuildHistCount(m_hist->ElementAt(n), n);
}

void CBoxArray::ReadHistCounts(CHistCountObj* entry, int n)
{
    // Tested before the null check, because a null entry is normal for a channel without analysis
    // input and an error only for one that has it.
    if (ToIntOr(GetChannelValue(n, kAttrAnalysisInput), 0) == 0)
        return;
    if (!entry)
        fw::ThrowInvalidArgException();
    const int words = entry->GetWordCount();
    std::vector<uint8_t> bytes(static_cast<size_t>(words) * 4);
    // The system channel is split into box and one-based channel in the box; with eight channels
    // per box, 10 would mean box 1, channel 3.
    const int received = GetBox(n / kChannelsPerBox)->GetMeter()->ReadHistogramBlock(bytes, n % kChannelsPerBox + 1, words);
    // A short block would leave the count table with columns of the wrong
    // length; the unit's slices decide how many counts belong to it.
    if (received != words)
        throw CZelException(-1, kMsgInvalidReply);
    std::vector<uint32_t> counts(static_cast<size_t>(received));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (received > 0)
        std::memcpy(counts.data(), bytes.data(), counts.size() * sizeof(uint32_t));
    if (!entry->SetCounts(0, counts.data(), received))
        throw CZelException(-1, kMsgInvalidReply);
}

// In each pair the first number is the channel whose coefficient decides the direction, the second
// the channel whose counts are read.
void CBoxArray::ReadHistCountList(const std::vector<std::pair<int16_t, int16_t>>& pairs)
{
    if (!m_hist)
        return;
    for (const auto& [mapIndex, n] : pairs) {
        CHistCountObj* entry = m_hist->GetAt(n);
        ReadHistCounts(entry, n);
        fw::CString text;
        GetChannelText(mapIndex, kAttrCoefficient, text);
        double coefficient = 0.0;
        // Only a negative coefficient, such as -2.5, swaps the sides; zero or text that is no
        // number leaves them as read. The entry may be null here, since reading passes quietly
        // over channels without analysis input.
        if (entry && TextToDouble(text.c_str(), &coefficient) && coefficient < 0.0)
            entry->ReverseSides();
    }
}
