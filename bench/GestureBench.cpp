// What the recogniser costs per message, against the adjacent-pair rule it
// replaced (the floor, measured in the same run), and a 100,000-message
// flood through the intake, whose memory stays flat: the recogniser's table
// of controls is fixed, the monitor keeps its last rows only.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <sys/resource.h>

#include "midi/GestureRecogniser.h"
#include "midi/MidiIntake.h"
#include "midi/MidiMonitor.h"
#include "midi/PairClassification.h"

namespace
{
// A fader bank's stream: `controls` faders moved in turns, a value each.
std::vector<DecodedMessage> FaderStream(int controls, int count)
{
    std::vector<DecodedMessage> stream;
    stream.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        stream.push_back({11, (i % controls) / 128, (i % controls) % 128, 0x20 + (i / controls) % 64});
    return stream;
}

// The floor: each message paired with the one before it, as learning did.
void BM_AdjacentPairFloor(benchmark::State& state)
{
    const std::vector<DecodedMessage> stream = FaderStream(static_cast<int>(state.range(0)), 4096);
    DecodedMessage last{};
    size_t i = 0;
    for (auto _ : state)
    {
        const DecodedMessage& message = stream[i++ & 4095];
        benchmark::DoNotOptimize(ClassifyPair(last, message));
        last = message;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AdjacentPairFloor)->ArgName("controls")->Arg(1)->Arg(8)->Arg(128);

// The recogniser: each control's own messages, one movement one gesture.
// 128 controls fill its table, the most a lookup goes through.
void BM_RecogniserPerMessage(benchmark::State& state)
{
    const std::vector<DecodedMessage> stream = FaderStream(static_cast<int>(state.range(0)), 4096);
    GestureRecogniser recogniser;
    size_t i = 0;
    int64_t ms = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(recogniser.Take(stream[i++ & 4095], ms));
        ms += 2;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecogniserPerMessage)->ArgName("controls")->Arg(1)->Arg(8)->Arg(128);

long MaxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 100,000 messages of ever new controls (more than the table holds) through
// the intake and the monitor, learning into nothing: the growth of the
// process's peak memory over the second half of the flood is its leak.
void BM_Flood100kMemory(benchmark::State& state)
{
    auto queue = std::make_unique<MidiEventQueue>();
    MidiIntake intake;
    auto monitor = std::make_unique<MidiMonitor>();
    std::vector<MonitorRow> rows;
    const auto flood = [&](int count, int offset)
    {
        for (int i = 0; i < count; ++i)
        {
            MidiEvent event;
            event.timeNs = static_cast<int64_t>(offset + i) * 1'000'000;
            event.size = 3;
            event.status = static_cast<uint8_t>(0xB0 | ((offset + i) / 128 % 16));
            event.data1 = static_cast<uint8_t>((offset + i) % 128);
            event.data2 = static_cast<uint8_t>((offset + i) % 100);
            queue->Push(event);
            if (queue->Size() >= 64)
            {
                rows.clear();
                intake.Tick(
                    *queue, [](int32_t, int32_t, int32_t, MonitorRow&) {}, [](const wxString&) {}, &rows);
                monitor->AddBatch(rows);
            }
        }
    };
    long grownKb = 0;
    for (auto _ : state)
    {
        flood(50'000, 0);
        const long half = MaxResidentKb();
        flood(50'000, 50'000);
        grownKb = MaxResidentKb() - half;
    }
    state.counters["grown_kb"] = static_cast<double>(grownKb);
    state.counters["recogniser_bytes"] = static_cast<double>(sizeof(GestureRecogniser));
}
BENCHMARK(BM_Flood100kMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
