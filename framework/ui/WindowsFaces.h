#pragma once

class QString;

namespace fw {

// The faces the program's files, drawings and dialogs name are those of the
// platform the program comes from; none of them is installed here. Each is
// drawn with the installed Japanese face of the same kind (proportional or
// fixed pitch), so that a fixed-pitch column stays fixed pitch and a text
// needs no fallback face for its Japanese characters. Call once the
// QApplication exists.
void SubstituteWindowsFaces();

// The installed face `face` is drawn with: `face` itself where it is
// installed, else the first installed face it is substituted with, else
// `face` (Qt's own fallback then decides). Naming that face in a font spares
// Qt a search of the system's fonts for the one that is missing.
QString InstalledFace(const QString& face);

// The dialogs' own font, "MS UI Gothic" at 9 points, becomes the font of
// every window, drawn unhinted (see the source).
void UseDialogFont();

} // namespace fw
