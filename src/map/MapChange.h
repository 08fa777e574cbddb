// What an editing operation changed, so that the views are updated once and
// only as far as needed, and so that whoever keeps something in step with the
// document (the recovery copy) hears of every change.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "file/FilePaths.h"
#include "map/MidiMap.h"

struct MapChange
{
    enum class Rows
    {
        None,     // the entries are as they were
        Whole,    // any number of rows changed, moved, came or went
        Inserted, // `row` is new; the rows after it moved down one
        Changed,  // `row` holds other values in the same place
        Removed,  // `row` went; the rows after it moved up one
    };
    Rows rows = Rows::None;
    int32_t row = -1;
    // The selection may have moved (it is shown again whatever it is).
    bool selection = false;
    // The file, the saved point or the history changed: title, status bar,
    // undo and redo, and the recovery copy follow.
    bool document = false;
    // New, a load or a restored copy replaced a map with unsaved changes:
    // that map and the file it came from, so it can be kept.
    std::shared_ptr<const MidiMap> replacedUnsaved;
    wxString replacedPath;
    FileKnowledge replacedKnown; // what the editor knew of that file

    bool Empty() const { return rows == Rows::None && !selection && !document && !replacedUnsaved; }

    // `later` happened after this one: the sum is what a view that saw
    // neither must redraw.
    void Merge(const MapChange& later)
    {
        if (later.rows != Rows::None)
        {
            if (rows == Rows::None)
            {
                rows = later.rows;
                row = later.row;
            }
            else if (rows != later.rows || row != later.row || rows == Rows::Inserted || rows == Rows::Removed)
            {
                // Two row changes: one place no longer says where both are.
                rows = Rows::Whole;
                row = -1;
            }
        }
        selection = selection || later.selection;
        document = document || later.document;
        if (later.replacedUnsaved)
        {
            replacedUnsaved = later.replacedUnsaved;
            replacedPath = later.replacedPath;
            replacedKnown = later.replacedKnown;
        }
    }
};
