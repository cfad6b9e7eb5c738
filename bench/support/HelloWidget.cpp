// The floor the program's start is measured against: a plain Qt window
// with one label, nothing else linked.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("hello"));
    label.resize(640, 480);
    label.show();
    return app.exec();
}
