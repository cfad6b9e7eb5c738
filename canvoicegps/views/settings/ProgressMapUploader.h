#pragma once

// The map upload as a window runs it: on a worker thread behind a progress
// dialog with a cancel button, so that a silent or stalling server never
// blocks the window. A cancel ends the transfer at its next step and the
// upload fails with the cancel as its reason.

#include "data/model/GpsMapUpload.h"

namespace fw {
class CWnd;
}

class CProgressMapUploader : public CGpsMapUploader {
public:
    static constexpr unsigned kTemplateId = 430;
    static constexpr unsigned kIdsSending = 883;

    CProgressMapUploader(fw::CProfile& profile, fw::CWnd* parent) : CGpsMapUploader(profile), m_parent(parent) {}

    bool Upload(const fw::CString& localPath, const fw::CString& remoteName, fw::CString& error) override;

private:
    fw::CWnd* m_parent;
};
