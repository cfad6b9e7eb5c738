// The bars' overflow arrows come from the program's own drawing and the
// title-bar icons are read when first drawn: a window with a menu bar, a
// tool bar and a document sub-window comes up without Qt's image-format
// plug-ins, which Qt's style loads with the image files of its pictures. The
// run goes in a fresh process (gtest's re-executing death-test style), so
// that what other tests loaded does not show.

#include "framework/ui/BarArrowStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

bool ImagePlugInsMapped()
{
    std::ifstream maps("/proc/self/maps");
    const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return all.find("/imageformats/") != std::string::npos;
}

// At the sizes menus, title bars and larger screens ask for.
bool SamePicture(const QIcon& mine, const QIcon& qts)
{
    for (const int side : {10, 16, 24, 32, 64}) {
        const QImage a = mine.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage b = qts.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
        if (b.isNull() || a != b || mine.actualSize(QSize(side, side)) != qts.actualSize(QSize(side, side)))
            return false;
    }
    return true;
}

// A document sub-window as the frames make them: with a window icon of its
// own, its system menu holding the title-bar icons.
QMdiSubWindow* AddDocumentWindow(QMdiArea& area)
{
    auto* sub = new QMdiSubWindow;
    sub->setWidget(new QWidget);
    QPixmap own(16, 16);
    own.fill(Qt::darkCyan);
    sub->setWindowIcon(QIcon(own));
    area.addSubWindow(sub);
    sub->showMaximized();
    return sub;
}

// Shows a narrow window whose bars overflow and a document sub-window;
// answers what went against the rule, empty when nothing did.
std::string ShowBarsThenAskQtsStyle()
{
    std::string problems;
    fw::InstallBarArrowStyle();
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
    for (int i = 0; i < 8; ++i)
        bar->addAction(QStringLiteral("command %1").arg(i));
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    QMdiSubWindow* sub = AddDocumentWindow(*area);
    window.resize(80, 120);
    window.show();
    QApplication::processEvents();
    for (const QStyle::StandardPixmap arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        if (QApplication::style()->standardIcon(arrow).pixmap(16).isNull())
            problems += "an overflow arrow has no picture\n";
    }
    if (ImagePlugInsMapped())
        problems += "the bars or the sub-window loaded the image-format plug-ins\n";
    // The probe sees the plug-ins once Qt's own style reads its arrow.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    if (!ImagePlugInsMapped())
        problems += "Qt's style read its arrow without the plug-ins: the probe proves nothing\n";
    // Once asked for, the title-bar icons are Qt's own pictures.
    for (const QAction* item : sub->systemMenu()->actions()) {
        if (!item->icon().isNull() && item->icon().pixmap(16).isNull())
            problems += "a system menu item has no picture\n";
    }
    for (int which = QStyle::SP_TitleBarMenuButton; which <= int{QStyle::SP_TitleBarContextHelpButton}; ++which) {
        const auto icon = static_cast<QStyle::StandardPixmap>(which);
        if (!SamePicture(QApplication::style()->standardIcon(icon), plain->standardIcon(icon)))
            problems += "title-bar icon " + std::to_string(which) + " differs from Qt's\n";
    }
    return problems;
}

TEST(BarArrowStyle, BarsComeUpWithoutTheImagePlugIns)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = ShowBarsThenAskQtsStyle();
            std::fputs(problems.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
