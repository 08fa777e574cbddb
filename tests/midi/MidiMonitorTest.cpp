/*
 * Checks how decoded MIDI messages become monitor rows and how the bounded list holds them. Small
 * helpers turn raw bytes into an event and then a row, and read cells or row times back as plain
 * vectors. The text tests record a pair or learning outcome on a row and compare the resulting
 * words; the list tests use the row time as a serial number, so order, eviction and pausing can be
 * read off. Expected strings are spelled out in full, so a change of wording in the monitor has to
 * be made here as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestPrinting.h"
#include "midi/MidiDecoding.h"
#include "midi/MidiMonitor.h"

namespace
{
// Five seconds rather than zero, so that a row time which forgot to subtract the opening would
// show: 12 ms would read 5012.
constexpr int64_t OPENED_NS = 5'000'000'000;

// Stamps the message 999,999 ns past the wanted millisecond, the last instant that still belongs
// to it. A row must therefore round down: 12 gives 12,999,999 ns after opening and still reads
// "12".
MonitorRow RowOf(std::vector<unsigned char> bytes, int64_t msAfterOpening = 0)
{
    MidiEvent event;
    // EXPECT, because GoogleTest's ASSERT macros need a function returning void.
    EXPECT_TRUE(DecodeMidiEvent(bytes.data(), bytes.size(), OPENED_NS + msAfterOpening * 1'000'000 + 999'999, event));
    return MonitorRowFor(event, OPENED_NS);
}

// The event itself, for LearningMessage, which works on events and not on rows.
MidiEvent RowEvent(std::vector<unsigned char> bytes)
{
    MidiEvent event;
    EXPECT_TRUE(DecodeMidiEvent(bytes.data(), bytes.size(), OPENED_NS, event));
    return event;
}

std::vector<wxString> Cells(const MonitorRow& row)
{
    // The message's own columns; the device has a test of its own.
    std::vector<wxString> cells;
    // Relies on the device column coming after the others, so that the loop stops just before it.
    for (int column = 0; column < MidiMonitor::DEVICE; ++column)
        cells.push_back(MonitorCellText(row, column));
    return cells;
}

// Rows numbered by their time, so order and bound can be read back.
std::vector<MonitorRow> Numbered(int64_t first, int64_t count)
{
    std::vector<MonitorRow> rows;
    // Note-ons, since the monitor hides clock and active sensing by default and would not keep
    // such rows.
    for (int64_t n = first; n < first + count; ++n)
        rows.push_back(RowOf({0x90, 36, 100}, n));
    return rows;
}

std::vector<int64_t> Times(const MidiMonitor& monitor)
{
    std::vector<int64_t> times;
    for (size_t i = 0; i < monitor.Count(); ++i)
        times.push_back(monitor.Row(i).timeMs);
    return times;
}

// The times expected from Numbered with the same arguments: first up to first + count - 1.
std::vector<int64_t> Range(int64_t first, int64_t count)
{
    std::vector<int64_t> values;
    for (int64_t n = first; n < first + count; ++n)
        values.push_back(n);
    return values;
}
} // namespace

// Every type by name, one- and two-byte messages, system messages without a
// channel, note names only where data 1 is a note.
TEST(MidiMonitor, RowTextOfEveryMessageType)
{
    // Note names count octaves from -1: 0x3D is 61, five octaves and one semitone up, hence
    // "4/C#". The channel is the low four bits of the status, so 0x8F gives 15. For SysEx the data
    // columns hold the two bytes after 0xF0, here 0x43 and 0x10, while the type tells the whole
    // length including both ends.
    struct Case
    {
        std::vector<unsigned char> bytes;
        std::vector<wxString> cells; // time, type, channel, data 1, data 2, outcome
    } cases[] = {
        {{0x90, 0x24, 0x64}, {"12", "Note on", "0", "36 (2/C)", "100", ""}},
        {{0x8F, 0x3D, 0x00}, {"12", "Note off", "15", "61 (4/C#)", "0", ""}},
        {{0xA3, 0x00, 0x7F}, {"12", "Key pressure", "3", "0 (-1/C)", "127", ""}},
        {{0xB0, 0x07, 0x40}, {"12", "Control change", "0", "7", "64", ""}},
        {{0xC9, 0x05}, {"12", "Program change", "9", "5", "", "program change: never learned"}},
        {{0xD1, 0x40}, {"12", "Channel pressure", "1", "64", "", "channel pressure: never learned"}},
        {{0xE2, 0x00, 0x40}, {"12", "Pitch bend", "2", "0", "64", ""}},
        {{0xF0, 0x43, 0x10, 0x4C, 0xF7}, {"12", "SysEx, 5 bytes", "", "67", "16", "system message: never learned"}},
        {{0xF2, 0x01, 0x02}, {"12", "System", "", "1", "2", "system message: never learned"}},
        {{0xF3, 0x04}, {"12", "System", "", "4", "", "system message: never learned"}},
        {{0xF8}, {"12", "System", "", "", "", "system message: never learned"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cells(RowOf(c.bytes, 12)), c.cells) << c.cells[1];
}

// Every class of pair in the words the monitor and the status bar use.
TEST(MidiMonitor, OutcomeTextsOfEveryPairClass)
{
    // Both messages must be ones LearningMessage accepts, as the loop asserts it. The pairs differ
    // in one respect at a time where possible (number, channel, value), so that each reason is
    // reached on its own.
    struct Case
    {
        std::vector<unsigned char> previous; // empty: nothing before
        std::vector<unsigned char> current;
        wxString outcome;
    } cases[] = {
        {{}, {0x90, 36, 100}, "no gesture (nothing before it to pair with)"},
        {{0x90, 36, 100}, {0x80, 36, 0}, "learned BUTTON 0/36 press/release"},
        {{0x90, 36, 127}, {0x90, 36, 0}, "learned BUTTON 0/36 note value"},
        {{0xB2, 20, 0}, {0xB2, 20, 127}, "learned BUTTON 2/20 change note"},
        {{0xB0, 7, 10}, {0xB0, 7, 11}, "learned FADER 0/07 fader value"},
        {{0x99, 38, 100},
         {0x99, 38, 0},
         "learned FADER 9/38 fader value (values 100 and 0, not 127 and 0: a pad with velocity learns a fader; set "
         "the pad to full velocity for a button)"},
        {{0xB0, 39, 20}, {0xB0, 7, 60}, "no gesture (the message before was CC 39, not CC 7)"},
        {{0x90, 36, 100}, {0x90, 37, 100}, "no gesture (the message before was note 36, not note 37)"},
        {{0x91, 36, 100}, {0x80, 36, 0}, "no gesture (the message before was note 36 on channel 1, not channel 0)"},
        {{0xB0, 7, 60}, {0xB0, 7, 60}, "no gesture (same value as before)"},
        {{0xE3, 0x00, 0x40}, {0xE3, 0x00, 0x48}, "this fader sends pitch bend, which a map cannot hold; set the controller to send control changes"},
        {{0xA4, 37, 10}, {0xA4, 37, 20}, "key pressure: never learned (the key learns from its press and release)"},
        {{0xE0, 7, 0x40},
         {0xB0, 7, 0x41},
         "this fader sends pitch bend, which a map cannot hold; set the controller to send control changes"},
        {{0x90, 37, 10}, {0xA0, 37, 0}, "key pressure: never learned (the key learns from its press and release)"},
    };
    for (const Case& c : cases)
    {
        // A fresh map for each case, so a learned pair cannot meet an entry left by an earlier one
        // and read as already existing.
        auto map = std::make_unique<MidiMap>();
        // Zeroed, which is how ClassifyPair is told that nothing came before.
        DecodedMessage previous{};
        if (!c.previous.empty())
        {
            ASSERT_TRUE(LearningMessage(RowEvent(c.previous), previous));
        }
        DecodedMessage current;
        ASSERT_TRUE(LearningMessage(RowEvent(c.current), current));
        MonitorRow row = RowOf(c.current);
        const PairResult pair = ClassifyPair(previous, current);
        // Recorded for every pair first; for a Learn pair RecordLearning then puts in the text
        // that depends on the map.
        RecordPair(row, pair);
        if (pair.action == PairAction::Learn)
        {
            map->AddLearnedEntry(current.channel, current.data1, pair.mode);
            // The -1 says that no entry matched before learning. The lookup after it has to follow
            // AddLearnedEntry, or the row would be told that nothing was stored.
            RecordLearning(row, *map, -1, map->FindEntry(current.channel, current.data1, pair.mode), pair.mode);
        }
        EXPECT_EQ(OutcomeText(row), c.outcome);
        // The list cell and the direct call must give the same words.
        EXPECT_EQ(MonitorCellText(row, MidiMonitor::OUTCOME), c.outcome);
    }
    EXPECT_EQ(OutcomeText(PausedRow(12)), "paused: 12 messages not shown");
    EXPECT_EQ(OutcomeText(PausedRow(1)), "paused: 1 message not shown");
}

TEST(MidiMonitor, SysExShowsItsLength)
{
    // Filled by hand, because the length and the missing end are taken from the event's fields
    // alone; no 50 bytes are needed.
    MidiEvent cut;
    cut.size = 50;
    cut.status = 0xF0;
    cut.data1 = 0x43;
    cut.unterminated = true;
    EXPECT_EQ(MonitorCellText(MonitorRowFor(cut, 0), MidiMonitor::TYPE), "SysEx, 50 bytes, not terminated");
    cut.unterminated = false;
    EXPECT_EQ(MonitorCellText(MonitorRowFor(cut, 0), MidiMonitor::TYPE), "SysEx, 50 bytes");
}

TEST(MidiMonitor, OutcomeTexts)
{
    MonitorRow noGesture = RowOf({0x90, 36, 100});
    // A default result carries no reason, so the text has no parentheses.
    RecordPair(noGesture, PairResult{});
    EXPECT_EQ(MonitorCellText(noGesture, MidiMonitor::OUTCOME), "no gesture");

    MonitorRow logged = RowOf({0xA0, 36, 0});
    // The leading 10 is the upper half of status 0xA0, key pressure; channel, key and value
    // follow.
    RecordPair(logged, ClassifyPair({10, 0, 36, 127}, {10, 0, 36, 0}));
    EXPECT_EQ(MonitorCellText(logged, MidiMonitor::OUTCOME), "key pressure: never learned (the key learns from its press and release)");

    // A dropped row has no time or data of its own: the count stands in the type column and the
    // cause in the outcome.
    const MonitorRow dropped = DroppedRow(37);
    EXPECT_EQ(Cells(dropped), (std::vector<wxString>{"", "37 messages", "", "", "", "dropped: queue full"}));

    const MonitorRow note = NoteRow("MIDI port \"Ctl\" is back and open again");
    EXPECT_EQ(Cells(note), (std::vector<wxString>{"", "", "", "", "", "MIDI port \"Ctl\" is back and open again"}));
}

// A Learn pair is told from what the map holds before and after learning,
// as the window's LearnEntry leaves it.
TEST(MidiMonitor, LearnedOutcomesFromTheMap)
{
    auto map = std::make_unique<MidiMap>();
    // Looks the entry up before and after adding. Found before means selected, found only after
    // means learned, and found neither time means the map was full.
    const auto learn = [&](std::vector<unsigned char> bytes, int32_t mode)
    {
        MonitorRow row = RowOf(bytes);
        const int32_t channel = bytes[0] & 0x0F;
        const int32_t before = map->FindEntry(channel, bytes[1], mode);
        if (before < 0)
            map->AddLearnedEntry(channel, bytes[1], mode);
        RecordLearning(row, *map, before, map->FindEntry(channel, bytes[1], mode), mode);
        return MonitorCellText(row, MidiMonitor::OUTCOME);
    };
    EXPECT_EQ(learn({0x80, 36, 0}, PressRelease), "learned BUTTON 0/36 press/release");
    EXPECT_EQ(learn({0x80, 36, 0}, PressRelease), "selected existing entry");
    EXPECT_EQ(learn({0x91, 5, 0}, NoteValue), "learned BUTTON 1/05 note value");
    EXPECT_EQ(learn({0xBF, 20, 127}, ChangeNote), "learned BUTTON 15/20 change note");
    EXPECT_EQ(learn({0xB0, 7, 65}, FaderValue), "learned FADER 0/07 fader value");
    // Finds the entry made by the control change above, because the lookup goes by channel, number
    // and mode, not by message type.
    EXPECT_EQ(learn({0xE0, 7, 64}, FaderValue), "selected existing entry");

    // Fills the remaining slots with distinct entries: number 130 becomes 2 in mode 1. They all
    // sit on channel 2, so the channel 3 entry tried next cannot be found among them.
    for (int32_t note = 0; map->FirstFreeSlot() >= 0; ++note)
        map->AddLearnedEntry(2, note % 128, note / 128);
    EXPECT_EQ(learn({0x93, 1, 0}, PressRelease), "not learned: map full");

    // Modes never learned from MIDI still read sensibly.
    EXPECT_EQ(LearnedText(BUTTON, 0, 36, ChangeMode), "learned BUTTON 0/36 change mode");
    EXPECT_EQ(LearnedText(ENCODER, 0, 36, EncoderValue), "learned ENCODER 0/36 encoder value");
}

TEST(MidiMonitor, KeepsTheNewestRowsInOrder)
{
    auto monitor = std::make_unique<MidiMonitor>();
    monitor->AddBatch(Numbered(0, 3));
    monitor->AddBatch(Numbered(3, 2));
    EXPECT_EQ(Times(*monitor), Range(0, 5));

    // Across the bound in one batch and over several: the oldest give way.
    monitor->AddBatch(Numbered(5, MidiMonitor::CAPACITY - 1));
    // 5 + CAPACITY - 1 rows came in, four too many, so times 0 to 3 are gone.
    EXPECT_EQ(Times(*monitor), Range(4, MidiMonitor::CAPACITY));
    for (int64_t batch = 0; batch < 7; ++batch)
        monitor->AddBatch(Numbered(MidiMonitor::CAPACITY + 4 + batch * 500, 500));
    // Seven batches of 500 push out 3,500 more: 4 + 3500 = 3504 is now the oldest.
    EXPECT_EQ(Times(*monitor), Range(3504, MidiMonitor::CAPACITY));
    monitor->AddBatch(Numbered(100000, MidiMonitor::CAPACITY + 5));
    // Only the batch's last CAPACITY rows survive, so its first five are missing too.
    EXPECT_EQ(Times(*monitor), Range(100005, MidiMonitor::CAPACITY)) << "a batch beyond the bound";

    const uint64_t revision = monitor->Revision();
    monitor->SetPaused(true);
    monitor->AddBatch(Numbered(0, 10));
    EXPECT_EQ(monitor->Revision(), revision) << "paused: the list stops moving";
    EXPECT_EQ(monitor->Row(0).timeMs, 100005);
    // The pause ends with a marker of what it hid.
    monitor->SetPaused(false);
    // The marker is an ordinary last row, here in a full list, and counts the ten rows that came
    // during the pause.
    EXPECT_EQ(monitor->CellText(MidiMonitor::CAPACITY - 1, MidiMonitor::OUTCOME), "paused: 10 messages not shown");
    const uint64_t afterPause = monitor->Revision();
    EXPECT_NE(afterPause, revision);
    monitor->AddBatch(std::vector<MonitorRow>{});
    EXPECT_EQ(monitor->Revision(), afterPause) << "an empty batch changes nothing";
    monitor->SetPaused(true);
    monitor->SetPaused(false);
    EXPECT_EQ(monitor->Revision(), afterPause) << "a pause that hid nothing leaves no marker";

    monitor->Clear();
    EXPECT_EQ(monitor->Count(), 0u);
    // Clearing must change the revision too, or a view that compares revisions would keep showing
    // the old rows.
    EXPECT_NE(monitor->Revision(), revision);
    monitor->AddBatch(Numbered(7, 2));
    EXPECT_EQ(Times(*monitor), Range(7, 2));
    EXPECT_EQ(monitor->CellText(2, MidiMonitor::TYPE), "") << "past the last row";
}

// Clock (48 a second) and active sensing would push everything else out of
// the 2,000 rows in 41 s: hidden, they are not kept at all.
TEST(MidiMonitor, HidesClockAndActiveSensingUnlessAsked)
{
    auto monitor = std::make_unique<MidiMonitor>();
    EXPECT_TRUE(monitor->HidesClock());
    // One row to keep among three to hide: two clocks and an active sensing.
    std::vector<MonitorRow> rows{RowOf({0xF8}), RowOf({0x90, 36, 100}), RowOf({0xFE}), RowOf({0xF8})};
    monitor->AddBatch(rows);
    ASSERT_EQ(monitor->Count(), 1u);
    EXPECT_EQ(monitor->CellText(0, MidiMonitor::TYPE), "Note on");
    monitor->SetHideClock(false);
    monitor->AddBatch(rows);
    // One kept earlier plus all four now. Turning the filter off does not bring back the three
    // rows it hid, and Added did not count them either.
    EXPECT_EQ(monitor->Count(), 5u);
    EXPECT_EQ(monitor->Added(), 5u);
}

TEST(MidiMonitor, CopyTextOfTheRows)
{
    auto monitor = std::make_unique<MidiMonitor>();
    // The header is there even without rows.
    EXPECT_EQ(monitor->CopyText(), "Time (ms)\tType\tChannel\tData 1\tData 2\tOutcome\tDevice\n");

    MonitorRow on = RowOf({0x90, 36, 100}, 5);
    RecordPair(on, PairResult{});
    on.device = InternDeviceName("APC MINI #2");
    auto map = std::make_unique<MidiMap>();
    map->AddLearnedEntry(0, 36, PressRelease);
    MonitorRow off = RowOf({0x80, 36, 0}, 130);
    // Before -1, after 0: the map was empty, so its first entry took slot 0.
    RecordLearning(off, *map, -1, 0, PressRelease);
    // Times deliberately out of order, 131 before 130: the copy follows arrival and does not sort.
    // Empty cells keep their tabs, so the columns stay aligned when pasted.
    monitor->AddBatch(std::vector<MonitorRow>{on, RowOf({0xC0, 3}, 131), DroppedRow(2), off});
    EXPECT_EQ(monitor->CopyText(), "Time (ms)\tType\tChannel\tData 1\tData 2\tOutcome\tDevice\n"
                                   "5\tNote on\t0\t36 (2/C)\t100\tno gesture\tAPC MINI #2\n"
                                   "131\tProgram change\t0\t3\t\tprogram change: never learned\t\n"
                                   "\t2 messages\t\t\t\tdropped: queue full\t\n"
                                   "130\tNote off\t0\t36 (2/C)\t0\tlearned BUTTON 0/36 press/release\t\n");
}
