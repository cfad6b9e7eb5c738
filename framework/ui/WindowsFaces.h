#pragma once

namespace fw {

// The faces the program's files, drawings and dialogs name are those of the
// platform the program comes from; none of them is installed here. Each is
// drawn with the installed Japanese face of the same kind (proportional or
// fixed pitch), so that a fixed-pitch column stays fixed pitch and a text
// needs no fallback face for its Japanese characters. Call once the
// QApplication exists.
void SubstituteWindowsFaces();

// The dialogs' own font, "MS UI Gothic" at 9 points, becomes the font of
// every window, drawn unhinted (see the source).
void UseDialogFont();

} // namespace fw
