// The voice list of a data document: the recordings that lie in the
// document's own folder, found again after every load, and taken along
// when the document is saved into another folder.

#include "data/model/KivDataDoc.h"

#include "canvoicegps/voice/VoiceFileInfo.h"
#include "common/resources/UpdateHintIds.h"
#include "data/model/DataStrings.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "instrument/system/MarkerList.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Earlier recordings first; recordings of one moment by file name.
bool RecordedBefore(const CVoiceFileTriger& a, const CVoiceFileTriger& b)
{
    if (a.m_recordTime.m_dt != b.m_recordTime.m_dt)
        return a.m_recordTime.m_dt < b.m_recordTime.m_dt;
    return a.m_name.str() < b.m_name.str();
}

} // namespace

// Rebuilds the voice list from the files found in the document's folder, in order of recording.
// With remark set, the voice marks are rebuilt from the same files; without it, they stay as they
// are.
void CKivDataDoc::LoadVoiceFiles(bool remark)
{
    fw::CWaitCursor wait;
    CMarkerList& marks = m_boxes.GetMarkers();
    if (remark)
        marks.RemoveVoiceMarkers();
    const double interval = GetSampleInterval();
    std::vector<CVoiceFileTriger> records;
    const fw::CString folder = GetDataFolder();
    // A document not yet saved has no folder to look in.
    if (!folder.IsEmpty())
        FindVoiceFiles(folder, fw::CString(), records);
    std::stable_sort(records.begin(), records.end(), RecordedBefore);
    m_voiceList.RemoveAll();
    m_voiceList.CreateTanks();
    // No recordings give a highest index of -1, which SaveWithRecordings takes as nothing to copy.
    m_voiceList.SetMaxIndex(static_cast<int>(records.size()) - 1);
    for (size_t i = 0; i < records.size(); ++i) {
        const int n = static_cast<int>(i);
        m_voiceList.SetFileName(n, records[i].m_name);
        m_voiceList.SetRecordDate(n, records[i].m_recordTime.m_dt);
        m_voiceList.SetStartTime(n, records[i].m_startTime);
        m_voiceList.SetPlayable(n, records[i].m_playable);
        if (remark)
            marks.AddVoiceMarker(folder, records[i].m_name, records[i].m_recordTime, records[i].m_startTime,
                                 interval);
    }
    UpdateAllViews(nullptr, kHintVoiceListChanged);
}

// --- Save As with the recordings ----------------------------------------------------------------

namespace {

// The shown part of a long list of failures.
constexpr size_t kMaxToldRecordings = 10;

bool SameFolder(const fw::CString& a, const fw::CString& b)
{
    // The file system is asked first, so two spellings of one folder count as the same. When it
    // cannot answer, for instance because neither folder exists, the texts are compared.
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a.str(), b.str(), ec);
    return ec ? a == b : same;
}

} // namespace

// Copies the recordings, points their marks at the copies and then saves the document, undoing the
// first two steps when the save fails. Recordings that could not be copied do not stop the save;
// they are handed back in notCopied, which is written only after a successful save that went
// through the copying.
bool CKivDataDoc::SaveWithRecordings(const fw::CString& path, bool replace, bool& nameTaken,
                                     std::vector<fw::CString>& notCopied)
{
    const fw::CString from = GetDataFolder();
    const fw::CString to = fw::fs::FolderOf(path);
    if (from.IsEmpty() || m_voiceList.GetMaxIndex() < 0 || SameFolder(from, to))
        return SaveNoReplace(path, nameTaken);
    // The recordings go first, so that the marks stored with the document
    // already name them in its folder.
    const RecordingCopy copy = CopyRecordings(from, to);
    MoveVoiceMarks(from, to, copy.titles);
    // Removes just the files this call created: a target that already existed is refused by the
    // copy and so is not in copy.targets. The error code keeps a failed removal from throwing and
    // hiding why the save failed.
    auto takeBack = [&] {
        MoveVoiceMarks(to, from, copy.titles);
        for (const fw::CString& target : copy.targets) {
            std::error_code ec;
            std::filesystem::remove(target.str(), ec);
        }
    };
    bool saved = false;
    try {
        saved = SaveNoReplace(path, nameTaken);
    } catch (...) {
        // An exception must leave the marks and the target folder as a refused save does, before
        // the caller sees it.
        takeBack();
        throw;
    }
    if (!saved) {
        takeBack();
        return false;
    }
    // A copy leaves the document where it was, with its marks.
    if (!replace)
        MoveVoiceMarks(to, from, copy.titles);
    notCopied = copy.failed;
    return true;
}

