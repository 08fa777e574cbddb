// "Light mapped controls" at full size: what one change of a 500-button map
// costs the window thread (the plan, each lit device planned again, and the
// send of what is due), beside a floor the window pays for the same change
// anyway (the conflict marks of the whole map), so their ratio in one run
// says what the lights add on this machine; and how long a full map takes
// to light through the rate bound, on the lights' own clock (output_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "map/MapConflicts.h"
#include "midi/ControllerLights.h"

namespace
{
// A device that takes everything at once.
struct TakingOutput : LightsOutput
{
    size_t taken = 0;
    bool Send(int32_t, const unsigned char*, size_t size) override
    {
        taken += size;
        return true;
    }
};

std::unique_ptr<MidiMap> FullButtons()
{
    auto map = std::make_unique<MidiMap>();
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        map->AddLearnedEntry(i / 128, i % 128, i % 2 ? PressRelease : ChangeNote);
    return map;
}

// The floor: the window's own conflict marks after a change.
void BM_LightsFloorConflictMarks500(benchmark::State& state)
{
    const auto map = FullButtons();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindAllConflicts(*map));
}
BENCHMARK(BM_LightsFloorConflictMarks500)->Unit(benchmark::kMicrosecond);

// One change (the selection moves) with two lit devices, each a family of
// its own: planned again and what is due sent, as the window does. The
// slowest change of the run is reported too (max_change_us).
void BM_LightsChange500(benchmark::State& state)
{
    const auto map = FullButtons();
    TakingOutput output;
    ControllerLights lights(output);
    lights.SetDevices({{0, "APC MINI"}, {1, "pads"}});
    lights.SetOn(true);
    int64_t now = 0;
    int32_t selected = 0;
    double slowest = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        lights.ShowMap(*map, selected);
        benchmark::DoNotOptimize(lights.Send(now));
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
        selected = (selected + 7) % MidiMap::SIZE;
        now += 10;
    }
    state.counters["max_change_us"] = slowest;
}
BENCHMARK(BM_LightsChange500)->Unit(benchmark::kMicrosecond);

// A full map lit from dark on one device, sent at every 10 ms tick of the
// lights' clock until nothing is left: output_ms is the time from the first
// message to the last, max_tick_us the slowest tick on the window thread.
void BM_LightsFullMapOutput(benchmark::State& state)
{
    const auto map = FullButtons();
    int64_t outputMs = 0;
    double slowest = 0;
    for (auto _ : state)
    {
        TakingOutput output;
        ControllerLights lights(output);
        lights.ShowMap(*map, -1);
        lights.SetDevices({{0, "pads"}});
        lights.SetOn(true);
        int64_t now = 0;
        int64_t last = 0;
        for (int64_t due = lights.DueInMs(now); due >= 0 && now < 10'000; due = lights.DueInMs(now))
        {
            now += std::max<int64_t>(due, 10);
            const auto start = std::chrono::steady_clock::now();
            if (lights.Send(now) > 0)
                last = now;
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
        }
        if (output.taken != 3u * MidiMap::SIZE)
            state.SkipWithError("not every button was lit");
        outputMs = last - 10;
    }
    state.counters["output_ms"] = static_cast<double>(outputMs);
    state.counters["max_tick_us"] = slowest;
}
BENCHMARK(BM_LightsFullMapOutput)->Unit(benchmark::kMillisecond);
} // namespace
