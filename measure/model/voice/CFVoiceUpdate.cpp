/*
 * Copies voice recordings from the units into WAV files in the project's data folder. Prepare
 * finds the first box with files and OpenItem opens the target and requests the data;
 * TransferChunk then reads block by block, Finish registers the file and copies it to further
 * matching steps, and NextItem moves on. Box, item and byte counts are kept in members between
 * these calls, so their order matters.
 */
#include "measure/model/voice/CFVoiceUpdate.h"

#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/meter/KivMeter.h"
#include "canvoicegps/voice/VoiceFileInfo.h"
#include "measure/model/DataStream.h"
#include "measure/model/voice/VoiceCopyTarget.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kVoiceFolderName = "VOICE";

} // namespace

CCFVoiceUpdate::CCFVoiceUpdate(ITransferContext& context, IVoiceCopyTarget& target) : CCFUpdate(context), m_target(target)
{
    m_messageId = kMsgMemoryProgress;
}

CCFVoiceUpdate::~CCFVoiceUpdate() = default;

// Null stands both for a box without a list and for an index out of range, so callers need one
// test only.
const std::vector<CKiv406FileInfo>* CCFVoiceUpdate::ListOf(int box) const
{
    if (!m_fileLists || box < 0 || static_cast<size_t>(box) >= m_fileLists->size())
        return nullptr;
    return (*m_fileLists)[static_cast<size_t>(box)];
}

bool CCFVoiceUpdate::Prepare()
{
    m_box = 0;
    while (m_box < FileListCount() && (!ListOf(m_box) || ListOf(m_box)->empty()))
        ++m_box;
    if (m_box >= FileListCount()) {
        m_box = -1;
        return false;
    }
    m_item = 0;
    m_step = 0;
    m_dataFolder = m_target.DataFolder();
    return OpenItem();
}

bool CCFVoiceUpdate::NextChunk()
{
    if (m_done >= m_total)
        return false;
    m_firstChunk = false;
    return true;
}

// Asks for the file and repeats for as long as the user chooses to continue; without m_askOnError
// the first failure ends it.
bool CCFVoiceUpdate::SendRequest()
{
    for (;;) {
        try {
            CKivMeter& meter = MeterOf(m_box);
            // Bytes of a stream given up on must not become this file's.
            DropStaleInput(meter);
            meter.SendDataFileCommand(m_file.m_name.c_str(), "wav");
            return true;
        } catch (const std::exception& e) {
            CKiv406ErrStr texts;
            if (!m_askOnError || !m_context.AskContinue(texts.GetExceptionText(e)))
                return false;
        }
    }
}

bool CCFVoiceUpdate::OpenItem()
{
    const std::vector<CKiv406FileInfo>* list = ListOf(m_box);
    if (!list || m_item < 0 || static_cast<size_t>(m_item) >= list->size())
        fw::ThrowInvalidArgException();
    m_file = (*list)[static_cast<size_t>(m_item)];
    m_step = m_target.FindStepByTime(m_file.m_firstSampleTime, 0);
    // A recording that fits no measurement goes to the common voice folder, and Finish then makes
    // no further copies.
    m_subFolder = m_step < 0 ? fw::CString(kVoiceFolderName) : m_target.StepFolder(m_step);
    // A card that numbers its files anew, or a recording fetched again,
    // brings a name fetched before: the earlier file stays, the new one
    // takes "_1", "_2" ... as data folders and frequency files do.
    const std::filesystem::path folder = std::filesystem::path(m_dataFolder.str()) / m_subFolder.str();
    // The title is chosen once per item. Opening the same item again keeps it; otherwise the
    // partly written file would count as taken and push the name on to "_1".
    if (m_titledBox != m_box || m_titledItem != m_item) {
        const fw::CString title = VoiceCopyTitle(m_box + 1, m_file.m_name);
        m_fileTitle = title;
        std::error_code exists;
        for (int n = 1; std::filesystem::exists(folder / (m_fileTitle.str() + ".wav"), exists); ++n)
            m_fileTitle = fw::Format("%s_%d", title.c_str(), n);
        m_titledBox = m_box;
        m_titledItem = m_item;
    }
    const std::filesystem::path target = folder / (m_fileTitle.str() + ".wav");
    m_targetPath = fw::CString(target.string());
    m_out.close();
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    m_out.open(target, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        m_context.ReportException(fw::CFileException(fw::CFileException::accessDenied, errno, m_targetPath));
        return false;
    }
    if (!SendRequest()) {
        m_out.close();
        return false;
    }
    m_done = 0;
    // A negative size counts as 0, since it would wrap to a huge unsigned total.
    m_total = static_cast<unsigned>(std::max(m_file.m_dataSize, 0));
    m_chunk = std::min<unsigned>(m_total, kBlockBytes);
    m_firstChunk = true;
    return true;
}

