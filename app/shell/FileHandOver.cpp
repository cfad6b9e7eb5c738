/*
 * Carries file names from a second start to the running instance and opens them there. The sender
 * makes the paths absolute and sends them through the socket; the receiver raises its window and
 * queues them. Each timer turn opens one file with a holding prompt installed, then removes the
 * prompt before anything is shown. Messages of an opened file follow at once, while those of
 * failed files are collected until the queue is empty.
 */
#include "app/shell/FileHandOver.h"

#include "app/shell/KIV5980App.h"
#include "app/shell/MainFrame.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The names a message lists before it only counts the rest.
constexpr size_t kMaxNamedFiles = 10;

} // namespace

fw::CString HandOverSocketPath(const fw::CString& dataFolder)
{
    return fw::fs::PathJoin(dataFolder, kDataFolderSocketName);
}

bool HandFilesToRunningInstance(const fw::CString& dataFolder, const std::vector<fw::CString>& files)
{
    if (files.empty())
        return false;
    std::vector<fw::CString> absolute;
    for (const fw::CString& file : files) {
        std::error_code ec;
        // From the folder /home/u the name ../a.dat becomes /home/a.dat. If the working folder
        // cannot be read, the name is sent as it was given.
        const std::filesystem::path path = std::filesystem::absolute(file.str(), ec);
        absolute.emplace_back(ec ? file.str() : path.lexically_normal().string());
    }
    return fw::HandOverToServer(HandOverSocketPath(dataFolder), absolute);
}

// --- the running instance's end ------------------------------------------------------------------

void CKIV5980App::StartFileHandOver()
{
    m_handOver.Listen(HandOverSocketPath(m_strDataFolder),
                      [this](const std::vector<fw::CString>& files) { OpenHandedFiles(files); });
}

void CKIV5980App::StopFileHandOver()
{
    m_handOver.Close();
}

void CKIV5980App::OpenHandedFiles(const std::vector<fw::CString>& files)
{
    // The window comes up first, so that a message about a file that does
    // not open is seen over it.
    if (CMainFrame* frame = GetMainFrameWnd()) {
        // A minimised window comes back as it was, maximised or not.
        if (QWidget* widget = frame->Widget(); widget && widget->isMinimized())
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        frame->ActivateFrame();
    }
    m_handedFiles.Add(files);
}

void CKIV5980App::OnEndRequest()
{
    // The queue is dropped first, so that messages during the base class's end are not caught by
    // the holding prompt.
    m_handedFiles.Drop();
    CZELApp::OnEndRequest();
}

// --- the queue of handed files -------------------------------------------------------------------

void CHandedFileQueue::HoldingPrompt::Begin()
{
    m_boxes.clear();
    // The replaced prompt is kept for two uses: questions are forwarded to it, and End puts it
    // back.
    m_next = fw::InstallPrompt(this);
    m_installed = true;
}

void CHandedFileQueue::HoldingPrompt::End()
{
    if (!m_installed)
        return;
    m_installed = false;
    // InstallPrompt returns the prompt it replaces, so restoring the old one also shows which was
    // in place. If it was not this one, it is installed again.
    fw::IPrompt* current = fw::InstallPrompt(m_next);
    // A prompt put in place meanwhile (and not taken away) stays.
    if (current != this)
        fw::InstallPrompt(current);
}

int CHandedFileQueue::HoldingPrompt::MessageBox(const fw::CString& text, unsigned flags, unsigned msgId,
                                                unsigned help)
{
    // Only boxes with a single OK button are held, since their answer is known in advance. A
    // question needs the user's real answer before the opening can go on.
    if (m_installed && (flags & fw::MB_TYPEMASK) == fw::MB_OK) {
        m_boxes.push_back({text, flags, msgId, help});
        return fw::IDOK;
    }
    return m_next ? m_next->MessageBox(text, flags, msgId, help) : fw::DefaultButtonAnswer(flags);
}

