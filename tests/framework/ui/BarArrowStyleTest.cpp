// The bars' overflow arrows come from the program's own drawing: a window
// with a menu bar and a tool bar comes up without Qt's image-format
// plug-ins, which Qt's style loads with the image files of its arrows. The
// run goes in a fresh process (gtest's re-executing death-test style), so
// that what other tests loaded does not show.

#include "framework/ui/BarArrowStyle.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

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

// Shows a narrow window whose bars overflow; answers what went against the
// rule, empty when nothing did.
std::string ShowBarsThenAskQtsStyle()
{
    std::string problems;
    fw::InstallBarArrowStyle();
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
        for (int i = 0; i < 8; ++i)
            bar->addAction(QStringLiteral("command %1").arg(i));
        window.resize(80, 120);
        window.show();
        QApplication::processEvents();
        for (const QStyle::StandardPixmap arrow :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            if (QApplication::style()->standardIcon(arrow).pixmap(16).isNull())
                problems += "an overflow arrow has no picture\n";
        }
    }
    if (ImagePlugInsMapped())
        problems += "the bars loaded the image-format plug-ins\n";
    // The probe sees the plug-ins once Qt's own style reads its arrow.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    if (!ImagePlugInsMapped())
        problems += "Qt's style read its arrow without the plug-ins: the probe proves nothing\n";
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
