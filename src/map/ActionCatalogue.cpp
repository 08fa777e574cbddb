#include "map/ActionCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
// 20-character records: the longest name, BUTTON_FIXTUREGROUP, has 19.
constexpr char FIXED_BUTTON_NAMES[][20] = {
    "BUTTON_PAGEDOWN",   "BUTTON_PAGEUP",      "BUTTON_DBO",        "BUTTON_DEL",
    "BUTTON_COPY",       "BUTTON_FAN",         "BUTTON_MOVE",       "BUTTON_SET",
    "BUTTON_UPDT",       "BUTTON_EDIT",        "BUTTON_GOMASTER",   "BUTTON_PAUSEMASTER",
    "BUTTON_NEXTMASTER", "BUTTON_PREVMASTER",  "BUTTON_RELMASTER",  "BUTTON_FIXTUREGROUP",
    "BUTTON_NEXTHEAD",   "BUTTON_PREVHEAD",    "BUTTON_FIND",       "BUTTON_CLEAR",
    "BUTTON_REC",        "BUTTON_DIM",         "BUTTON_POS",        "BUTTON_COL",
    "BUTTON_ADVANCED",   "BUTTON_BEAM",        "BUTTON_GOBO",       "BUTTON_FX",
    "BUTTON_STOPALL",    "EXECUTOR_PAGE_UP",   "EXECUTOR_PAGE_DOWN",
};

constexpr char NUMBERED_BUTTON_PATTERNS[][20] = {
    "BUTTON_SELECT %d", "BUTTON_GO %d",   "BUTTON_FLASH %d", "BUTTON_REL %d",
    "BUTTON_PREV %d",   "BUTTON_NEXT %d", "BUTTON_PAUSE %d",
};

constexpr int NUMBERED_COUNT = 30;
constexpr int EXECUTOR_PAGES = 16;
constexpr int EXECUTOR_COLUMNS = 6;

// The catalogue is made at every start; the toolkit's own formatting takes
// a noticeable part of it for these plain ASCII names.
template <class... Args>
wxString Named(const char* pattern, Args... args)
{
    char name[32];
    std::snprintf(name, sizeof name, pattern, args...);
    return wxString::FromAscii(name);
}
} // namespace

void FillActionCatalogue(wxArrayString& buttonActions, wxArrayString& faderActions)
{
    for (const char* name : FIXED_BUTTON_NAMES)
        buttonActions.Add(name);

    for (const char* pattern : NUMBERED_BUTTON_PATTERNS)
        for (int n = 1; n <= NUMBERED_COUNT; ++n)
            buttonActions.Add(Named(pattern, n));

    for (int page = 1; page <= EXECUTOR_PAGES; ++page)
    {
        buttonActions.Add(Named("BUTTON_EXECUTOR_LINE_%02d", page));
        for (int column = 1; column <= EXECUTOR_COLUMNS; ++column)
            buttonActions.Add(Named("BUTTON_EXECUTOR_%02d_%02d", page, column));
    }

    faderActions.Add("FADER_MASTER");
    for (int n = 1; n <= NUMBERED_COUNT; ++n)
        faderActions.Add(Named("FADER_PLAYBACK_%d", n));
}

std::vector<size_t> PossiblyWidestNames(const std::vector<wxString>& names,
                                        const std::function<int(wxUniChar)>& charWidth, double slack)
{
    std::vector<std::pair<long, size_t>> sums;
    sums.reserve(names.size());
    long widest = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        long sum = 0;
        for (const wxUniChar c : names[i])
            sum += charWidth(c);
        sums.emplace_back(sum, i);
        widest = std::max(widest, sum);
    }
    // A name whose sum is more than `slack` below the widest sum cannot make
    // up the difference, even when its own measure comes out `slack` wider
    // and the widest's `slack` narrower.
    const double floor = static_cast<double>(widest) * (1.0 - slack) / (1.0 + slack);
    std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> candidates;
    for (const auto& [sum, index] : sums)
        if (static_cast<double>(sum) >= floor)
            candidates.push_back(index);
    return candidates;
}
