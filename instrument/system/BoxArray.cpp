/*
 * Owns the boxes of a measurement project, stores and loads them with the profile, A/D setting and
 * tanks, and handles the question whether to go on after a fault. Loading follows the order of
 * storing, and the measuring count is checked against the boxes just read, so these must come
 * first. AskContinue and ReconnectMeters share m_seq and work in turn: a yes reopens the link, and
 * a failure there supplies the text of the next question.
 */
#include "instrument/system/BoxArray.h"

#include "common/base/ArchiveTags.h"
#include "framework/core/Archive.h"
#include "framework/core/Document.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "instrument/ContinueQuestion.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/HistCount.h"
#include "instrument/system/SequenceSupport.h"

#include <algorithm>
#include <cstring>

FW_IMPLEMENT_SERIAL(CBoxArray, fw::CObject, 1)

namespace {

// Copies at most size - 1 bytes of UTF-8 text, never splitting a character.
void CopyMessage(const fw::CString& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    // The byte at n is the first one dropped; if it continues a character, the cut moves back to
    // that character's start. A two-byte character with size 2 gives n = 1, then 0, so the result
    // is empty.
    while (n > 0 && n < static_cast<size_t>(text.GetLength()) &&
           (static_cast<unsigned char>(text.c_str()[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.c_str(), n);
    buffer[n] = '\0';
}

} // namespace

CBoxArray::CBoxArray() = default;

CBoxArray::~CBoxArray()
{
    m_tanks.DeleteAll();
    DeleteBoxes();
    m_hist.reset();
    m_markers.DeleteAll();
}

CBoxPropaty* CBoxArray::GetBox(int index) const
{
    // Without a box list the count is 0, so every index throws here and the null m_boxes is not
    // dereferenced.
    if (index < 0 || index >= GetBoxCount())
        fw::ThrowInvalidArgException();
    return (*m_boxes)[static_cast<size_t>(index)].get();
}

void CBoxArray::MarkModified()
{
    if (m_owner)
        m_owner->SetModifiedFlag(true);
}

void CBoxArray::SetSaveMode(int mode)
{
    // Setting the same mode again must not mark the document as modified.
    if (mode == m_saveMode)
        return;
    m_saveMode = mode;
    MarkModified();
}

void CBoxArray::DeleteBoxes()
{
    if (!m_boxes)
        return;
    m_boxes->clear();
    m_boxes.reset();
}

void CBoxArray::UpdateCanUnitFlags()
{
    const int boxes = std::min(GetBoxCount(), kMaxBoxes);
    for (int i = 0; i < boxes; ++i)
        m_canFlags[static_cast<size_t>(i)] = m_profile.m_unitTypes[static_cast<size_t>(i)].CountOf(CKivUnitTypes::kCanUnit) > 0;
}

bool CBoxArray::HasCanUnit(int box) const
{
    // The limit is kMaxBoxes, not the current box count: with two boxes, index 3 still answers its
    // stored flag.
    if (box < 0 || box >= kMaxBoxes)
        fw::ThrowInvalidArgException();
    return m_canFlags[static_cast<size_t>(box)];
}

// ------------------------------------------------------------------ archive

void CBoxArray::WriteBoxArray(fw::CArchive& ar)
{
    const int count = GetBoxCount();
    ar.WriteCount(static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i)
        ar.WriteObject(GetBox(i));
}

void CBoxArray::ReadBoxArray(fw::CArchive& ar)
{
    const uint64_t count = ar.ReadCount();
    // A project holds at most one box per profile entry; more is no file of ours.
    if (count > static_cast<uint64_t>(kMaxBoxes))
        fw::ThrowArchiveException(fw::CArchiveException::genericException);
    // The old boxes go only once the count is accepted; a failure further on leaves the list with
    // the boxes read up to then.
    DeleteBoxes();
    m_boxes = std::make_unique<BoxList>();
    for (uint64_t i = 0; i < count; ++i) {
        // A box (or its control unit) read before would be owned twice.
        auto* box = static_cast<CBoxPropaty*>(ar.ReadOwnedObject(FW_RUNTIME_CLASS(CBoxPropaty)));
        if (!box)
            fw::ThrowArchiveException(fw::CArchiveException::badClass);
        m_boxes->push_back(std::unique_ptr<CBoxPropaty>(box));
    }
}

void CBoxArray::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        m_profile.Serialize(ar);
        m_adSet.Serialize(ar);
        WriteBoxArray(ar);
        ar << m_measuring;
        WriteArchiveTag(ar, kSaveModeTag);
        ar << m_saveMode;
        m_tanks.Serialize(ar);
        return;
    }
    m_profile.Serialize(ar);
    m_adSet.Serialize(ar);
    ReadBoxArray(ar);
    int32_t measuring = 0;
    ar >> measuring;
    // The tanks of the measuring channels follow the boxes' channels; a count
    // that disagrees would map channels onto tanks of other channels or none.
    int inputs = 0;
    // Two boxes with 16 and 8 inputs need a stored count of 24; anything else is refused before
    // m_measuring changes.
    for (int i = 0; i < GetBoxCount(); ++i)
        inputs += GetBox(i)->GetInputCount();
    if (measuring != inputs)
        fw::ThrowArchiveException(fw::CArchiveException::genericException);
    m_measuring = measuring;
    // The save mode is optional in the archive; without its tag m_saveMode keeps its value, which
    // is 1 in a new object.
    if (PeekArchiveTag(ar, kSaveModeTag))
        ar >> m_saveMode;
    // The flags are not archived. They are derived from the profile for the existing boxes, so
    // both must be loaded by now.
    UpdateCanUnitFlags();
    m_tanks.Serialize(ar);
}

// -------------------------------------------------------- the continue question

bool CBoxArray::AskContinue(const char* message, const char* logPath)
{
    if (m_seq->abandoned)
        return false;
    const fw::CString text = fw::Format(fw::LoadStringText(kMsgContinue), message ? message : "");
    bool answer = ShowTimeLimitMessage(text.c_str(), logPath, kContinueSeconds);
    // Each pass stands for a yes. Only a failed reconnection asks again, with its own error text,
    // so the loop ends at a no or a restored link.
    for (;;) {
        if (!answer)
            return false;
        char buffer[256] = {};
        if (!ReconnectMeters(buffer, 255))
            return true;
        answer = ShowTimeLimitMessage(buffer, logPath, kContinueSeconds);
    }
}

// True means the reconnection failed and buffer holds the reason; on false the buffer is left
// untouched.
bool CBoxArray::ReconnectMeters(char* buffer, int size)
{
    try {
        // Inside the try because GetBox throws when there are no boxes; that too becomes a message
        // for the caller.
        CMeterInterface* link = GetBox(0)->GetMeter() ? GetBox(0)->GetMeter()->GetInterface() : nullptr;
        if (!link)
            fw::ThrowInvalidArgException();
        link->Reopen();
        // Set before the units are checked, so it stays true even if one of them turns out not to
        // be present.
        m_seq->linksReopened = true;
        for (int i = 0; i < GetBoxCount(); ++i)
            GetBox(i)->GetMeter()->CheckPresent();
    } catch (const std::exception& e) {
        CKiv406ErrStr texts;
        CopyMessage(texts.GetExceptionText(e), buffer, size);
        return true;
    }
    return false;
}

// ------------------------------------------------------------ values into tanks

void CBoxArray::StoreCurrentValues()
{
    for (int i = 0; i < GetBoxCount(); ++i)
        GetBox(i)->StoreCurrentValues();
}

int CBoxArray::StoreSamples(int box, int firstRow, int count, int rowSize, std::span<const uint8_t> samples)
{
    // A box index out of range throws before any row is stored.
    return GetBox(box)->StoreSamples(firstRow, count, rowSize, samples);
}
