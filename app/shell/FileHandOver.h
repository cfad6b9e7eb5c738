#pragma once

// Files opened from the desktop while the program runs: a second start
// that names files hands them to the running instance over a socket beside
// the single-instance lock, and ends.

#include "framework/core/CString.h"
#include "framework/core/Services.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QObject;

inline constexpr const char* kDataFolderSocketName = "KIV5980.sock";

// Several handed files that did not open, told at once: how many, then
// their names.
inline constexpr const char* kTextFilesNotOpened = "次の %d 個のファイルを開けませんでした。\n\n%s";
// Names past those a message can show: how many were left out.
inline constexpr const char* kTextMoreFiles = "ほか %d 個";

// The socket in the data folder.
fw::CString HandOverSocketPath(const fw::CString& dataFolder);

// Hands the files, made absolute against this process's working folder
// (the running instance has its own), to the instance holding the lock;
// true when it took them. Nothing is sent for no files.
bool HandFilesToRunningInstance(const fw::CString& dataFolder, const std::vector<fw::CString>& files);

// The files handed to the running program, opened one per turn of the
// event loop, so that a request to end is heard between two of them (a
// desktop may hand thousands). The messages of a file that does not open
// are held back; once the last file was tried, a single failure is told as
// it was, several in one message naming them.
class CHandedFileQueue {
public:
    // True when the file opened; its own failures are its messages.
    using Opener = std::function<bool(const fw::CString&)>;
    explicit CHandedFileQueue(Opener open);
    ~CHandedFileQueue();
    CHandedFileQueue(const CHandedFileQueue&) = delete;
    CHandedFileQueue& operator=(const CHandedFileQueue&) = delete;

    void Add(const std::vector<fw::CString>& files);
    // The program is to end: what waits is not opened and nothing is told.
    void Drop();
    bool IsIdle() const { return m_waiting.empty() && !m_busy; }

private:
    struct Box {
        fw::CString text;
        unsigned flags;
        unsigned msgId;
        unsigned help;
    };
    // Statements are kept while one file opens; questions still reach the
    // user.
    class HoldingPrompt final : public fw::IPrompt {
    public:
        void Begin();
        // The prompt before comes back (once; a later call does nothing).
        void End();
        int MessageBox(const fw::CString& text, unsigned flags, unsigned msgId, unsigned help) override;
        std::vector<Box> Take();

    private:
        fw::IPrompt* m_next = nullptr;
        bool m_installed = false;
        std::vector<Box> m_boxes;
    };
    struct Failure {
        fw::CString file;
        std::vector<Box> boxes;
    };

    void Schedule();
    void OpenNext();
    bool OpenOne(const fw::CString& file);
    void TellFailures();
    static void Show(const std::vector<Box>& boxes);

    Opener m_open;
    std::deque<fw::CString> m_waiting;
    std::vector<Failure> m_failed;
    HoldingPrompt m_prompt;
    // A file is being opened (a question of its own may run a nested loop).
    bool m_busy = false;
    bool m_scheduled = false;
    // Counts the drops, so that a file whose opening outlived one is let go.
    unsigned m_drops = 0;
    // Owns the pending turn: it goes with the queue.
    std::unique_ptr<QObject> m_context;
};
