// Keeps the recovery copy in step with the editing layer: written while the
// map has unsaved entries, removed when it has none, and a map with unsaved
// changes that New, a load or a restored copy replaced is kept as a copy of
// its own first, so there is no moment without either on the disk.
#pragma once

#include <cstddef>

#include <wx/string.h>

#include "map/MapEditor.h"

class RecoveryStore;
struct MapChange;

class RecoveryKeeper
{
public:
    // Subscribes to the editor until the keeper goes; the store must
    // outlive the keeper.
    RecoveryKeeper(MapEditor& editor, RecoveryStore& store);
    ~RecoveryKeeper();
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // What became of the last replaced map with unsaved changes, for the
    // status bar; empty when none was replaced since the last call.
    wxString TakeReplacedNote();

private:
    void OnChange(const MapChange& change);

    MapEditor& m_editor;
    RecoveryStore& m_store;
    MapEditor::Subscription m_subscription; // last: ends before the rest goes
    wxString m_replacedNote;
};