// False means either that the file is complete or that an error was kept by SetErrorFrom; true
// means more bytes are due.
bool CCFVoiceUpdate::TransferChunk()
{
    // An empty recording is complete at once rather than waited on.
    if (m_done >= m_total)
        return false;
    try {
        m_block.resize(m_chunk);
        ReadDataStream(MeterOf(m_box), m_block, "DAT");
        m_out.write(reinterpret_cast<const char*>(m_block.data()), std::streamsize(m_block.size()));
        if (!m_out)
            throw fw::CFileException(fw::CFileException::diskFull, -1, m_targetPath);
        std::lock_guard lock(m_mutex);
        m_done += m_chunk;
    } catch (const std::exception& e) {
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<uint8_t>().swap(m_block);
        SetErrorFrom(e);
        return false;
    }
    if (m_done >= m_total) {
        std::vector<uint8_t>().swap(m_block);
        return false;
    }
    // The last block shrinks to what is left: with a total of 10 and blocks of 4 the reads are 4,
    // 4 and 2.
    m_chunk = std::min(m_chunk, m_total - m_done);
    return true;
}

void CCFVoiceUpdate::Finish()
{
    m_out.close();
    m_target.AddVoiceRecording(m_subFolder, m_fileTitle, m_file.m_firstSampleTime);
    // Every further measurement whose span holds the recording gets a copy.
    namespace fs = std::filesystem;
    while (m_step >= 0 && m_target.CanAddVoice()) {
        // Searching from the step after the last match makes the loop move forward and end.
        m_step = m_target.FindStepByTime(m_file.m_firstSampleTime, m_step + 1);
        if (m_step < 0)
            break;
        const fw::CString folder = m_target.StepFolder(m_step);
        const fs::path copy = fs::path(m_dataFolder.str()) / folder.str() / (m_fileTitle.str() + ".wav");
        std::error_code ec;
        fs::create_directories(copy.parent_path(), ec);
        // Never over an existing file; a copy that fails is left out.
        if (fs::copy_file(m_targetPath.str(), copy, fs::copy_options::none, ec) && !ec)
            m_target.AddVoiceRecording(folder, m_fileTitle, m_file.m_firstSampleTime);
    }
}

// Goes to the next file of the box, or to the first file of the next box that has any; after the
// last one m_box is -1 and the answer false.
bool CCFVoiceUpdate::NextItem()
{
    ++m_item;
    const std::vector<CKiv406FileInfo>* list = ListOf(m_box);
    if (!list || static_cast<size_t>(m_item) >= list->size()) {
        do {
            ++m_box;
        } while (m_box < FileListCount() && (!ListOf(m_box) || ListOf(m_box)->empty()));
        if (m_box >= FileListCount()) {
            m_box = -1;
            return false;
        }
        m_item = 0;
    }
    m_step = 0;
    return OpenItem();
}

void CCFVoiceUpdate::GetCaption(fw::CString& text) const
{
    text = UpdatingText(VoiceFileName(m_file.m_name));
}

int CCFVoiceUpdate::GetFileCount() const
{
    int count = 0;
    for (int box = 0; box < FileListCount(); ++box)
        count += ListOf(box) ? static_cast<int>(ListOf(box)->size()) : 0;
    return count;
}

// Counts from 1 across the boxes: the second file of box 1, after 3 files in box 0, gives 2 + 3 =
// 5.
int CCFVoiceUpdate::GetOrdinal() const
{
    int ordinal = m_item + 1;
    for (int box = 0; box < m_box; ++box)
        ordinal += ListOf(box) ? static_cast<int>(ListOf(box)->size()) : 0;
    return ordinal;
}
