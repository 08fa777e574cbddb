/*
 * Finds the actions that follow one another in a numbered family, and keeps the place in a list of
 * actions while the user gives them controls. Two names belong together when the text before their
 * trailing digits is equal. PendingLearning takes its list as given: m_next runs from 0 to the
 * list's length, and reaching that length is what ends the learning.
 */
#include "map/ActionSeries.h"

#include <utility>

namespace
{
// The name without its trailing digits, and whether it had any.
bool SplitTrailingNumber(const wxString& name, wxString& stem)
{
    size_t end = name.length();
    // The underscore stops the walk: "BUTTON_EXECUTOR_03_06" gives the stem "BUTTON_EXECUTOR_03_",
    // so page 4's names do not match it.
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    if (end == name.length())
        return false;
    stem = name.substr(0, end);
    return true;
}
} // namespace

std::vector<wxString> SeriesFrom(const wxArrayString& names, const wxString& first)
{
    std::vector<wxString> series;
    const int at = names.Index(first, true);
    if (at == wxNOT_FOUND)
        return series;
    series.push_back(first);
    wxString stem;
    if (!SplitTrailingNumber(first, stem))
        return series;
    // The family's members may lie apart in the catalogue (one line name per
    // executor page), so every later name is looked at.
    for (size_t i = static_cast<size_t>(at) + 1; i < names.GetCount(); ++i)
    {
        wxString otherStem;
        if (SplitTrailingNumber(names[i], otherStem) && otherStem == stem)
            series.push_back(names[i]);
    }
    return series;
}

wxString NextSeriesAction(const wxArrayString& names, const wxString& action)
{
    const std::vector<wxString> series = SeriesFrom(names, action);
    return series.size() >= 2 ? series[1] : wxString();
}

void PendingLearning::Start(std::vector<wxString> actions, int32_t kind, bool series)
{
    m_actions = std::move(actions);
    m_next = 0;
    m_kind = kind;
    m_series = series;
}

bool PendingLearning::Advance()
{
    // Once past the last action m_next stays put, so a further call returns false again.
    if (Active())
        ++m_next;
    return Active();
}

wxString PendingLearning::Prompt() const
{
    if (!Active())
        return wxEmptyString;
    if (m_series)
        return wxString::Format("Move the control for %s (%d of %d, Escape cancels)", Current(),
                                static_cast<int>(m_next + 1), static_cast<int>(m_actions.size()));
    return "Move the control for " + Current() + " (Escape cancels)";
}
