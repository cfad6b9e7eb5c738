// The recorded-file lists of the control units in use and the current
// entries that name the files to fetch.

#include "instrument/system/BoxArray.h"

#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Cp932.h"
#include "framework/core/File.h"
#include "instrument/system/HistCount.h"
#include "instrument/system/SequenceSupport.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Adds to the end of out and leaves what is there. All matching entries are taken, so an entry
// listed twice is added twice.
void AppendEqual(const std::vector<CKiv406FileInfo>& list, const CKiv406FileInfo& current,
                 std::vector<CKiv406FileInfo>& out)
{
    for (const CKiv406FileInfo& entry : list) {
        if (IsSameFileInfo(entry, current))
            out.push_back(entry);
    }
}

// Every existing vector cut to the length of the shortest existing one.
void CutToShortest(CBoxArray::FileVectors& vectors)
{
    // Null entries do not count: lengths 3, 2 and null leave 2 and 2. One existing but empty
    // vector empties all the others.
    size_t shortest = std::numeric_limits<size_t>::max();
    for (const auto* v : vectors) {
        if (v)
            shortest = std::min(shortest, v->size());
    }
    for (auto* v : vectors) {
        if (v && v->size() > shortest)
            v->resize(shortest);
    }
}

// Null stands both for an index outside the list and for a box without a vector. GatherFileLists
// treats it as an error, the frequency file collectors as a box that does not take part.
std::vector<CKiv406FileInfo>* VectorOf(CBoxArray::FileVectors& vectors, int box)
{
    return box >= 0 && static_cast<size_t>(box) < vectors.size() ? vectors[static_cast<size_t>(box)] : nullptr;
}

// The frequency file of each box that takes part, copied before anything is
// read, in box order.
std::vector<std::pair<int, CKiv406FileInfo>> HistEntries(const CBoxArray::FileVectors& vectors, int entryIndex)
{
    std::vector<std::pair<int, CKiv406FileInfo>> entries;
    for (size_t b = 0; b < vectors.size(); ++b) {
        const std::vector<CKiv406FileInfo>* v = vectors[b];
        if (!v)
            continue;
        // Each box that takes part must have the entry. Both readers call this outside their try
        // blocks, so a wrong index reaches their caller as an exception and is not offered for a
        // retry.
        if (entryIndex < 0 || static_cast<size_t>(entryIndex) >= v->size())
            throw std::out_of_range("invalid vector<T> subscript");
        entries.emplace_back(static_cast<int>(b), (*v)[static_cast<size_t>(entryIndex)]);
    }
    return entries;
}

// Up to `size` bytes of a card file; CFileException when it cannot be
// opened. Files copied from a card keep the card's case and may be named
// with backslashes; the instrument's names match them without regard to case.
std::vector<uint8_t> ReadCardFile(const fw::CString& base, const char* extension, int size)
{
    fw::CFile file(fw::fs::FindWindowsNamedFile(base + extension), fw::CFile::modeRead);
    // A negative size is taken as 0, so nothing is read.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    size_t got = 0;
    // One read may deliver fewer bytes than asked for, so it goes on until the buffer is full or
    // the file ends.
    while (got < bytes.size()) {
        const size_t n = file.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    // A file shorter than expected is no error here; the result is just shorter, and the code that
    // interprets it has to judge.
    bytes.resize(got);
    return bytes;
}

} // namespace

bool CBoxArray::ReadFileLists(bool clearFirst, bool askOnError)
{
    // Cleared once, before the first attempt and not again on a retry.
    if (clearFirst)
        ClearFileLists();
    for (;;) {
        try {
            // After an error the retry starts again at the first box in use, including those
            // already refreshed.
            for (int16_t b : m_inUse)
                GetBox(b)->RefreshFileLists();
            return true;
        } catch (const std::exception& e) {
            // Without asking, the original exception goes on to the caller, so false is returned
            // only after the user declined another attempt.
            if (!askOnError)
                throw;
            if (!AskAfter(e))
                return false;
        }
    }
}

void CBoxArray::ClearFileLists()
{
    for (int16_t b : m_inUse)
        GetBox(b)->ClearFileLists();
}

void CBoxArray::SelectLatestFiles(int flags)
{
    for (int16_t b : m_inUse)
        GetBox(b)->SelectLastFiles(flags);
}

