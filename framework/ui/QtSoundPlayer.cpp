/*
 * Plays one sound file at a time through an effect object taken from the multimedia module. The
 * effect is made at the first playable file and reused afterwards.
 */
#include "framework/ui/QtSoundPlayer.h"

#include "framework/ui/MediaModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QtDebug>

namespace fw {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::PlayFileAsync(const CString& path)
{
    const QString file = QString::fromUtf8(path.c_str());
    // Stopped before the new path is checked, so a missing file also silences the previous sound.
    if (m_effect)
        m_effect->Stop();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        qWarning() << "sound file not found:" << file;
        m_file.Empty();
        return;
    }
    // Recorded before the module is asked for, so CurrentFile names the file even when no module
    // is available.
    m_file = path;
    if (!m_effect) {
        IMediaModule* module = MediaModule();
        if (!module)
            return;
        m_effect = module->NewEffect();
    }
    m_effect->Play(path.str());
}

void QtSoundPlayer::Purge()
{
    if (m_effect)
        m_effect->Stop();
    m_file.Empty();
}

void QtSoundPlayer::Beep(unsigned)
{
    QApplication::beep();
}

} // namespace fw
