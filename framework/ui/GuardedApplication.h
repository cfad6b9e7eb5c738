#pragma once

#include <QApplication>

namespace fw {

// The program's Qt application: an exception that leaves any event handler
// (one no narrower barrier caught) is shown to the user and the event loop
// goes on, rather than ending the program.
class CGuardedApplication : public QApplication {
public:
    CGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace fw
