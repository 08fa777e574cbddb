/*
 * Filters the real action catalogue by typed text and checks which names remain. The typed text is
 * split into words at blanks and underscores, and a name stays when it contains each word
 * somewhere, in whatever case. FilterActions returns indices into the list it was given, so the
 * tests turn them back into names for comparison. The lists have to be filled by
 * FillActionCatalogue first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "map/ActionCatalogue.h"
#include "map/ActionFilter.h"

namespace
{
// Keeps the order of the indices, so a comparison also checks that matches come back in catalogue
// order. Indices must be valid for the list.
std::vector<std::string> Names(const wxArrayString& all, const std::vector<int32_t>& indices)
{
    std::vector<std::string> names;
    for (int32_t i : indices)
        names.push_back(all[size_t(i)].utf8_string());
    return names;
}
} // namespace

TEST(ActionFilter, MatchesEveryWordIgnoringCaseAndUnderscores)
{
    wxArrayString buttons, faders;
    FillActionCatalogue(buttons, faders);
    struct Case
    {
        const char* typed;
        std::vector<std::string> expected;
    } cases[] = {
        {"go 7", {"BUTTON_GO 7", "BUTTON_GO 17", "BUTTON_GO 27"}},
        {"GO  7 ", {"BUTTON_GO 7", "BUTTON_GO 17", "BUTTON_GO 27"}},
        {"7 go", {"BUTTON_GO 7", "BUTTON_GO 17", "BUTTON_GO 27"}}, // word order does not matter
        {"go_7", {"BUTTON_GO 7", "BUTTON_GO 17", "BUTTON_GO 27"}}, // underscore typed for the space
        {"pause master", {"BUTTON_PAUSEMASTER"}},
        {"page_up", {"BUTTON_PAGEUP", "EXECUTOR_PAGE_UP"}}, // two words, each found, not one phrase
        {"executor page", {"EXECUTOR_PAGE_UP", "EXECUTOR_PAGE_DOWN"}},
        {"exec line 1", {"BUTTON_EXECUTOR_LINE_01", "BUTTON_EXECUTOR_LINE_10", "BUTTON_EXECUTOR_LINE_11",
                         "BUTTON_EXECUTOR_LINE_12", "BUTTON_EXECUTOR_LINE_13", "BUTTON_EXECUTOR_LINE_14",
                         "BUTTON_EXECUTOR_LINE_15", "BUTTON_EXECUTOR_LINE_16"}},
        {"go 31", {}},
        {"xyz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(buttons, FilterActions(buttons, c.typed)), c.expected) << '"' << c.typed << '"';

    // "exec 03": page 3's line and six executors (and column 3 of the other pages, which hold "03" too).
    const std::vector<std::string> page3 = Names(buttons, FilterActions(buttons, "exec 03"));
    for (const char* name : {"BUTTON_EXECUTOR_LINE_03", "BUTTON_EXECUTOR_03_01", "BUTTON_EXECUTOR_03_06"})
        EXPECT_NE(std::find(page3.begin(), page3.end(), name), page3.end()) << name;
    // It contains "exec" but no "03", so one matching word is not enough.
    EXPECT_EQ(std::find(page3.begin(), page3.end(), "BUTTON_EXECUTOR_04_01"), page3.end());

    // Indices point into the full list: the dialog maps the choice back by them.
    EXPECT_EQ(FilterActions(faders, "playback 12"), std::vector<int32_t>{12});
}

// Text made of nothing but separators leaves no word to look for, so no name is ruled out.
TEST(ActionFilter, EmptyFilterKeepsEveryName)
{
    wxArrayString buttons, faders;
    FillActionCatalogue(buttons, faders);
    for (const char* typed : {"", " ", "_ _", "\t"})
    {
        const std::vector<int32_t> all = FilterActions(buttons, typed);
        // Stops the test on a wrong size, since front() and back() below need a list that is not
        // empty.
        ASSERT_EQ(all.size(), buttons.GetCount()) << '"' << typed << '"';
        EXPECT_EQ(all.front(), 0);
        EXPECT_EQ(all.back(), int32_t(buttons.GetCount()) - 1);
    }
}
