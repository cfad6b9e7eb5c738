// The group buttons of a project window as the user sees them: after a page
// is chosen from a group's drop-down menu and another group's button is
// pressed, only that group's button looks pressed; the button whose menu
// was used does not go on looking lit.

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace road {
namespace {

std::optional<DropDown> GroupButton(const QString& text)
{
    for (const DropDown& button : DropDownButtons())
        if (button.text == text)
            return button;
    ADD_FAILURE() << "no group button " << text.toStdString();
    return std::nullopt;
}

QStringList PressedGroups()
{
    QStringList pressed;
    for (const DropDown& button : DropDownButtons())
        if (button.looksPressed)
            pressed << button.text;
    return pressed;
}

void OnlyTheCurrentGroupLooksPressed()
{
    const auto history = GroupButton("履歴");
    const auto channels = GroupButton("チャンネル設定");
    ASSERT_TRUE(history && channels);
    Click(history->arrow);
    ASSERT_TRUE(WaitFor(PopupShown, 5, "the history group's page menu"));
    const std::vector<MenuItem> items = PopupItems();
    ASSERT_FALSE(items.empty());
    Click(items.front().centre);
    ASSERT_TRUE(WaitFor([] { return !PopupShown(); }, 5, "the page menu to close"));
    ASSERT_TRUE(WaitFor([] { return PressedGroups() == QStringList{"履歴"}; }, 5, "the history group shown"));

    Click(channels->face);
    // Away from every button, as the user's mouse goes back to the page.
    const QRect area = MdiAreaRect();
    Xdo("mousemove --sync " + std::to_string(channels->face.x() + area.width() / 2) + " " +
        std::to_string(channels->face.y() + area.height() / 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool alone = WaitFor([] { return PressedGroups() == QStringList{"チャンネル設定"}; }, 5,
                               "the channel group alone looking pressed");
    if (!alone)
        ADD_FAILURE() << "pressed: " << PressedGroups().join(", ").toStdString();
}

TEST(PageButtonRoad, OnlyTheCurrentGroupLooksPressedAfterItsMenu)
{
    const int code = RunRoad({"--no-start-page"}, [] {
        if (WaitFor([] { return ActiveChildClass() == "CProjectFrame"; }, 30, "the project window") &&
            WaitForSettledChild(10))
            OnlyTheCurrentGroupLooksPressed();
    });
    EXPECT_EQ(code, 0) << "exit code";
}

} // namespace
} // namespace road
