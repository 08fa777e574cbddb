// The control map: 500 slots held by value. The slots in use are always
// 0..n-1, sorted by (channel, note, mode); the list grid relies on that.
#pragma once

#include <array>
#include <cstdint>

#include "map/MidiMapEntry.h"

// The kind of entry a detection mode makes: a fader for the fader value,
// an encoder for the encoder value (only ever asked for by the user), a
// button for the rest.
int32_t LearnedKind(int32_t mode);

class MidiMap
{
public:
    static constexpr int32_t SIZE = 500;

    MidiMap() = default;

    void ResetMap();
    void SortMap();
    int32_t FindEntry(int32_t channel, int32_t note, int32_t mode) const;
    int32_t FirstFreeSlot() const;
    int32_t AddLearnedEntry(int32_t channel, int32_t note, int32_t mode);

    // Number of slots in use (they are 0..Count()-1).
    int32_t Count() const;
    // `index` is a slot of the map and holds an entry.
    bool HoldsEntry(int32_t index) const { return index >= 0 && index < SIZE && (*this)[index].inUse; }
    // The same entries in the same order (free slots are always reset).
    bool SameEntries(const MidiMap& other) const;

    MidiMapEntry& operator[](int32_t index) { return m_entries[static_cast<size_t>(index)]; }
    const MidiMapEntry& operator[](int32_t index) const { return m_entries[static_cast<size_t>(index)]; }

private:
    std::array<MidiMapEntry, SIZE> m_entries{};
};
