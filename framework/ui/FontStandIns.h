#pragma once

// The Japanese faces of the platform the program comes from are named in
// fonts of files, tables and dialogs, and are seldom installed here.
// Without a stand-in the font configuration fills in a Latin face and
// takes the Japanese glyphs from another, a mix wider than the face it
// replaces, so captions sized for the original no longer fit their cells.
// The IPA faces are drawn to the same metrics: the proportional one stands
// in for the proportional faces, the fixed one for the fixed face.

#include <QString>
#include <QStringList>

namespace fw {

// `face` first (used when installed), then its stand-in, if it has one.
QStringList FamiliesOfFace(const QString& face);

} // namespace fw
