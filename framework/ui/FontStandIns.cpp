/*
 * Turns a face name into a list of families in order of preference, using a fixed table; a name
 * not in the table gives a list of itself alone.
 */
#include "framework/ui/FontStandIns.h"

#include <array>
#include <utility>

namespace fw {

QStringList FamiliesOfFace(const QString& face)
{
    static const std::array<std::pair<QString, QString>, 5> standIns{{
        {QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")},
    }};
    // Case is ignored, but full-width and ASCII letters still differ, which is why both spellings
    // have entries.
    for (const auto& [name, standIn] : standIns)
        if (face.compare(name, Qt::CaseInsensitive) == 0)
            return {face, standIn};
    return {face};
}

} // namespace fw
