#include "canvoicegps/views/QtVoicePlayback.h"

#include "framework/ui/MediaModule.h"

#include <QFileInfo>
#include <QTimer>

CQtVoicePlayback::CQtVoicePlayback() = default;

CQtVoicePlayback::~CQtVoicePlayback() = default;

unsigned CQtVoicePlayback::Play(const fw::CString& path, std::function<void()> finished)
{
    if (!QFileInfo(QString::fromStdString(path.str())).isFile())
        return 0;
    fw::IMediaModule* module = fw::MediaModule();
    if (!module)
        return 0;
    const unsigned id = m_next++;
    m_players[id] = module->Play(path.str(), [this, id, finished] {
        // Closed from the event loop: the player is still in its own signal
        // here.
        QTimer::singleShot(0, [this, id] { Close(id); });
        if (finished)
            finished();
    });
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
