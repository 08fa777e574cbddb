#include "map/MidiMap.h"

#include <utility>

namespace
{
bool KeyLess(const MidiMapEntry& a, const MidiMapEntry& b)
{
    if (a.channel != b.channel)
        return a.channel < b.channel;
    if (a.note != b.note)
        return a.note < b.note;
    return a.mode < b.mode;
}
} // namespace

void MidiMap::ResetMap()
{
    for (auto& entry : m_entries)
        entry.Reset();
}

// A selection sort on purpose: with a strict comparison the lowest index wins
// among equal keys, which keeps the order of duplicate keys from a loaded file
// the same on every re-sort.
//
// Slots behind the last one in use are free, and the sort skips free slots,
// so it need not walk them: the result is the same permutation as the walk
// over all 500 slots, at a cost that follows the number of entries instead of
// the table size (every learned entry and every delete re-sorts).
void MidiMap::SortMap()
{
    int32_t last = SIZE - 1;
    while (last >= 0 && !(*this)[last].inUse)
        --last;
    for (int32_t i = 0; i < last; ++i)
    {
        int32_t m = i;
        for (int32_t j = i + 1; j <= last; ++j)
        {
            if (!(*this)[j].inUse)
                continue;
            if (!(*this)[m].inUse || KeyLess((*this)[j], (*this)[m]))
                m = j;
        }
        if (m != i)
        {
            // A free slot i and the last entry swapped: the last in use moves down.
            std::swap((*this)[i], (*this)[m]);
            while (last > i && !(*this)[last].inUse)
                --last;
        }
    }
}

int32_t MidiMap::FindEntry(int32_t channel, int32_t note, int32_t mode) const
{
    for (int32_t i = 0; i < SIZE && (*this)[i].inUse; ++i)
    {
        const MidiMapEntry& e = (*this)[i];
        if (e.channel > channel)
            break;
        if (e.channel < channel)
            continue;
        if (e.note > note)
            break;
        if (e.note < note)
            continue;
        if (e.mode == mode)
            return i;
        if (e.mode > mode)
            break;
    }
    return -1;
}

int32_t MidiMap::FirstFreeSlot() const
{
    for (int32_t i = 0; i < SIZE; ++i)
        if (!(*this)[i].inUse)
            return i;
    return -1;
}

int32_t MidiMap::AddLearnedEntry(int32_t channel, int32_t note, int32_t mode)
{
    const int32_t i = FirstFreeSlot();
    if (i < 0)
        return -1;
    MidiMapEntry& e = (*this)[i];
    e.channel = channel;
    e.note = note;
    e.mode = mode;
    if (mode == FaderValue)
    {
        e.kind = FADER;
        e.action = MASTER_FADER_ACTION;
    }
    else
    {
        e.kind = BUTTON;
        e.action = DEFAULT_BUTTON_ACTION;
    }
    e.inUse = true;
    SortMap();
    return FindEntry(channel, note, mode);
}

int32_t MidiMap::Count() const
{
    int32_t n = 0;
    while (n < SIZE && (*this)[n].inUse)
        ++n;
    return n;
}
