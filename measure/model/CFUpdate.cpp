/*
 * Carries the state and helpers that the transfers share: the box and row reached, the error text,
 * and which recorded words each box keeps. Prepare opens the first box, NextChunk counts the rows
 * just stored, and NextItem goes on to the next box. Finish works on the tanks of the box in
 * m_box, so it has to run before NextItem advances it. The transfer and store steps of this base
 * move no data; derived classes supply them. BuildChannelSelection must have run for a box before
 * SelectChannels can compact its rows.
 */
#include "measure/model/CFUpdate.h"

#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/DataTankObject.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "instrument/meter/HeaderKeys.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

fw::CString ListItem(const fw::CString& list, int k)
{
    fw::CString item;
    SplitHeaderList(list.c_str(), k, item);
    return item;
}

} // namespace

CCFUpdate::CCFUpdate(ITransferContext& context) : m_context(context) {}

CCFUpdate::~CCFUpdate() = default;

bool CCFUpdate::Prepare()
{
    m_box = 0;
    return OpenItem();
}

bool CCFUpdate::NextChunk()
{
    // Relies on m_count being the rows of the store just made. With 7000 rows in all and a count
    // of 3264, the position goes to 3264, then to 6528 with the count cut to 472, then to 7000,
    // which returns false.
    m_stored += m_count;
    if (m_stored >= m_total)
        return false;
    if (m_count > m_total - m_stored)
        m_count = m_total - m_stored;
    m_firstChunk = false;
    return true;
}

bool CCFUpdate::OpenItem()
{
    return true;
}

bool CCFUpdate::NextItem()
{
    // After the last box m_box stays equal to the box count, which is what makes HasMoreBoxes
    // false.
    ++m_box;
    if (m_box >= GetBoxArray().GetBoxCount())
        return false;
    return OpenItem();
}

void CCFUpdate::GetCaption(fw::CString&) const {}

unsigned CCFUpdate::GetPosition() const
{
    return m_stored;
}

bool CCFUpdate::TransferChunk()
{
    return true;
}

void CCFUpdate::StoreChunk(unsigned) {}

void CCFUpdate::Finish()
{
    CBoxPropaty* box = GetBoxArray().GetBox(m_box);
    const int channels = box->GetInputCount();
    for (int i = 0; i < channels; ++i) {
        // Channels that are not on are left untouched, as are those without a tank.
        if (box->GetChannelValue(i, kAttrOnOff) != 1.0)
            continue;
        CDataTankObject* tank = box->GetChannelTank(i);
        if (!tank)
            continue;
        // A tank longer than the item is cut to its rows before the statistics are read, so
        // surplus values do not count; a shorter one is not extended.
        if (tank->GetDataCount() > static_cast<int64_t>(m_total))
            tank->SetSize(static_cast<int>(m_total), false);
        // One pass over the values for the extremes and the mean alike, or
        // none where the tank took them as they were stored.
        double max = HUGE_VAL;
        // HUGE_VAL stands for "no value", so a statistic that ReadStatistics leaves alone is
        // stored as absent and not as 0.
        double min = HUGE_VAL;
        double average = HUGE_VAL;
        tank->ReadStatistics(max, min, average);
        tank->SetMax(max);
        tank->SetMin(min);
        tank->SetAverage(average);
        if (auto* cache = dynamic_cast<CCashCalcuDataTank*>(tank))
            cache->ReleaseCacheWindow();
    }
}

bool CCFUpdate::HasUnit463() const
{
    return false;
}

bool CCFUpdate::HasMoreBoxes() const
{
    return m_box < GetBoxArray().GetBoxCount();
}

CBoxArray& CCFUpdate::GetBoxArray() const
{
    return m_context.GetActiveBoxArray();
}

unsigned CCFUpdate::ChunkRowsFor(int rowBytes)
{
    if (rowBytes <= 0)
        return 0;
    // The integer divisions round down to a multiple of 64: rows of 20 bytes give 3276, then 51
    // steps, then 3264 rows or 65280 bytes. Rows of 2000 bytes give 32, which rounds to 0.
    const int rows = kChunkBytes / rowBytes / kChunkRowStep * kChunkRowStep;
    // Rows wider than 1 KiB still move at least one row per chunk.
    return static_cast<unsigned>(std::max(rows, 1));
}

// ------------------------------------------------------- channel selection

void CCFUpdate::SizeSelections(int boxes)
{
    // Both vectors are sized together because a box number indexes the two alike.
    m_selections.assign(static_cast<size_t>(std::max(boxes, 0)), {});
    m_fileRowBytes.assign(static_cast<size_t>(std::max(boxes, 0)), 0);
}

const std::vector<int16_t>& CCFUpdate::GetSelection(int box) const
{
    if (box < 0 || static_cast<size_t>(box) >= m_selections.size())
        fw::ThrowInvalidArgException();
    return m_selections[static_cast<size_t>(box)];
}

int CCFUpdate::GetFileRowBytes(int box) const
{
    if (box < 0 || static_cast<size_t>(box) >= m_fileRowBytes.size())
        fw::ThrowInvalidArgException();
    return m_fileRowBytes[static_cast<size_t>(box)];
}