std::vector<CHandedFileQueue::Box> CHandedFileQueue::HoldingPrompt::Take()
{
    std::vector<Box> boxes = std::move(m_boxes);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    m_boxes.clear();
    return boxes;
}

CHandedFileQueue::CHandedFileQueue(Opener open) : m_open(std::move(open)) {}

CHandedFileQueue::~CHandedFileQueue()
{
    // The holding prompt is a member; left installed, it would be called after its destruction.
    m_prompt.End();
}

void CHandedFileQueue::Add(const std::vector<fw::CString>& files)
{
    m_waiting.insert(m_waiting.end(), files.begin(), files.end());
    Schedule();
}

void CHandedFileQueue::Drop()
{
    ++m_drops;
    m_waiting.clear();
    m_failed.clear();
    // A file being opened now tells its own messages to whoever answers
    // during the end.
    m_prompt.End();
}

void CHandedFileQueue::Schedule()
{
    // At most one turn is pending, and none is started while a file is being opened. Files added
    // during that time only join the queue.
    if (m_busy || m_scheduled || m_waiting.empty())
        return;
    if (!m_context)
        m_context = std::make_unique<QObject>();
    m_scheduled = true;
    // Destroying the context object cancels the pending timer, so the lambda cannot run on a queue
    // that is gone.
    QTimer::singleShot(0, m_context.get(), [this] { OpenNext(); });
}

void CHandedFileQueue::OpenNext()
{
    m_scheduled = false;
    if (m_waiting.empty())
        return;
    // The name is copied and removed before the opening, because a nested event loop in there may
    // call Add or Drop and change the queue.
    const fw::CString file = m_waiting.front();
    m_waiting.pop_front();
    // Compared after the opening to notice a Drop that happened meanwhile; an empty queue alone
    // would not show it.
    const unsigned drops = m_drops;
    m_busy = true;
    m_prompt.Begin();
    const bool opened = OpenOne(file);
    // The boxes are taken and the prompt removed before anything is shown, otherwise Show would
    // have its own messages held again.
    std::vector<Box> boxes = m_prompt.Take();
    m_prompt.End();
    m_busy = false;
    // Dropped while the file opened: the end goes on without a word.
    if (drops != m_drops)
        return;
    if (opened)
        Show(boxes);  // what an opened file has to say, as it said it
    else
        m_failed.push_back({file, std::move(boxes)});
    // Files added while others were opening count too, so the failures are told only when nothing
    // waits any more.
    if (m_waiting.empty())
        TellFailures();
    Schedule();
}

bool CHandedFileQueue::OpenOne(const fw::CString& file)
{
    // An exception must not get past this point: OpenNext would leave the prompt installed and
    // m_busy set, and no later file would be opened.
    try {
        return m_open(file);
    } catch (const std::exception& e) {
        fw::ReportFailedStep(e, fw::kIdpCannotOpenBecause, file);
        return false;
    }
}

void CHandedFileQueue::TellFailures()
{
    // The list is moved out before any message appears, so failures recorded while a message is
    // open go into a fresh list.
    std::vector<Failure> failed = std::move(m_failed);
    m_failed.clear();
    if (failed.size() == 1) {
        Show(failed.front().boxes);
        return;
    }
    if (failed.empty())
        return;
    std::string names;
    // With 12 failures the first 10 are named and the line added below counts the other 2.
    for (size_t i = 0; i < failed.size() && i < kMaxNamedFiles; ++i)
        names += (i ? "\n" : "") + failed[i].file.str();
    if (failed.size() > kMaxNamedFiles)
        names += "\n" + fw::Format(kTextMoreFiles, static_cast<int>(failed.size() - kMaxNamedFiles)).str();
    fw::Prompt().MessageBox(fw::Format(kTextFilesNotOpened, static_cast<int>(failed.size()), fw::CString(names)),
                            fw::MB_OK | fw::MB_ICONEXCLAMATION, 0);
}

void CHandedFileQueue::Show(const std::vector<Box>& boxes)
{
    for (const Box& box : boxes)
        fw::Prompt().MessageBox(box.text, box.flags, box.msgId, box.help);
}
