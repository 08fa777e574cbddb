#include "map/MidiMap.h"

#include <algorithm>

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

// Stable on purpose: a loaded file may hold duplicate keys, and they must keep
// their order on every re-sort, or the list would shuffle them each time an
// entry is learned or deleted. Slots in use move to the front in their order.
void MidiMap::SortMap()
{
    const auto used =
        std::stable_partition(m_entries.begin(), m_entries.end(), [](const MidiMapEntry& e) { return e.inUse; });
    std::stable_sort(m_entries.begin(), used, KeyLess);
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

int32_t LearnedKind(int32_t mode)
{
    switch (mode)
    {
    case FaderValue:
        return FADER;
    case EncoderValue:
        return ENCODER;
    default:
        return BUTTON;
    }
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
    e.kind = LearnedKind(mode);
    e.action = e.kind == FADER ? MASTER_FADER_ACTION : DEFAULT_BUTTON_ACTION;
    e.inUse = true;
    // The entries in use stand sorted at the front, so the new one only
    // moves into its place: sorting the whole table again at every learned
    // gesture costs the list's update more than drawing the row.
    const auto begin = m_entries.begin();
    const auto added = begin + i;
    if (std::is_sorted(begin, added, KeyLess) &&
        std::none_of(added + 1, m_entries.end(), [](const MidiMapEntry& entry) { return entry.inUse; }))
        std::rotate(std::upper_bound(begin, added, e, KeyLess), added, added + 1);
    else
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

bool MidiMap::SameEntries(const MidiMap& other) const
{
    const int32_t count = Count();
    if (count != other.Count())
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!((*this)[i] == other[i]))
            return false;
    return true;
}
