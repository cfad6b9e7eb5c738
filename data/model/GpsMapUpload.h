#pragma once

// The map service's side of the GPS map: the point-count question and the
// FTP transfer of "GPSMAP.XML". The server and its account come from the
// profile section "GPSMAP" (HOST, PORT, USER, PASSWORD, FOLDER); an empty
// host turns the upload off, and without a user nothing is sent.

#include "framework/core/CString.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace fw {
class CProfile;
}

// Asks for the number of map points (50..5000); false when cancelled
// (fw::Install<IGpsMapPointDialog>).
struct IGpsMapPointDialog {
    virtual ~IGpsMapPointDialog() = default;
    virtual bool Ask(int32_t& count, bool flag) = 0;
};

class CGpsMapUploader {
public:
    explicit CGpsMapUploader(fw::CProfile& profile) : m_profile(profile) {}
    virtual ~CGpsMapUploader() = default;

    // Transfers `localPath` as <folder>/<remoteName> in binary mode, in the
    // data mode of "PASSIVE" (1 passive, the default; 0 active). Passive
    // data connections go to the configured host only (never to an address
    // the server names), and when one did not come about the other passive
    // command is tried. An active data connection is taken only from the
    // host the control connection reached. A failed transfer is tried once
    // more in the other mode, and "PASSIVE" keeps the mode that worked. `error` tells why the
    // last attempt failed, in Japanese, with the server's own answer when
    // it gave one.
    // A window runs it on a worker of its own (the transfer waits on the
    // network for up to minutes).
    virtual bool Upload(const fw::CString& localPath, const fw::CString& remoteName, fw::CString& error);
    bool IsEnabled() const;

    // Set from another thread, ends a running upload at its next step.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // Called with the bytes sent and the bytes to send while it runs (on the
    // uploading thread).
    void SetProgress(std::function<void(uint64_t sent, uint64_t total)> progress) { m_progress = std::move(progress); }

    // The remote name of an upload made now: the instance identifier and
    // the local time "%y%m%d%H%M%S", then ".xml".
    static fw::CString MakeMapName(const fw::CString& instanceId, double localTime);

private:
    enum class DataMode { extendedPassive, passive, active };
    bool Attempt(const fw::CString& localPath, const fw::CString& remoteName, DataMode mode, fw::CString& error);
    bool AttemptInMode(const fw::CString& localPath, const fw::CString& remoteName, bool passive,
                       fw::CString& error);
    bool Cancelled() const { return m_cancel && m_cancel->load(); }

    fw::CProfile& m_profile;
    const std::atomic<bool>* m_cancel = nullptr;
    std::function<void(uint64_t, uint64_t)> m_progress;
    bool m_dataConnectionFailed = false;
    bool m_connectionFailed = false;
    // Why an active data connection was refused in this upload, if one was.
    fw::CString m_foreignRefusal;
};
