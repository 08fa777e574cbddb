#include <gtest/gtest.h>
#include <algorithm>
#include <random>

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

// Only the names that can be the widest are measured: whatever the kerning
// does within the slack, the widest name on screen is among them.
TEST(ActionCatalogue, TheWidestNameIsAmongThePossiblyWidest)
{
    const auto charWidth = [](wxUniChar c) { return c == 'W' ? 10 : c == 'I' ? 3 : 6; };
    const std::vector<wxString> three = {"IIIIIIII", "WWW", "ABC"}; // sums 24, 30, 18
    EXPECT_EQ(PossiblyWidestNames(three, charWidth, 0.1), (std::vector<size_t>{1}));
    EXPECT_EQ(PossiblyWidestNames(three, charWidth, 0.3), (std::vector<size_t>{1, 0, 2}));
    EXPECT_TRUE(PossiblyWidestNames({}, charWidth, 0.1).empty());

    wxArrayString buttons, faders;
    FillActionCatalogue(buttons, faders);
    std::vector<wxString> names(buttons.begin(), buttons.end());
    names.insert(names.end(), faders.begin(), faders.end());
    std::mt19937 random(7);
    std::uniform_real_distribution<double> kerning(0.95, 1.05);
    for (int round = 0; round < 200; ++round)
    {
        // A measured width: the sum, up to a twentieth narrower or wider.
        size_t widest = 0;
        double widestWidth = -1;
        for (size_t i = 0; i < names.size(); ++i)
        {
            double sum = 0;
            for (const wxUniChar c : names[i])
                sum += charWidth(c);
            if (const double width = sum * kerning(random); width > widestWidth)
            {
                widestWidth = width;
                widest = i;
            }
        }
        const std::vector<size_t> candidates = PossiblyWidestNames(names, charWidth, 0.05);
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), widest), candidates.end())
            << names[widest].utf8_string() << " in round " << round;
        EXPECT_LT(candidates.size(), names.size()) << "some names need no measuring";
    }
}