// True only if each box in use still lists its current wave file. A current entry that is no
// longer in the list counts as missing. With no box in use the answer is true.
bool CBoxArray::HaveCurrentFiles() const
{
    for (int16_t b : m_inUse) {
        CBoxPropaty* box = GetBox(b);
        const auto& list = box->FileList(CBoxPropaty::kWaveList);
        const CKiv406FileInfo& current = box->CurrentFile(CBoxPropaty::kWaveList);
        if (list.empty() || std::none_of(list.begin(), list.end(), [&](const CKiv406FileInfo& entry) {
                return IsSameFileInfo(entry, current);
            }))
            return false;
    }
    return true;
}

void CBoxArray::DropCurrentFiles(int flags)
{
    for (int16_t b : m_inUse)
        GetBox(b)->DropCurrentFiles(flags);
}

void CBoxArray::GatherFileLists(FileVectors& vectors) const
{
    for (int16_t b : m_inUse) {
        std::vector<CKiv406FileInfo>* out = VectorOf(vectors, b);
        // Every box in use must have its vector.
        if (!out)
            fw::ThrowInvalidArgException();
        CBoxPropaty* box = GetBox(b);
        AppendEqual(box->FileList(CBoxPropaty::kWaveList), box->CurrentFile(CBoxPropaty::kWaveList), *out);
    }
    // After the cut an index valid for one vector is valid for all, so the same entry can be
    // fetched from each box.
    CutToShortest(vectors);
}

void CBoxArray::CollectCurrentHistFiles(FileVectors& vectors) const
{
    for (int16_t b : m_inUse) {
        std::vector<CKiv406FileInfo>* out = VectorOf(vectors, b);
        // Unlike GatherFileLists, a box without a vector is passed over here.
        if (!out)
            continue;
        CBoxPropaty* box = GetBox(b);
        AppendEqual(box->FileList(CBoxPropaty::kHistList), box->CurrentFile(CBoxPropaty::kHistList), *out);
    }
    CutToShortest(vectors);
}

void CBoxArray::CollectNewHistFiles(FileVectors& vectors) const
{
    // Takes the entries that sort behind the current one; the current file itself is not included.
    for (int16_t b : m_inUse) {
        std::vector<CKiv406FileInfo>* out = VectorOf(vectors, b);
        if (!out)
            continue;
        CBoxPropaty* box = GetBox(b);
        const CKiv406FileInfo& current = box->CurrentFile(CBoxPropaty::kHistList);
        for (const CKiv406FileInfo& entry : box->FileList(CBoxPropaty::kHistList))
            if (current < entry)
                out->push_back(entry);
    }
    // With 3 new files on one box and 1 on another, each keeps 1, the first in its list.
    CutToShortest(vectors);
}

// ------------------------------------------------------------ frequency files

namespace {

// The header of a frequency file into new analyses of `box`, then its counts.
void ReadHistFile(CHistCountArray& counts, int box, const fw::CString& header, const std::vector<uint8_t>& data)
{
    // Remembers where the new analyses begin, so that the counts go into those and not into
    // analyses read earlier. If this throws, the half-read ones are still in the array and the
    // caller has to remove them.
    const int first = counts.GetSize();
    if (!counts.ReadHedHeader(header.c_str(), box))
        throw CZelException(-1, CBoxArray::kMsgInvalidReply);
    // A count file shorter than its header asks for is as wrong as a bad
    // header.
    if (!counts.ReadDatCounts(data, first))
        throw CZelException(-1, CBoxArray::kMsgInvalidReply);
}

} // namespace

void CBoxArray::NameHistChannels(CHistCountArray& counts, int box, int first) const
{
    // Starts at first, so analyses of boxes read earlier keep their names. The channel name of the
    // analysed input is written into the comment of the analysis.
    for (int i = first; i < counts.GetSize(); ++i) {
        CHistCountObj* h = counts.GetAt(i);
        if (h)
            GetBox(box)->GetChannelName(h->m_inputChannel, h->m_comment);
    }
}

