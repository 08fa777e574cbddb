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

#include "map/MapEditor.h"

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

// The action the next "Learn for action…" proposes after `lastGiven`: the
// first one after it in its family that no entry of `map` has yet, else the
// one after it, else `lastGiven` itself.
wxString NextFreeAction(const wxArrayString& names, const MidiMap& map, const wxString& lastGiven);

// One "Learn for action…" (a series of one) or "Learn a series…": the
// actions still to give, the current one first, and the controls given one.
class PendingLearning
{
public:
    // An action given to a control, with the document's states around the
    // step, so that an undo of it gives the action back.
    struct Given
    {
        int32_t channel = 0;
        int32_t note = 0;
        int32_t mode = 0;
        wxString action;
        uint64_t stateBefore = 0;
        uint64_t stateAfter = 0;
    };

    // `kind` is the map kind (BUTTON or FADER) the actions are for. A new
    // start begins at the first action, however the last one ended.
    void Start(std::vector<wxString> actions, int32_t kind, bool series);
    void Stop()
    {
        m_actions.clear();
        m_given.clear();
        m_undone.clear();
        m_next = 0;
    }
    bool Active() const { return m_next < m_actions.size(); }
    bool IsSeries() const { return m_series; }
    int32_t Kind() const { return m_kind; }
    const wxString& Current() const { return m_actions[m_next]; }
    // The current action was given: the next one becomes current; false when
    // the learning has ended with it.
    bool Advance();
    // The current action was given to a control in a step from state
    // `before` to `after`: recorded, then Advance.
    bool GiveCurrent(int32_t channel, int32_t note, int32_t mode, uint64_t before, uint64_t after);
    // The control's action of this learning, if one was given to it.
    const Given* GivenTo(int32_t channel, int32_t note, int32_t mode) const;
    // An undo brought the document to state `now`: when it took back the
    // step that gave the last action, that action is current again (a
    // series ended by it waits again). True when one came back.
    bool Undone(uint64_t now);
    // A redo brought the document to state `now`: when it made again the
    // step whose action the last undo gave back, that action is given again
    // and the learning steps on (ending with the series' last action). True
    // when it stepped.
    bool Redone(uint64_t now);
    // "Move the control for BUTTON_GO 3 (Escape cancels)"; a series says how
    // far it has come: "(3 of 10, Escape cancels)". Empty when not active.
    wxString Prompt() const;

private:
    std::vector<wxString> m_actions;
    std::vector<Given> m_given;
    std::vector<Given> m_undone; // given back by undos, the latest last: what redos give again
    size_t m_next = 0;
    int32_t m_kind = 0;
    bool m_series = false;
};

// What a gesture did while learning for an action: the editing layer's
// result, the mode learned, the action given (or the one the control had in
// this learning already) and the words for the status bar when nothing was.
struct PendingLearnResult
{
    LearnResult result;
    int32_t mode = 0;
    wxString action;
    bool alreadyGiven = false; // a control that took an action in this series: selected, nothing taken
    wxString text;             // for WrongKind and alreadyGiven
};

// A gesture while `pending` is active: a pad with velocity (`velocityPad`)
// counts as a button when the action is a button's; a control given an
// action in this series only gets its entry selected; otherwise the entry
// gets the current action and the series steps on.
PendingLearnResult LearnForPending(MapEditor& editor, PendingLearning& pending, int32_t channel, int32_t note,
                                   int32_t mode, bool velocityPad);
