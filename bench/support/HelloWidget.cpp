// The floor the program's start is measured against: a plain Qt window
// with one label, nothing else linked. With --maximized it opens maximized,
// as the program's main window does.

#include <QApplication>
#include <QLabel>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("hello"));
    label.resize(640, 480);
    if (argc > 1 && std::strcmp(argv[1], "--maximized") == 0)
        label.showMaximized();
    else
        label.show();
    return app.exec();
}
