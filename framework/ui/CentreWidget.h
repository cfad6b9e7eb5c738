#pragma once

class QWidget;

namespace fw {

// Centres `widget` over `owner`'s frame, or over the primary screen's
// available area when there is no owner.
void CentreWidget(QWidget* widget, QWidget* owner);

} // namespace fw