bool CBoxArray::ReadHistFilesFromUnit(const FileVectors& vectors, CHistCountArray& counts, int entryIndex)
{
    for (const auto& [box, entry] : HistEntries(vectors, entryIndex)) {
        // Each box has its own retry loop, so a failure on the second box does not cause the first
        // to be read again.
        for (;;) {
            const int first = counts.GetSize();
            try {
                CKivMeter& meter = sequence::MeterOf(*this, box);
                fw::CString header;
                meter.ReadHeaderFile(entry.m_name.c_str(), entry.m_headerSize, header);
                // The counts are read only once the header was accepted.
                if (!counts.ReadHedHeader(header.c_str(), box))
                    throw CZelException(-1, kMsgInvalidReply);
                std::vector<uint8_t> data;
                meter.ReadDataFile(entry.m_name.c_str(), entry.m_dataSize, data);
                if (!counts.ReadDatCounts(data, first))
                    throw CZelException(-1, kMsgInvalidReply);
                NameHistChannels(counts, box, first);
                break;
            } catch (const std::exception& e) {
                // The user is asked first, but the partial analyses are removed whatever the
                // answer. After a No, those of the boxes read before remain in counts.
                const bool again = AskAfter(e);
                // Half-read analyses are of no use to anyone.
                counts.RemoveFrom(first);
                if (!again)
                    return false;
            }
        }
    }
    return true;
}

bool CBoxArray::ReadHistFilesFromFolder(const FileVectors& vectors, CHistCountArray& counts, int entryIndex)
{
    // The entries are copied before the try block, so a bad index is thrown to the caller while
    // counts is still untouched.
    const auto entries = HistEntries(vectors, entryIndex);
    try {
        for (const auto& [box, entry] : entries) {
            const int first = counts.GetSize();
            const std::vector<uint8_t> text = ReadCardFile(entry.m_name, ".HED", entry.m_headerSize);
            // As from the unit: the text ends at a NUL.
            const auto end = std::find(text.begin(), text.end(), uint8_t{0});
            // The header bytes are in code page 932 and are converted before parsing. Without a
            // NUL the end is that of the data, and the whole text is used.
            const fw::CString header(fw::cp932::FromCp932(
                std::string_view(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(end - text.begin()))));
            const std::vector<uint8_t> data = ReadCardFile(entry.m_name, ".DAT", entry.m_dataSize);
            ReadHistFile(counts, box, header, data);
            NameHistChannels(counts, box, first);
        }
    } catch (const std::exception& e) {
        // Unlike reading from the unit there is no retry, and a failure empties counts completely,
        // including analyses it held before the call.
        counts.RemoveAll();
        fw::ReportException(e);
        return false;
    }
    return true;
}

// ------------------------------------------------------------ GPS samples

void CBoxArray::StoreGpsSamples(CGpsDataTankList& list, int start, int count, std::span<const GpsRow> rows,
                                const std::array<double, 8>& coefficients)
{
    // Tank t of the last seven takes field kFields[t] of each row.
    static constexpr int kFields[CGpsDataTankList::kItemsPerUnit] = {3, 0, 1, 2, 5, 6, 7};
    constexpr double kSecondsPerDay = 86400.0;
    constexpr double kDaysPerWeek = 7.0;
    const int size = list.GetSize();
    // The rows must cover count, and the list must hold at least one full set of tanks, or the
    // index from the end would become negative.
    if (start < 0 || count < 0 || size < CGpsDataTankList::kItemsPerUnit || rows.size() < static_cast<size_t>(count))
        fw::ThrowInvalidArgException();
    // The GPS week origin.
    const double origin = fw::COleDateTime(1980, 1, 6, 0, 0, 0).m_dt;
    for (int t = 0; t < CGpsDataTankList::kItemsPerUnit; ++t) {
        CDataTankObject* tank = list.GetAt(size - CGpsDataTankList::kItemsPerUnit + t);
        if (!tank)
            continue;
        auto* cached = dynamic_cast<CCashCalcuDataTank*>(tank);
        // A cached tank gets its window for the rows loaded before values are written, and it is
        // marked dirty after the last one, so that the cache is known to hold changes.
        if (cached)
            cached->LoadCacheWindow(start, count, 0, false);
        // For tank 0 this field number is not used, since the time is put together from fields 3
        // and 4 directly. Field 4 is therefore missing from the table.
        const int f = kFields[t];
        for (int k = 0; k < count; ++k) {
            const GpsRow& row = rows[static_cast<size_t>(k)];
            // Dates count in days, so seconds are divided by 86400 and weeks multiplied by 7. With
            // both coefficients 1, 43200 seconds and week 2 add 0.5 and 14 days to the origin,
            // which gives noon on 20 January 1980.
            const double value = t == 0 ? origin + coefficients[3] * row[3] / kSecondsPerDay +
                                              coefficients[4] * row[4] * kDaysPerWeek
                                        : coefficients[static_cast<size_t>(f)] * row[static_cast<size_t>(f)];
            tank->SetValue(start + k, value);
        }
        if (cached)
            cached->SetCacheDirty(true);
    }
}
