/*
 * Groups action names that differ only in their trailing number, and leads the user through a list
 * of actions, one control for each. SeriesFrom supplies the candidates for both "next" lookups. A
 * run begins with PendingLearning::Start; LearnForPending then has the editor learn each gesture
 * and records it together with the editor's state ids before and after. Undone and Redone compare
 * those ids with the editor's current one, so the waiting action follows the editor's history.
 */
#include "map/ActionSeries.h"

#include <utility>

#include <wx/translation.h>

#include "map/EntryText.h"

namespace
{
// The name without its trailing digits, and whether it had any.
bool SplitTrailingNumber(const wxString& name, wxString& stem)
{
    // "BUTTON_GO 7" leaves the stem "BUTTON_GO ", space included; a name without digits returns
    // false and leaves `stem` untouched.
    size_t end = name.length();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    if (end == name.length())
        return false;
    stem = name.substr(0, end);
    return true;
}
} // namespace

// The result starts with `first` itself, so callers find the next name at index 1. It is empty
// when the catalogue lacks `first`, and holds `first` alone when that has no number.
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
        // Only the last run of digits is cut: "BUTTON_EXECUTOR_01_02" keeps the stem
        // "BUTTON_EXECUTOR_01_", so its series stays within page 01.
        wxString otherStem;
        if (SplitTrailingNumber(names[i], otherStem) && otherStem == stem)
            series.push_back(names[i]);
    }
    return series;
}

// Empty at the end of a series, as after "BUTTON_GO 30", and for a name that is unknown or has no
// number.
wxString NextSeriesAction(const wxArrayString& names, const wxString& action)
{
    const std::vector<wxString> series = SeriesFrom(names, action);
    return series.size() >= 2 ? series[1] : wxString();
}

// Looks forward only: after "BUTTON_GO 7", with 8 and 9 in the map, it gives "BUTTON_GO 10".
wxString NextFreeAction(const wxArrayString& names, const MidiMap& map, const wxString& lastGiven)
{
    const std::vector<wxString> series = SeriesFrom(names, lastGiven);
    const int32_t count = map.Count();
    for (size_t i = 1; i < series.size(); ++i)
    {
        bool taken = false;
        for (int32_t e = 0; e < count && !taken; ++e)
            taken = map[e].action == series[i];
        if (!taken)
            return series[i];
    }
    // With every later name taken, the direct successor is given again; with no successor,
    // `lastGiven` is repeated.
    return series.size() >= 2 ? series[1] : lastGiven;
}

void PendingLearning::Start(std::vector<wxString> actions, int32_t kind, bool series)
{
    m_actions = std::move(actions);
    m_given.clear();
    m_undone.clear();
    m_next = 0;
    m_kind = kind;
    m_series = series;
}

bool PendingLearning::Advance()
{
    if (Active())
        ++m_next;
    return Active();
}

wxString PendingLearning::Prompt() const
{
    if (!Active())
        return wxEmptyString;
    // The position counts from zero inside: m_next 2 of 5 actions shows as "3 of 5".
    if (m_series)
        return wxString::Format(_("Move the control for %s (%d of %d, Escape cancels)"), Current(),
                                static_cast<int>(m_next + 1), static_cast<int>(m_actions.size()));
    return wxString::Format(_("Move the control for %s (Escape cancels)"), Current());
}

// Current() has to be recorded before Advance moves on. False also comes back after the last
// action was given, when nothing waits any more.
bool PendingLearning::GiveCurrent(int32_t channel, int32_t note, int32_t mode, uint64_t before, uint64_t after)
{
    if (!Active())
        return false;
    m_given.push_back(Given{channel, note, mode, Current(), before, after});
    // A new step leaves nothing to redo.
    m_undone.clear();
    return Advance();
}

// The pointer leads into m_given and holds only until that list changes.
const PendingLearning::Given* PendingLearning::GivenTo(int32_t channel, int32_t note, int32_t mode) const
{
    for (const Given& given : m_given)
        if (given.channel == channel && given.note == note && given.mode == mode)
            return &given;
    return nullptr;
}

