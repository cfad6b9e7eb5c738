#pragma once

// The application's style with the bars' overflow arrows drawn in code.
// Qt's own style reads them from image files, and the first image file
// loads every image-format plug-in: a tool bar or menu bar would pay for
// that in every start although the arrows show only on a narrow window.

namespace fw {

// Wraps the style the application would use (a -style option or
// QT_STYLE_OVERRIDE included); call once the QApplication exists and
// before the first bar is made.
void InstallBarArrowStyle();

} // namespace fw
