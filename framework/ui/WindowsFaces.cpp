#include "framework/ui/WindowsFaces.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <map>
#include <mutex>

namespace fw {

namespace {

// First the face the set-up installs, then the one many desktops have.
const QStringList kProportional{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
const QStringList kFixedPitch{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};

} // namespace

void SubstituteWindowsFaces()
{
    // The Japanese names are what files hold; the Latin ones are the same
    // faces as named on other language editions of the platform.
    for (const char* face : {"MS UI Gothic", "ＭＳ Ｐゴシック", "MS PGothic"})
        QFont::insertSubstitutions(QString::fromUtf8(face), kProportional);
    for (const char* face : {"ＭＳ ゴシック", "MS Gothic"})
        QFont::insertSubstitutions(QString::fromUtf8(face), kFixedPitch);
}

QString InstalledFace(const QString& face)
{
    // Painting and printing threads ask alike; a face's answer is kept.
    static std::mutex lock;
    static std::map<QString, QString> answers;
    const std::lock_guard hold(lock);
    auto found = answers.find(face);
    if (found != answers.end())
        return found->second;
    QString installed = face;
    if (!QFontDatabase::hasFamily(face)) {
        for (const QString& substitute : QFont::substitutes(face)) {
            if (QFontDatabase::hasFamily(substitute)) {
                installed = substitute;
                break;
            }
        }
    }
    answers.emplace(face, installed);
    return installed;
}

void UseDialogFont()
{
    QFont font;
    // The installed face itself: a family Qt does not find costs it a
    // search through the system's fonts at the first text. On a Japanese
    // desktop the faces are listed by their Japanese names ("IPA Pゴシック"),
    // and Qt finds them by their Latin names only once its font list has
    // been read: a first look by the Latin name alone misses them.
    (void)QFontDatabase::families();
    for (const QString& family : kProportional) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPointSize(9);
    // The desktop's light hinting runs FreeType's auto-hinter, which scans
    // a face's whole character map and loads reference glyphs of each of
    // its scripts the first time the face draws: for the Japanese face a
    // megabyte of its file and milliseconds before the first window.
    // Unhinted texts keep the same advances and differ only by a shade of
    // vertical sharpness.
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}

} // namespace fw