bool PendingLearning::Undone(uint64_t now)
{
    // Only the undo of the step that gave the last action gives it back; a
    // series that ended with that action waits for it again.
    if (m_given.empty() || m_next == 0)
        return false;
    const Given& last = m_given.back();
    // A step from state 4 to 5 is taken back when the editor is at 4 again. A step that left the
    // state id unchanged has nothing to undo.
    if (last.stateBefore != now || last.stateAfter == last.stateBefore)
        return false;
    // `last` refers into m_given, so it is copied before the pop.
    m_undone.push_back(last);
    m_given.pop_back();
    --m_next;
    return true;
}

bool PendingLearning::Redone(uint64_t now)
{
    if (m_undone.empty() || !Active())
        return false;
    const Given& again = m_undone.back();
    // The redone step must have given the very action now waiting, or the position would no longer
    // fit the list.
    if (again.stateAfter != now || again.action != Current())
        return false;
    m_given.push_back(again);
    m_undone.pop_back();
    ++m_next;
    return true;
}

namespace
{
// One whole sentence for each pair of kinds, so that a language can give the
// kinds their own articles and cases.
wxString WrongKindText(int32_t actionKind, int32_t gestureKind)
{
    // Each text keeps one %s, which the caller fills with the action's name.
    if (actionKind == BUTTON && gestureKind == FADER)
        return _("not learned: %s is a button action, and this is a fader");
    if (actionKind == BUTTON && gestureKind == ENCODER)
        return _("not learned: %s is a button action, and this is a encoder");
    if (actionKind == FADER && gestureKind == BUTTON)
        return _("not learned: %s is a fader action, and this is a button");
    if (actionKind == FADER && gestureKind == ENCODER)
        return _("not learned: %s is a fader action, and this is a encoder");
    if (actionKind == ENCODER && gestureKind == BUTTON)
        return _("not learned: %s is a encoder action, and this is a button");
    if (actionKind == ENCODER && gestureKind == FADER)
        return _("not learned: %s is a encoder action, and this is a fader");
    // A kind the format has not; the English words of the kinds say it.
    return wxString::Format("not learned: %%s is a %s action, and this is a %s", KindText(actionKind).Lower(),
                            KindText(gestureKind).Lower());
}
} // namespace

PendingLearnResult LearnForPending(MapEditor& editor, PendingLearning& pending, int32_t channel, int32_t note,
                                   int32_t mode, bool velocityPad)
{
    PendingLearnResult out;
    const int32_t kind = pending.Kind();
    // The user who chose a button action for a pad with velocity has said
    // what it is.
    if (kind == BUTTON && mode == FaderValue && velocityPad)
        mode = PressRelease;
    // From here on the adjusted mode counts, for lookup, learning and record alike, so the same
    // pad is recognised when it is touched again.
    out.mode = mode;
    if (const PendingLearning::Given* given = pending.GivenTo(channel, note, mode))
    {
        const int32_t index = editor.Map().FindEntry(channel, note, mode);
        // When the entry has left the map since, the control is learned like a new one.
        if (index >= 0)
        {
            editor.Select(index);
            out.result.outcome = LearnOutcome::Selected;
            out.result.index = index;
            out.alreadyGiven = true;
            out.action = given->action;
            out.text = wxString::Format(_("%s already has %s; the series waits for another control"),
                                        KeyText(channel, note), given->action);
            return out;
        }
    }
    const wxString action = pending.Current();
    // Taken before the editor learns, since Undone later needs the id from before the step.
    const uint64_t before = editor.StateId();
    out.result = editor.LearnForAction(channel, note, mode, kind, action);
    if (out.result.outcome == LearnOutcome::WrongKind)
    {
        const int32_t found = editor.Map().FindEntry(channel, note, mode);
        // An entry already in the map decides the kind; otherwise the gesture's mode does.
        const int32_t gestureKind = found >= 0 ? editor.Map()[found].kind : LearnedKind(mode);
        out.text = wxString::Format(WrongKindText(kind, gestureKind), action);
    }
    // Without an action given, the same action keeps waiting for another control.
    if (!out.result.actionGiven)
        return out;
    out.action = action;
    pending.GiveCurrent(channel, note, mode, before, editor.StateId());
    return out;
}
