#include "file/MapLoading.h"

#include <cstring>
#include <memory>

#include "file/FilePaths.h"
#include "file/MapDocument.h"
#include "map/MapEditor.h"

namespace
{
// The same walk as ReadMapDocument, counting instead of storing, so the
// caller can tell the user how many entries did not fit.
int32_t CountEntryElements(const pugi::xml_document& document)
{
    static const char* const blocks[][2] = {{"BUTTONS", "BUTTON"}, {"FADERS", "FADER"}, {"ENCODERS", "ENCODER"}};
    int32_t count = 0;
    for (pugi::xml_node block = document.document_element().first_child(); block; block = block.next_sibling())
    {
        if (block.type() != pugi::node_element)
            continue;
        for (const auto& names : blocks)
        {
            if (std::strcmp(block.name(), names[0]) != 0)
                continue;
            for (pugi::xml_node entry = block.first_child(); entry; entry = entry.next_sibling())
                if (entry.type() == pugi::node_element && std::strcmp(entry.name(), names[1]) == 0)
                    ++count;
        }
    }
    return count;
}
} // namespace

MapLoadResult ReadMapInto(const pugi::xml_document& document, MidiMap& map)
{
    map.ResetMap();
    ReadMapDocument(document, map);
    map.SortMap();
    MapLoadResult result;
    result.parsed = true;
    result.inFile = CountEntryElements(document);
    // Holds only because the map was emptied above, so Count covers nothing but this file's
    // entries: 503 elements with 500 stored give 3 dropped.
    result.dropped = result.inFile - map.Count();
    return result;
}

MapLoadResult LoadMapFile(const wxString& path, MidiMap& map)
{
    pugi::xml_document document;
    MapLoadResult failed;
    if (!ParseMapFile(path, document, &failed.problem))
        return failed;
    return ReadMapInto(document, map);
}

MapLoadResult LoadMapFileInto(const wxString& path, MapEditor& editor)
{
    // Stamped before it is read: a change made while it is read then shows
    // as a change on disk at the next save, never the other way round.
    const FileStamp stamp = StampOf(path);
    auto loaded = std::make_unique<MidiMap>();
    const MapLoadResult result = LoadMapFile(path, *loaded);
    if (result.parsed)
        editor.TakeLoaded(std::move(loaded), path, result.inFile, result.dropped, stamp);
    return result;
}