CKivDataDoc::RecordingCopy CKivDataDoc::CopyRecordings(const fw::CString& from, const fw::CString& to) const
{
    RecordingCopy copy;
    for (int n = 0; n <= m_voiceList.GetMaxIndex(); ++n) {
        const fw::CString title = m_voiceList.GetFileName(n);
        const fw::CString wav = title + ".wav";
        // The list keeps the title only; the file may spell ".WAV".
        fw::CString source = fw::fs::FindFileNoCase(from, wav);
        // A recording that is not found still goes through the copy, so that its failure is
        // reported like the others.
        if (source.IsEmpty())
            source = fw::fs::PathJoin(from, wav);
        // The copy keeps the file's own spelling, such as ".WAV".
        const fw::CString target = fw::fs::PathJoin(to, fw::fs::FileNameOf(source));
        fw::CFileException error;
        if (fw::fs::CopyNoReplace(source, target, &error)) {
            copy.titles.push_back(title);
            copy.targets.push_back(target);
            continue;
        }
        // The wording depends on what failed: the target already exists, the target could not be
        // written, or, for the rest, the error's general message.
        fw::CString text;
        if (error.m_errno == EEXIST)
            text = fw::Format(datastr::kTextRecordingExists, target);
        else if (error.m_strFileName == target)
            error.GetWriteErrorMessage(text);
        else
            error.GetErrorMessage(text);
        // A failure without a message is listed by its source path, so it is still told.
        copy.failed.push_back(text.IsEmpty() ? source : text);
    }
    return copy;
}

// Redirects the voice marks that lie in one folder to the same file names in another. Recordings
// that failed to copy are not in titles, so their marks keep pointing at the old folder.
void CKivDataDoc::MoveVoiceMarks(const fw::CString& from, const fw::CString& to, const std::vector<fw::CString>& titles)
{
    CMarkerList& marks = m_boxes.GetMarkers();
    for (fw::POSITION pos = marks.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the mark's own position is kept for SetAt.
        const fw::POSITION at = pos;
        auto* voice = dynamic_cast<CVoiceMarkerObj*>(marks.GetNext(pos));
        if (!voice || fw::fs::FolderOf(voice->GetPath()) != from)
            continue;
        const fw::CString file = fw::fs::FileNameOf(voice->GetPath());
        const int dot = file.ReverseFind('.');
        const fw::CString title = dot >= 0 ? file.Left(dot) : file;
        if (std::find(titles.begin(), titles.end(), title) == titles.end())
            continue;
        // The new mark takes over date and sample index; the old object is deleted only once its
        // place in the list is filled.
        marks.SetAt(at, new CVoiceMarkerObj(voice->GetDate(), voice->GetSampleIndex(), fw::fs::PathJoin(to, file)));
        delete voice;
    }
}

void CKivDataDoc::TellRecordingsNotCopied(const fw::CString& path, const std::vector<fw::CString>& failed)
{
    if (failed.empty())
        return;
    std::string list;
    for (size_t i = 0; i < failed.size() && i < kMaxToldRecordings; ++i)
        list += (i ? "\n" : "") + failed[i].str();
    // With 13 failures the message shows ten and then a line counting the other 3.
    if (failed.size() > kMaxToldRecordings)
        list += "\n" + fw::Format(datastr::kTextMoreRecordings, static_cast<int>(failed.size() - kMaxToldRecordings)).str();
    fw::AfxMessageBox(fw::Format(datastr::kTextRecordingsNotCopied, path, fw::CString(list)),
                      fw::MB_OK | fw::MB_ICONEXCLAMATION);
}
