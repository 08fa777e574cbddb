// The load sequence of a map file, the one the editor, the file tests and
// the fuzzer share: parse, read into an emptied map, sort. GUI-free (wxBase
// strings, pugixml).
#pragma once

#include <cstdint>

#include <pugixml.hpp>
#include <wx/string.h>

#include "map/MidiMap.h"

class MapEditor;

struct MapLoadResult
{
    bool parsed = false;     // false: the file did not parse and the map is untouched
    int32_t inFile = 0;      // entry elements the reader visits (buttons, faders, encoders)
    int32_t dropped = 0;     // those beyond the 500th, which find no free slot
    wxString problem;        // why it did not parse, in plain words
};

// Empties the map, reads the document's entries into it and sorts it.
MapLoadResult ReadMapInto(const pugi::xml_document& document, MidiMap& map);

// Parses the file; on success replaces the map as ReadMapInto does, on
// failure leaves the map as it was.
MapLoadResult LoadMapFile(const wxString& path, MidiMap& map);

// Loads the file into the editing layer: a map that parses replaces the
// editor's map and becomes its saved point; one that does not changes
// nothing (result.parsed false).
MapLoadResult LoadMapFileInto(const wxString& path, MapEditor& editor);
