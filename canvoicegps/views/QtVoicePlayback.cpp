#include "canvoicegps/views/QtVoicePlayback.h"

#include "framework/core/Services.h"
#include "framework/ui/MediaModule.h"

#include <QFileInfo>
#include <QTimer>

const char* const CQtVoicePlayback::kNoSoundOutput =
    "音声を再生できません。\nサウンド出力デバイスが見つかりません。";

CQtVoicePlayback::CQtVoicePlayback() = default;

CQtVoicePlayback::~CQtVoicePlayback() = default;

unsigned CQtVoicePlayback::Play(const fw::CString& path, std::function<void()> finished)
{
    if (!QFileInfo(QString::fromStdString(path.str())).isFile())
        return 0;
    fw::IMediaModule* module = fw::MediaModule();
    if (!module)
        return 0;
    if (!module->HasSoundOutput()) {
        // A click that plays nothing must not look like a recording that
        // is silent.
        fw::AfxMessageBox(fw::CString(kNoSoundOutput), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return 0;
    }
    const unsigned id = m_next++;
    std::unique_ptr<fw::IMediaClip> clip = module->Play(path.str(), [this, id, finished] {
        // Closed from the event loop: the player is still in its own signal
        // here.
        QTimer::singleShot(0, [this, id] { Close(id); });
        if (finished)
            finished();
    });
    if (!clip)
        return 0;
    m_players[id] = std::move(clip);
    return id;
}

void CQtVoicePlayback::Stop(unsigned id)
{
    Close(id);
}

void CQtVoicePlayback::Close(unsigned id)
{
    m_players.erase(id);
}