void CCFUpdate::BuildChannelSelection(int box, const char* header)
{
    if (box < 0)
        fw::ThrowInvalidArgException();
    // Grows on demand, so boxes may be built in any order and without SizeSelections; boxes
    // skipped over get an empty selection and a row size of 0.
    if (static_cast<size_t>(box) >= m_selections.size()) {
        m_selections.resize(static_cast<size_t>(box) + 1);
        m_fileRowBytes.resize(static_cast<size_t>(box) + 1, 0);
    }
    std::vector<int16_t>& selection = m_selections[static_cast<size_t>(box)];
    selection.clear();
    const std::vector<int> widths = RecordedSeriesWords(header);
    const int series = static_cast<int>(widths.size());
    const fw::CString names = HeaderValue(header, "SERIES");
    const CKivMeter& meter = MeterOf(box);
    // A series is one 16-bit word, or two for a 32-bit one; the words of a
    // series start after every word of the series before it, whatever
    // their widths.
    int word = 0;
    bool all = true;
    for (int i = 1; i <= series; ++i) {
        const int words = widths[static_cast<size_t>(i) - 1];
        const fw::CString name = ListItem(names, i);
        // The channel number follows a prefix of three characters. A name with nothing behind the
        // prefix gives 0, which is no channel, so its series is not kept.
        const int channel = name.GetLength() > 3 ? std::atoi(name.c_str() + 3) : 0;
        const bool kept = channel >= 1 && channel <= CKivMeter::kChannels &&
                          meter.GetValue(channel - 1, kAttrOnOff) == 1.0;
        if (kept) {
            // Takes every word of a wide series. For widths 1, 2, 1 with the middle channel off,
            // the selection becomes 0 and 3, and the recorded row is 4 words or 8 bytes.
            for (int j = 0; j < words; ++j)
                selection.push_back(static_cast<int16_t>(word + j));
        } else {
            all = false;
        }
        // Advances for dropped series too, since their words are still present in the recorded
        // row.
        word += words;
    }
    m_fileRowBytes[static_cast<size_t>(box)] = word * 2;
    // When every series is kept, the list is emptied so that SelectChannels returns without
    // copying anything.
    if (all)
        selection.clear();
}

void CCFUpdate::SelectChannels(int box, unsigned rows)
{
    const std::vector<int16_t>& selection = GetSelection(box);
    if (selection.empty())
        return;
    const size_t fileWords = static_cast<size_t>(GetFileRowBytes(box)) / 2;
    const size_t kept = selection.size();
    // The buffer must hold all the recorded rows at their full width, or the copy would read past
    // its end.
    if (static_cast<size_t>(rows) * fileWords * 2 > m_data.size())
        fw::ThrowInvalidArgException();
    uint8_t* data = m_data.data();
    // In place: every word moves towards the front, never over a word that
    // is still to be read.
    for (size_t r = 0; r < rows; ++r) {
        for (size_t j = 0; j < kept; ++j) {
            // With 4 recorded words and the selection 0 and 3, word 3 of row 1 moves from byte 14
            // to byte 6. The buffer keeps its size; only the first rows * kept * 2 bytes are
            // meaningful afterwards.
            const size_t from = (r * fileWords + static_cast<size_t>(selection[j])) * 2;
            const size_t to = (r * kept + j) * 2;
            std::memmove(data + to, data + from, 2);
        }
    }
}

void CCFUpdate::CopyProgressFrom(const CCFUpdate& other)
{
    // Only progress and the buffered bytes are copied. Selections, file lists, file index, current
    // file and error text stay as they are in this object.
    m_box = other.m_box;
    m_stored = other.m_stored;
    m_count = other.m_count;
    m_total = other.m_total;
    m_rowBytes = other.m_rowBytes;
    m_data = other.m_data;
}

// ---------------------------------------------------------------- helpers

const CKiv406FileInfo& CCFUpdate::EntryOf(int box) const
{
    // A missing list for the box is an invalid argument, while a file index outside an existing
    // list raises std::out_of_range, so callers can tell the two apart.
    if (!m_fileLists || box < 0 || static_cast<size_t>(box) >= m_fileLists->size() ||
        !(*m_fileLists)[static_cast<size_t>(box)])
        fw::ThrowInvalidArgException();
    const std::vector<CKiv406FileInfo>& list = *(*m_fileLists)[static_cast<size_t>(box)];
    if (m_fileIndex < 0 || static_cast<size_t>(m_fileIndex) >= list.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return list[static_cast<size_t>(m_fileIndex)];
}

int CCFUpdate::FileListCount() const
{
    return m_fileLists ? static_cast<int>(m_fileLists->size()) : 0;
}

CKivMeter& CCFUpdate::MeterOf(int box) const
{
    CKivMeter* meter = GetBoxArray().GetBox(box)->GetMeter();
    // A box without a meter ends in an exception here, so callers can use the reference without
    // testing it.
    if (!meter)
        fw::ThrowInvalidArgException();
    return *meter;
}

void CCFUpdate::SetErrorText(const fw::CString& text)
{
    std::string bytes = text.str();
    if (bytes.size() > kMaxErrorBytes) {
        size_t cut = kMaxErrorBytes;
        // Never cut inside a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    m_error = fw::CString(bytes.c_str());
}

void CCFUpdate::SetErrorFrom(const std::exception& e)
{
    fw::CString text;
    // The framework's message is preferred; what() serves for other exceptions and for framework
    // ones that supply no message.
    if (const auto* fe = dynamic_cast<const fw::CException*>(&e); !fe || !fe->GetErrorMessage(text))
        text = e.what();
    SetErrorText(text);
}

fw::CString CCFUpdate::CannotReadText(const fw::CString& path)
{
    return fw::Format(fw::LoadStringText(kIdsCannotRead), path.c_str());
}

fw::CString CCFUpdate::UpdatingText(const fw::CString& name)
{
    return fw::Format(fw::LoadStringText(kIdsUpdating), name.c_str());
}
