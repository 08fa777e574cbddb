// Controls mapped twice: a control (channel and number) with more than one
// entry, and an action given to more than one control. Shown, never refused:
// some desks map one control twice on purpose. GUI-free.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "map/MidiMap.h"

struct EntryConflicts
{
    std::vector<int32_t> sameControl; // other slots on this entry's channel and number
    std::vector<int32_t> sameAction;  // slots of other controls with this entry's kind and action

    bool Any() const { return !sameControl.empty() || !sameAction.empty(); }
};

// The conflicts of one slot in use (none for a free slot). The action
// learning gives a new entry until the user chooses one ("BUTTON_DBO",
// "FADER_MASTER") counts for no conflict: every fresh entry has it.
EntryConflicts FindConflicts(const MidiMap& map, int32_t index);

// The conflicts of every slot in use, index for index, in one pass.
std::vector<EntryConflicts> FindAllConflicts(const MidiMap& map);

// What a row's tooltip and a learning's outcome say about slot `index`:
// "0/38 also has a FADER entry", "0/38 also has a BUTTON entry (note value)"
// for one of the same kind, "BUTTON_GO 3 is also on 0/41", joined by "; ".
// Empty without conflicts.
wxString ConflictText(const MidiMap& map, int32_t index, const EntryConflicts& conflicts);
