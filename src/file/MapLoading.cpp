#include "file/MapLoading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "file/MapDocument.h"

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

MapLoadResult LoadMapFileExplained(const wxString& path, MidiMap& map, wxString& why)
{
    // pugixml says only "file not found" for every failure to open, which
    // would send a user looking for a file that is there but unreadable.
    std::FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file)
    {
        why = wxString(std::strerror(errno));
        return MapLoadResult{};
    }
    std::fclose(file);
    // A folder opens for reading on Linux; pugixml would then report memory.
    struct stat status;
    if (stat(path.fn_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        why = wxString(std::strerror(EISDIR));
        return MapLoadResult{};
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.fn_str(), pugi::parse_default, pugi::encoding_auto);
    if (parsed.status == pugi::status_io_error)
    {
        why = "read error";
        return MapLoadResult{};
    }
    if (parsed.status != pugi::status_ok)
    {
        why = wxString::Format("not a map file: %s at byte %lld", parsed.description(),
                               static_cast<long long>(parsed.offset));
        return MapLoadResult{};
    }
    return ReadMapInto(document, map);
}
