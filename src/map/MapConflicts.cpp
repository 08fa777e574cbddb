/*
 * Finds the entries that share a control or an action with another one, and words the result for
 * the user. FindConflicts compares one slot with the rest; FindAllConflicts gives the same answer
 * for the whole map by grouping, first neighbours on one control, then slots with one action. Both
 * return slot numbers, which hold only until the map is next sorted or edited, so ConflictText has
 * to be given the same unchanged map.
 */
#include "map/MapConflicts.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include <wx/translation.h>

#include "map/EntryText.h"

namespace
{
bool IsPlaceholder(const MidiMapEntry& e)
{
    // A learned encoder carries the button placeholder: it stands for no action either.
    return ((e.kind == BUTTON || e.kind == ENCODER) && e.action == DEFAULT_BUTTON_ACTION) ||
           (e.kind == FADER && e.action == MASTER_FADER_ACTION);
}

// Kind and mode do not count: a button entry and a fader entry on 0/38 are one control.
bool SameControl(const MidiMapEntry& a, const MidiMapEntry& b)
{
    return a.channel == b.channel && a.note == b.note;
}

bool SameAction(const MidiMapEntry& a, const MidiMapEntry& b)
{
    // Testing `a` alone for the placeholder is enough, since `b` has the same kind and action by
    // then. Two entries of one control never count here, so a pair is listed as sameControl or
    // sameAction, not both.
    return a.kind == b.kind && a.action == b.action && !IsPlaceholder(a) && !SameControl(a, b);
}
} // namespace

EntryConflicts FindConflicts(const MidiMap& map, int32_t index)
{
    EntryConflicts conflicts;
    const int32_t count = map.Count();
    if (index < 0 || index >= count)
        return conflicts;
    const MidiMapEntry& entry = map[index];
    for (int32_t i = 0; i < count; ++i)
    {
        if (i == index)
            continue;
        if (SameControl(entry, map[i]))
            conflicts.sameControl.push_back(i);
        else if (SameAction(entry, map[i]))
            conflicts.sameAction.push_back(i);
    }
    return conflicts;
}

std::vector<EntryConflicts> FindAllConflicts(const MidiMap& map)
{
    const int32_t count = map.Count();
    std::vector<EntryConflicts> all(static_cast<size_t>(count));
    // The map is sorted by channel and number: one control's entries are
    // neighbours.
    for (int32_t first = 0; first < count;)
    {
        // `end` stops one past the control's last entry: with slots 4, 5 and 6 on 0/38, first is 4
        // and end is 7, and each of the three lists the other two.
        int32_t end = first + 1;
        while (end < count && SameControl(map[first], map[end]))
            ++end;
        for (int32_t i = first; i < end; ++i)
            for (int32_t j = first; j < end; ++j)
                if (i != j)
                    all[static_cast<size_t>(i)].sameControl.push_back(j);
        first = end;
    }
    // Actions by name: a full map would take a quarter million comparisons
    // otherwise, at every learned entry.
    std::unordered_map<std::wstring, std::vector<int32_t>> byAction;
    // The kind goes in front of the name, so a button and a fader with equal action names land in
    // different groups, as SameAction demands.
    for (int32_t i = 0; i < count; ++i)
        if (!IsPlaceholder(map[i]))
            byAction[wxString::Format("%d:", static_cast<int>(map[i].kind)).ToStdWstring() +
                     map[i].action.ToStdWstring()]
                .push_back(i);
    for (const auto& [key, slots] : byAction)
    {
        if (slots.size() < 2)
            continue;
        // The control test also drops i == j, and entries of one control that share the action,
        // which the first pass has listed already.
        for (const int32_t i : slots)
            for (const int32_t j : slots)
                if (!SameControl(map[i], map[j]))
                    all[static_cast<size_t>(i)].sameAction.push_back(j);
    }
    for (EntryConflicts& c : all)
        std::sort(c.sameAction.begin(), c.sameAction.end());
    return all;
}

// `index` must be a slot in use: it is read before the conflicts are looked at.
wxString ConflictText(const MidiMap& map, int32_t index, const EntryConflicts& conflicts)
{
    wxString text;
    const auto add = [&text](const wxString& part)
    {
        if (!text.empty())
            text << "; ";
        text << part;
    };
    const MidiMapEntry& entry = map[index];
    for (const int32_t i : conflicts.sameControl)
    {
        const MidiMapEntry& other = map[i];
        const wxString key = KeyText(other.channel, other.note);
        // Within one kind the kind text would not tell the two entries apart, so the mode word is
        // added.
        if (other.kind == entry.kind)
            add(wxString::Format(_("%s also has a %s entry (%s)"), key, KindText(other.kind),
                                 wxGetTranslation(ModeWord(other.kind, other.mode))));
        else
            add(wxString::Format(_("%s also has a %s entry"), key, KindText(other.kind)));
    }
    if (!conflicts.sameAction.empty())
    {
        wxString keys;
        wxString last;
        // Slots on 0/38, 0/38 and 0/41 read "0/38, 0/41". Comparing with the last key alone is
        // enough because the slots come in map order.
        for (const int32_t i : conflicts.sameAction)
        {
            // One control's entries are neighbours: each key once.
            const wxString key = KeyText(map[i].channel, map[i].note);
            if (key == last)
                continue;
            if (!keys.empty())
                keys << ", ";
            keys << key;
            last = key;
        }
        add(wxString::Format(_("%s is also on %s"), entry.action, keys));
    }
    return text;
}
