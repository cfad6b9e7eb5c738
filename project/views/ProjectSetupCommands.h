#pragma once

// The set-up commands of the project window (the control units of the
// connection, the A/D settings), for every page of it: the table pages
// and the unit settings form alike.

namespace fw {
class CCmdUI;
class CWnd;
} // namespace fw

class CKIV5980Doc;

namespace prjsetup {


// Neither while the project is locked for editing nor while it measures.
bool Allowed(CKIV5980Doc* doc);
void UpdateCommand(CKIV5980Doc* doc, fw::CCmdUI* ui);
void RunMeterSetup(fw::CWnd* parent, CKIV5980Doc* doc);
void RunAdSetup(CKIV5980Doc* doc);

} // namespace prjsetup
