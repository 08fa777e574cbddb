#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "map/ActionCatalogue.h"

namespace
{
// The names as written into map files, one per line, in catalogue order.
std::vector<std::string> ReadNames(const char* fixture)
{
    std::ifstream in(std::string(KEYLOOM_FIXTURES_DIR) + "/map/" + fixture);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        names.push_back(line);
    return names;
}

std::vector<std::string> Names(const wxArrayString& list)
{
    std::vector<std::string> names;
    for (const wxString& name : list)
        names.push_back(name.ToStdString());
    return names;
}
} // namespace

// The names end up in map files that a console reads, so one letter, one
// space or one position off is a fault: both lists are compared whole.
TEST(ActionCatalogue, BothListsHoldExactlyTheNamesInOrder)
{
    wxArrayString buttons;
    wxArrayString faders;
    FillActionCatalogue(buttons, faders);

    const std::vector<std::string> expectedButtons = ReadNames("button-actions.txt");
    const std::vector<std::string> expectedFaders = ReadNames("fader-actions.txt");
    ASSERT_EQ(expectedButtons.size(), 353u) << "fixture unreadable";
    ASSERT_EQ(expectedFaders.size(), 31u) << "fixture unreadable";

    EXPECT_EQ(Names(buttons), expectedButtons);
    EXPECT_EQ(Names(faders), expectedFaders);
}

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
