#include <gtest/gtest.h>

#include "map/ActionCatalogue.h"

TEST(ActionCatalogue, CountsAndNamesAtTheIndicesThatMatter)
{
    wxArrayString buttons;
    wxArrayString faders;
    FillActionCatalogue(buttons, faders);

    ASSERT_EQ(buttons.size(), 353u);
    ASSERT_EQ(faders.size(), 31u);

    const std::pair<size_t, const char*> buttonCases[] = {
        {0, "BUTTON_PAGEDOWN"},        {2, "BUTTON_DBO"},           {15, "BUTTON_FIXTUREGROUP"},
        {29, "EXECUTOR_PAGE_UP"},      {30, "EXECUTOR_PAGE_DOWN"},  {31, "BUTTON_SELECT 1"},
        {60, "BUTTON_SELECT 30"},      {67, "BUTTON_GO 7"},         {240, "BUTTON_PAUSE 30"},
        {241, "BUTTON_EXECUTOR_LINE_01"}, {242, "BUTTON_EXECUTOR_01_01"}, {247, "BUTTON_EXECUTOR_01_06"},
        {248, "BUTTON_EXECUTOR_LINE_02"}, {260, "BUTTON_EXECUTOR_03_05"}, {352, "BUTTON_EXECUTOR_16_06"},
    };
    for (const auto& [index, name] : buttonCases)
        EXPECT_EQ(buttons[index], name) << index;

    EXPECT_EQ(faders[0], "FADER_MASTER");
    EXPECT_EQ(faders[1], "FADER_PLAYBACK_1");
    EXPECT_EQ(faders[30], "FADER_PLAYBACK_30");
}
