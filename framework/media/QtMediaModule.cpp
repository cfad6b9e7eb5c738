// The Qt Multimedia side of the program's sounds, built as a module of its
// own and loaded when the first sound plays.

#include "framework/ui/MediaModule.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace {

class CQtMediaEffect final : public fw::IMediaEffect {
public:
    void Play(const std::string& path) override
    {
        m_effect.stop();
        m_effect.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        // Loading is asynchronous; a sound asked for before it has loaded
        // starts once it has.
        m_effect.play();
    }

    void Stop() override
    {
        m_effect.stop();
        m_effect.setSource(QUrl());
    }

private:
    QSoundEffect m_effect;
};

class CQtMediaClip final : public fw::IMediaClip {
public:
    CQtMediaClip(const QString& file, std::function<void()> ended) : m_player(new QMediaPlayer)
    {
        m_player->setAudioOutput(new QAudioOutput(m_player));
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [ended = std::move(ended)](QMediaPlayer::MediaStatus status) {
                             if ((status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) && ended)
                                 ended();
                         });
        m_player->setSource(QUrl::fromLocalFile(file));
        m_player->play();
    }

    ~CQtMediaClip() override
    {
        m_player->disconnect();
        m_player->stop();
        // The player may be inside one of its own signals.
        m_player->deleteLater();
    }

private:
    QMediaPlayer* m_player;
};

class CQtMediaModule final : public fw::IMediaModule {
public:
    std::unique_ptr<fw::IMediaEffect> NewEffect() override { return std::make_unique<CQtMediaEffect>(); }

    bool HasSoundOutput() override { return !QMediaDevices::audioOutputs().isEmpty(); }

    std::unique_ptr<fw::IMediaClip> Play(const std::string& path, std::function<void()> ended) override
    {
        // Without an output, Qt's GStreamer player builds a pipeline whose
        // sink is missing and ends the program in its first call.
        if (!HasSoundOutput())
            return nullptr;
        return std::make_unique<CQtMediaClip>(QString::fromStdString(path), std::move(ended));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT fw::IMediaModule* kiv_media_module()
{
    static CQtMediaModule module;
    return &module;
}
