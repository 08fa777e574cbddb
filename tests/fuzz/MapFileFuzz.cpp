// libFuzzer target for the map file reader: any bytes that parse must read
// into a map that writes and reads back to the same map. Aborts on a mismatch
// so the fuzzer keeps the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "file/MapDocument.h"
#include "file/MapLoading.h"
#include "map/MidiMap.h"

namespace
{
struct StringWriter : pugi::xml_writer
{
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};

using Entry = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, std::string, bool>;

// The sort is not stable, so entries with equal keys may swap places between
// two loads; the map is the same when the same entries come back sorted.
std::vector<Entry> Entries(const MidiMap& map, bool& sorted)
{
    std::vector<Entry> entries;
    sorted = true;
    for (int32_t i = 0; i < map.Count(); ++i)
    {
        const MidiMapEntry& e = map[i];
        entries.emplace_back(e.channel, e.note, e.mode, e.kind, e.playbackNumber, e.action.utf8_string(), e.upOnly);
        if (i > 0 &&
            std::tie(map[i - 1].channel, map[i - 1].note, map[i - 1].mode) > std::tie(e.channel, e.note, e.mode))
            sorted = false;
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

[[noreturn]] void Fail(const char* what, const std::string& printed)
{
    std::fprintf(stderr, "map file round trip: %s\n--- printed document ---\n%s\n", what, printed.c_str());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document input;
    if (input.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto).status != pugi::status_ok)
        return 0;
    static MidiMap first; // 500 slots: too big to build on the stack of every run
    static MidiMap second;
    // The editor's own load sequence: an emptied map, the entries, the sort.
    ReadMapInto(input, first);

    pugi::xml_document written;
    BuildMapDocument(first, written);
    StringWriter printed;
    PrintMapDocument(written, printed);

    pugi::xml_document reparsed;
    if (reparsed.load_buffer(printed.bytes.data(), printed.bytes.size(), pugi::parse_default, pugi::encoding_auto)
            .status != pugi::status_ok)
        Fail("the written document does not parse", printed.bytes);
    ReadMapInto(reparsed, second);

    bool firstSorted = false;
    bool secondSorted = false;
    const std::vector<Entry> before = Entries(first, firstSorted);
    const std::vector<Entry> after = Entries(second, secondSorted);
    if (!firstSorted || !secondSorted)
        Fail("a loaded map is not sorted", printed.bytes);
    if (first.Count() != second.Count() || before != after)
        Fail("the map read back differs from the map written", printed.bytes);
    return 0;
}
