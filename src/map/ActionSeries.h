// Learning with the action chosen first: which actions a series walks
// through, and the state of a learning that waits for the user's next
// gesture. GUI-free (wxBase strings), so every family of the catalogue can
// be checked without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// A numbered family is every catalogue name that differs from another only in
// its last number: "BUTTON_GO 1".."BUTTON_GO 30", "FADER_PLAYBACK_1"..,
// "BUTTON_EXECUTOR_LINE_01".., and one page's executors
// "BUTTON_EXECUTOR_03_01".."BUTTON_EXECUTOR_03_06" (their last number is the
// column). The names of `first`'s family from `first` to the family's end, in
// the catalogue's own order: a series can take no more. Just `first` for a
// name without a number; empty when `names` does not hold `first`.
std::vector<wxString> SeriesFrom(const wxArrayString& names, const wxString& first);

// The action after `action` in its family, or empty at the family's end (and
// for a name without a number).
wxString NextSeriesAction(const wxArrayString& names, const wxString& action);

// One "Learn for action…" (a series of one) or "Learn a series…": the
// actions still to give, the current one first.
class PendingLearning
{
public:
    // `kind` is the map kind (BUTTON or FADER) the actions are for.
    void Start(std::vector<wxString> actions, int32_t kind, bool series);
    void Stop()
    {
        m_actions.clear();
        m_next = 0;
    }
    bool Active() const { return m_next < m_actions.size(); }
    bool IsSeries() const { return m_series; }
    int32_t Kind() const { return m_kind; }
    const wxString& Current() const { return m_actions[m_next]; }
    // The current action was given: the next one becomes current; false when
    // the learning has ended with it.
    bool Advance();
    // "Move the control for BUTTON_GO 3 (Escape cancels)"; a series says how
    // far it has come: "(3 of 10, Escape cancels)". Empty when not active.
    wxString Prompt() const;

private:
    std::vector<wxString> m_actions;
    size_t m_next = 0;
    int32_t m_kind = 0;
    bool m_series = false;
};
