// The map's costs at full size (500 entries): reading and writing a map file,
// learning into a full map, and what the undo history adds to a step. The
// pairs marked history on/off run the same operations with and without the
// history, so their ratio in one run is the history's cost on this machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include <pugixml.hpp>

#include "file/CustomXmlWriter.h"
#include "file/MapDocument.h"
#include "file/MapLoading.h"
#include "map/MapEditor.h"

namespace
{
struct StringWriter : pugi::xml_writer
{
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};

// 500 entries of all three kinds, with actions of realistic length.
std::unique_ptr<MidiMap> FullMap()
{
    auto map = std::make_unique<MidiMap>();
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
    {
        MidiMapEntry& e = (*map)[i];
        e.channel = i / 128;
        e.note = i % 128;
        e.kind = i % 10 == 0 ? FADER : (i % 10 == 1 ? ENCODER : BUTTON);
        e.mode = e.kind == FADER ? FaderValue : (e.kind == ENCODER ? EncoderValue : i % 3);
        e.action = e.kind == FADER ? wxString::Format("FADER_PLAYBACK_%d", i % 30 + 1)
                                   : wxString::Format("BUTTON_EXECUTOR_%02d_%02d", i % 16 + 1, i % 6 + 1);
        e.playbackNumber = e.kind == FADER ? i % 30 + 1 : 0;
        e.inUse = true;
    }
    map->SortMap();
    return map;
}

std::string Printed(const MidiMap& map)
{
    pugi::xml_document document;
    BuildMapDocument(map, document);
    StringWriter writer;
    PrintMapDocument(document, writer);
    return writer.bytes;
}

void BM_WriteMap500(benchmark::State& state)
{
    const auto map = FullMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(Printed(*map));
}
BENCHMARK(BM_WriteMap500);

// The whole save: document, printing, and CustomXmlWriter's temporary file,
// flush to the disk and rename.
void BM_SaveMap500ToDisk(benchmark::State& state)
{
    const auto map = FullMap();
    char folder[] = "/tmp/keyloom-bench-XXXXXX";
    if (!mkdtemp(folder))
    {
        state.SkipWithError("no temp folder");
        return;
    }
    const wxString path = wxString(folder) + "/map.bvmidi";
    for (auto _ : state)
    {
        CustomXmlWriter writer(path);
        pugi::xml_document document;
        BuildMapDocument(*map, document);
        PrintMapDocument(document, writer);
        if (!writer.Commit())
            state.SkipWithError("save failed");
    }
    unlink(path.utf8_str());
    rmdir(folder);
}
BENCHMARK(BM_SaveMap500ToDisk)->Unit(benchmark::kMicrosecond);

// Parsing and the load sequence (read into an emptied map, sort).
void BM_ReadMap500(benchmark::State& state)
{
    const std::string bytes = Printed(*FullMap());
    auto map = std::make_unique<MidiMap>();
    for (auto _ : state)
    {
        pugi::xml_document document;
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
        benchmark::DoNotOptimize(ReadMapInto(document, *map));
    }
}
BENCHMARK(BM_ReadMap500)->Unit(benchmark::kMicrosecond);

// A new key into a full map: looked up, no free slot, nothing changes.
void BM_LearnIntoFullMap(benchmark::State& state)
{
    MapEditor editor;
    editor.Adopt(*FullMap(), wxEmptyString);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.Learn(15, 127, PressRelease));
}
BENCHMARK(BM_LearnIntoFullMap);

// Learning the 500th entry and deleting it again: two steps on a nearly full
// map, each with one map copy when the history is on.
void BM_LearnAndDeleteLastSlot(benchmark::State& state)
{
    auto map = FullMap();
    (*map)[MidiMap::SIZE - 1].Reset();
    MapEditor editor;
    editor.Adopt(*map, wxEmptyString);
    editor.SetHistoryEnabled(state.range(0) != 0);
    for (auto _ : state)
    {
        editor.Learn(15, 127, PressRelease);
        editor.Delete();
    }
}
BENCHMARK(BM_LearnAndDeleteLastSlot)->ArgName("history")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// "New" on 500 entries and getting them back: with the history by Undo,
// without it by putting a copy of the map back (what a reload would at best
// cost).
void BM_UndoNewOf500(benchmark::State& state)
{
    const auto full = FullMap();
    const bool history = state.range(0) != 0;
    MapEditor editor;
    editor.Adopt(*full, wxEmptyString);
    editor.SetHistoryEnabled(history);
    for (auto _ : state)
    {
        editor.New();
        if (history)
            editor.Undo();
        else
            editor.Adopt(*full, wxEmptyString);
    }
    if (editor.Map().Count() != MidiMap::SIZE)
        state.SkipWithError("the map did not come back");
}
BENCHMARK(BM_UndoNewOf500)->ArgName("history")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
