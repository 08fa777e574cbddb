// The series' next-action rule over the real catalogue, one row per numbered
// family (and the names that belong to none), and the learning's prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/ActionCatalogue.h"
#include "map/ActionSeries.h"
#include "map/MidiMapEntry.h"

namespace
{
// Both lists filled on construction, so each test works on its own fresh copy. Buttons and faders
// stay separate because a series is looked up within one list.
struct Catalogue
{
    wxArrayString buttons;
    wxArrayString faders;
    Catalogue() { FillActionCatalogue(buttons, faders); }
};

std::vector<std::string> Utf8(const std::vector<wxString>& names)
{
    std::vector<std::string> out;
    for (const wxString& n : names)
        out.push_back(n.utf8_string());
    return out;
}

// One starting name and the series expected from it. A start in the middle of a family counts from
// there: "BUTTON_GO 9" has length 22, which is 9 to 30 inclusive.
struct FamilyCase
{
    // Picks the list to search: faders when true, buttons otherwise.
    bool fader;
    const char* first;
    size_t length;      // names from `first` to the family's end
    const char* second; // "" for none
    const char* last;
};

// Checks SeriesFrom and NextSeriesAction against each other, so the whole series and the single
// step cannot drift apart. The rows cover plain numbers, zero-padded ones, and executor names,
// where the page belongs to the family and just the last number counts up.
TEST(ActionSeries, EveryNumberedFamilyWalksInCatalogueOrderToItsEnd)
{
    const Catalogue c;
    const FamilyCase cases[] = {
        {false, "BUTTON_SELECT 1", 30, "BUTTON_SELECT 2", "BUTTON_SELECT 30"},
        {false, "BUTTON_GO 1", 30, "BUTTON_GO 2", "BUTTON_GO 30"},
        {false, "BUTTON_GO 9", 22, "BUTTON_GO 10", "BUTTON_GO 30"},
        {false, "BUTTON_FLASH 1", 30, "BUTTON_FLASH 2", "BUTTON_FLASH 30"},
        {false, "BUTTON_REL 1", 30, "BUTTON_REL 2", "BUTTON_REL 30"},
        {false, "BUTTON_PREV 1", 30, "BUTTON_PREV 2", "BUTTON_PREV 30"},
        {false, "BUTTON_NEXT 1", 30, "BUTTON_NEXT 2", "BUTTON_NEXT 30"},
        {false, "BUTTON_PAUSE 30", 1, "", "BUTTON_PAUSE 30"},
        // The line names lie one page apart in the catalogue.
        {false, "BUTTON_EXECUTOR_LINE_01", 16, "BUTTON_EXECUTOR_LINE_02", "BUTTON_EXECUTOR_LINE_16"},
        // One page's executors, not the next page's.
        {false, "BUTTON_EXECUTOR_03_01", 6, "BUTTON_EXECUTOR_03_02", "BUTTON_EXECUTOR_03_06"},
        {false, "BUTTON_EXECUTOR_16_05", 2, "BUTTON_EXECUTOR_16_06", "BUTTON_EXECUTOR_16_06"},
        {false, "BUTTON_EXECUTOR_01_06", 1, "", "BUTTON_EXECUTOR_01_06"},
        {true, "FADER_PLAYBACK_1", 30, "FADER_PLAYBACK_2", "FADER_PLAYBACK_30"},
        // No number: a series of one.
        {true, "FADER_MASTER", 1, "", "FADER_MASTER"},
        {false, "BUTTON_GOMASTER", 1, "", "BUTTON_GOMASTER"},
        {false, "EXECUTOR_PAGE_UP", 1, "", "EXECUTOR_PAGE_UP"},
    };
    for (const FamilyCase& t : cases)
    {
        SCOPED_TRACE(t.first);
        const wxArrayString& names = t.fader ? c.faders : c.buttons;
        const std::vector<wxString> series = SeriesFrom(names, t.first);
        // Has to stop the row on a mismatch: front() and back() need at least one member, and a
        // name without a number still gives a series of one.
        ASSERT_EQ(series.size(), t.length);
        EXPECT_EQ(series.front(), t.first);
        EXPECT_EQ(series.back(), t.last);
        // An empty string stands for "no next action", as in the rows of length 1.
        EXPECT_EQ(NextSeriesAction(names, t.first), t.second);
        // Each member is the next one's predecessor: the walk never skips.
        for (size_t i = 0; i + 1 < series.size(); ++i)
            EXPECT_EQ(NextSeriesAction(names, series[i]), series[i + 1]);
        // The last member has no successor; the walk ends there and does not wrap around or run on
        // into the next family, as from BUTTON_EXECUTOR_01_06 to page 2.
        EXPECT_EQ(NextSeriesAction(names, series.back()), "");
    }
}

// The order is numeric, with 2 after 1 and 10 after 9, not the text order that would put 10 right
// after 1.
TEST(ActionSeries, TenGoActionsAreGoOneToTen)
{
    const Catalogue c;
    std::vector<wxString> series = SeriesFrom(c.buttons, "BUTTON_GO 1");
    // Cuts the series of 30 down to ten. Were it shorter than ten, resize would fill up with empty
    // strings and the comparison would fail.
    series.resize(10);
    EXPECT_EQ(Utf8(series),
              (std::vector<std::string>{"BUTTON_GO 1", "BUTTON_GO 2", "BUTTON_GO 3", "BUTTON_GO 4", "BUTTON_GO 5",
                                        "BUTTON_GO 6", "BUTTON_GO 7", "BUTTON_GO 8", "BUTTON_GO 9", "BUTTON_GO 10"}));
}

// A name missing from the list gives an empty series, unlike a listed name without a number, which
// gives itself. The name has to be in the very list passed in: BUTTON_GO 1 exists, but not among
// the faders.
TEST(ActionSeries, NameNotInTheListGivesNoSeries)
{
    const Catalogue c;
    EXPECT_TRUE(SeriesFrom(c.faders, "BUTTON_GO 1").empty());
    EXPECT_TRUE(SeriesFrom(c.buttons, "BUTTON_GO 31").empty());
    EXPECT_EQ(NextSeriesAction(c.buttons, "BUTTON_GO 31"), "");
}

// Follows a learning from Start through Advance to its end. While it is active, Prompt names the
// current action; the series also shows its position, as in "1 of 2".
TEST(ActionSeries, PendingLearningWalksAndNamesTheCurrentAction)
{
    PendingLearning single;
    EXPECT_FALSE(single.Active());
    EXPECT_EQ(single.Prompt(), "");
    single.Start({"BUTTON_GO 3"}, BUTTON, false);
    EXPECT_EQ(single.Prompt(), "Move the control for BUTTON_GO 3 (Escape cancels)");
    // With no action left, Advance returns false and ends the learning by itself, so no Stop is
    // needed afterwards.
    EXPECT_FALSE(single.Advance());
    EXPECT_FALSE(single.Active());

    PendingLearning series;
    series.Start({"FADER_PLAYBACK_1", "FADER_PLAYBACK_2"}, FADER, true);
    EXPECT_EQ(series.Prompt(), "Move the control for FADER_PLAYBACK_1 (1 of 2, Escape cancels)");
    EXPECT_TRUE(series.Advance());
    EXPECT_EQ(series.Current(), "FADER_PLAYBACK_2");
    EXPECT_EQ(series.Prompt(), "Move the control for FADER_PLAYBACK_2 (2 of 2, Escape cancels)");
    // Stop ends the learning while an action is still current, without a further Advance.
    series.Stop();
    EXPECT_FALSE(series.Active());
}
} // namespace
