// A map's entries as rows that compare and print: the one row type of every
// test layer (core, GUI and the map file tests). The action is UTF-8 so
// failures print readably.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "map/MidiMap.h"

// One entry as the user sees it.
struct Row
{
    int32_t kind;
    int32_t channel;
    int32_t note;
    int32_t mode;
    std::string action;
    int32_t playbackNumber = 0;
    bool upOnly = false;

    // The order the map keeps its entries in.
    auto Key() const { return std::tie(channel, note, mode); }
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& r, std::ostream* os)
    {
        *os << "{kind " << r.kind << ", ch " << r.channel << ", note " << r.note << ", mode " << r.mode << ", \""
            << r.action << "\", pb " << r.playbackNumber << ", up " << r.upOnly << "}";
    }
};

inline Row RowOf(const MidiMapEntry& e)
{
    return Row{e.kind, e.channel, e.note, e.mode, e.action.utf8_string(), e.playbackNumber, e.upOnly};
}

inline std::vector<Row> Rows(const MidiMap& map)
{
    std::vector<Row> rows;
    for (int32_t i = 0; i < map.Count(); ++i)
        rows.push_back(RowOf(map[i]));
    return rows;
}

// Puts the rows into the map's free slots as a loader would, then sorts. A
// map without room fails the test at hand rather than the whole binary.
inline void AddRows(MidiMap& map, const std::vector<Row>& rows)
{
    for (const Row& r : rows)
    {
        const int32_t slot = map.FirstFreeSlot();
        if (slot < 0 || slot >= MidiMap::SIZE)
        {
            ADD_FAILURE() << "no free slot for the row " << testing::PrintToString(r) << " (FirstFreeSlot() gave "
                          << slot << ")";
            break;
        }
        MidiMapEntry& e = map[slot];
        e.kind = r.kind;
        e.channel = r.channel;
        e.note = r.note;
        e.mode = r.mode;
        e.action = wxString::FromUTF8(r.action);
        e.playbackNumber = r.playbackNumber;
        e.upOnly = r.upOnly;
        e.inUse = true;
    }
    map.SortMap();
}

