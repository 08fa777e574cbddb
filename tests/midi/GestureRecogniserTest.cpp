// The recogniser driven by what real controllers send (the traces of
// tests/fixtures/traces), through the byte parser, the intake and the editing
// layer as the window drives them, with the traces' own times as the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "MidiTrace.h"
#include "TestPrinting.h"
#include "map/ActionSeries.h"
#include "map/MapEditor.h"
#include "midi/GestureRecogniser.h"
#include "midi/MidiIntake.h"
#include "midi/MidiStreamParser.h"

namespace
{
struct Entry
{
    int32_t kind;
    int32_t channel;
    int32_t note;
    int32_t mode;
    bool upOnly = false;
    wxString action = {};
};

// The window's part: learning (or learning for the pending actions), the
// log, the rows; the queue filled by the parser from a trace's bytes.
class Desk
{
public:
    Desk() { m_intake.PortOpened(0); }

    void Play(const std::string& name, int64_t atMs = 0)
    {
        const MidiTrace trace = LoadMidiTrace(name);
        ASSERT_TRUE(trace.error.empty()) << name << ": " << trace.error;
        for (const TraceItem& item : trace.items)
        {
            m_parser.Feed(item.bytes.data(), item.bytes.size(), (atMs + item.timeMs) * 1'000'000,
                          [this](const MidiEvent& event) { m_queue->Push(event); });
            Tick();
        }
    }
    void Send(std::vector<unsigned char> bytes, int64_t ms)
    {
        m_parser.Feed(bytes.data(), bytes.size(), ms * 1'000'000,
                      [this](const MidiEvent& event) { m_queue->Push(event); });
        Tick();
    }

    // The window's housekeeping tick at `ms` on the messages' clock.
    void Settle(int64_t ms)
    {
        std::vector<MonitorRow> batch;
        const MidiIntake::TickResult result = m_intake.Settle(ms * 1'000'000, LearnFn(), &batch);
        if (result.closedPair)
            told.push_back(OutcomeText(m_intake.LastPair()));
        rows.insert(rows.end(), batch.begin(), batch.end());
    }
    int64_t SettleDueInMs(int64_t ms) const { return m_intake.SettleDueInMs(ms * 1'000'000); }

    std::vector<Entry> Entries() const
    {
        std::vector<Entry> entries;
        const MidiMap& map = editor.Map();
        for (int32_t i = 0; i < map.Count(); ++i)
            entries.push_back({map[i].kind, map[i].channel, map[i].note, map[i].mode,
                               map[i].kind == ENCODER && map[i].upOnly, map[i].action});
        return entries;
    }
    int UndoSteps()
    {
        int steps = 0;
        while (editor.Undo())
            ++steps;
        return steps;
    }
    int Rows(MonitorOutcome outcome) const
    {
        int n = 0;
        for (const MonitorRow& row : rows)
            n += row.outcome == outcome;
        return n;
    }
    bool AnyRowSays(const wxString& text) const
    {
        for (const MonitorRow& row : rows)
            if (OutcomeText(row).Contains(text))
                return true;
        return false;
    }

    MapEditor editor;
    PendingLearning pending;
    std::vector<MonitorRow> rows;
    std::vector<wxString> log;
    std::vector<wxString> told; // what the status bar was given
    int learns = 0;

private:
    std::function<void(int32_t, int32_t, int32_t, MonitorRow&)> LearnFn()
    {
        return [this](int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
        {
            ++learns;
            if (pending.Active())
            {
                row.mode = mode;
                const PendingLearnResult learned =
                    LearnForPending(editor, pending, channel, note, mode, row.reason == PairReason::VelocityPad);
                RecordPendingLearning(row, editor.Map(), learned);
                return;
            }
            RecordLearning(row, editor.Map(), editor.Learn(channel, note, mode, row.upOnly), mode);
        };
    }

    void Tick()
    {
        std::vector<MonitorRow> batch;
        const MidiIntake::TickResult result = m_intake.Tick(
            *m_queue, LearnFn(), [this](const wxString& text) { log.push_back(text); }, &batch);
        if (result.closedPair)
            told.push_back(OutcomeText(m_intake.LastPair()));
        rows.insert(rows.end(), batch.begin(), batch.end());
    }

    std::unique_ptr<MidiEventQueue> m_queue = std::make_unique<MidiEventQueue>();
    MidiStreamParser m_parser;
    MidiIntake m_intake;
};

bool operator==(const Entry& a, const Entry& b)
{
    return a.kind == b.kind && a.channel == b.channel && a.note == b.note && a.mode == b.mode && a.upOnly == b.upOnly &&
           (a.action.empty() || b.action.empty() || a.action == b.action);
}
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{kind " << e.kind << ", " << e.channel << "/" << e.note << ", mode " << e.mode
               << (e.upOnly ? ", up only" : "") << ", " << e.action.ToStdString() << "}";
}

std::vector<Entry> Buttons(int32_t channel, int32_t first, int32_t last, int32_t mode)
{
    std::vector<Entry> entries;
    for (int32_t note = first; note <= last; ++note)
        entries.push_back({BUTTON, channel, note, mode});
    return entries;
}

std::vector<wxString> Family(const wxString& stem, int count)
{
    std::vector<wxString> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(wxString::Format("%s%d", stem, i));
    return names;
}
} // namespace

// Gesture first: each trace learns its controls' entries, one learn and one
// undo step per movement, and what no map can hold is said once.
TEST(GestureRecogniser, EachControllersTraceLearnsItsControls)
{
    const std::vector<Entry> sliders = {{FADER, 0, 0, FaderValue}, {FADER, 0, 1, FaderValue}, {FADER, 0, 2, FaderValue},
                                        {FADER, 0, 3, FaderValue}, {FADER, 0, 4, FaderValue}, {FADER, 0, 5, FaderValue},
                                        {FADER, 0, 6, FaderValue}, {FADER, 0, 7, FaderValue}};
    std::vector<Entry> sAndM = Buttons(0, 32, 35, ChangeNote);
    for (const Entry& e : Buttons(0, 48, 51, ChangeNote))
        sAndM.push_back(e);
    struct Case
    {
        const char* trace;
        std::vector<Entry> entries;
        int learns; // learns and selects: one per movement
        int logLines = 0;
        int notProcessable = 0; // monitor rows saying what a map cannot hold
    } cases[] = {
        {"pad_grid_tap.trace", {{BUTTON, 0, 18, NoteValue}}, 1},
        {"pad_grid_double_tap.trace", {{BUTTON, 0, 3, NoteValue}}, 2},
        {"pad_grid_overlap.trace", {{BUTTON, 0, 32, NoteValue}, {BUTTON, 0, 33, NoteValue}}, 2},
        {"pad_grid_top_row.trace", Buttons(0, 104, 111, ChangeNote), 8},
        {"pad_key_pressure.trace", {{BUTTON, 0, 36, PressRelease}}, 1, 0, 1},
        {"fader_bank_slider_up.trace", {{FADER, 0, 0, FaderValue}}, 1},
        {"fader_bank_slider_nudge.trace", {{FADER, 0, 5, FaderValue}}, 1},
        {"fader_bank_eight_sliders.trace", sliders, 8},
        {"fader_bank_knob_from_centre.trace", {{FADER, 0, 16, FaderValue}}, 1},
        {"fader_bank_button_momentary.trace", {{BUTTON, 0, 32, ChangeNote}}, 1},
        {"fader_bank_button_toggle.trace", {{BUTTON, 0, 48, ChangeNote}}, 1},
        {"fader_bank_buttons_momentary_and_toggle.trace", sAndM, 8},
        {"encoder_box_std_button.trace", {{BUTTON, 10, 8, PressRelease}}, 1},
        {"encoder_box_std_knob.trace", {{FADER, 10, 1, FaderValue}}, 1},
        {"encoder_box_mc_steady_cw.trace", {{ENCODER, 0, 16, EncoderValue, true}}, 1},
        {"encoder_box_mc_accel_cw.trace", {{ENCODER, 0, 16, EncoderValue, true}}, 1},
        {"encoder_box_mc_accel_ccw.trace", {{ENCODER, 0, 17, EncoderValue, false}}, 1},
        {"encoder_box_mc_click_each_way.trace", {{ENCODER, 0, 18, EncoderValue, true}}, 1},
        {"encoder_box_mc_click_ccw.trace", {}, 0},
        {"encoder_box_mc_push.trace", {{BUTTON, 0, 32, NoteValue}}, 1},
        {"encoder_box_mc_pitch_bend_fader.trace", {}, 0, 1, 1},
        {"dj_channel_fader_14bit.trace", {{FADER, 0, 19, FaderValue}}, 1},
        {"dj_jog_turn.trace", {{ENCODER, 0, 34, EncoderValue, true}}, 1},
        {"dj_jog_turn_ccw.trace", {{ENCODER, 0, 34, EncoderValue, false}}, 1},
        {"dj_jog_side_turn.trace", {{ENCODER, 0, 33, EncoderValue, false}}, 1},
        {"dj_jog_touch_and_turn.trace", {{ENCODER, 0, 34, EncoderValue, true}, {BUTTON, 0, 54, NoteValue}}, 2},
        {"dj_play_cue.trace", {{BUTTON, 0, 11, NoteValue}, {BUTTON, 0, 12, NoteValue}}, 2},
        {"keyboard_key_running_status.trace", {{FADER, 0, 60, FaderValue}}, 1},
        {"keyboard_melody.trace",
         {{FADER, 0, 60, FaderValue},
          {FADER, 0, 64, FaderValue},
          {FADER, 0, 67, FaderValue},
          {FADER, 0, 72, FaderValue}},
         -1},
        {"keyboard_mod_wheel.trace", {{FADER, 0, 1, FaderValue}}, 1},
        {"keyboard_damper.trace", {{BUTTON, 0, 64, ChangeNote}}, 1},
        {"keyboard_pitch_wheel.trace", {}, 0, 1, 1},
        {"keyboard_channel_pressure.trace", {}, 0, 0, 1},
        {"keyboard_program_change.trace", {}, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        Desk desk;
        desk.Play(c.trace);
        EXPECT_EQ(desk.Entries(), c.entries);
        if (c.learns >= 0)
        {
            EXPECT_EQ(desk.learns, c.learns);
        }
        EXPECT_EQ(desk.log.size(), static_cast<size_t>(c.logLines));
        EXPECT_EQ(desk.Rows(MonitorOutcome::NotProcessable), c.notProcessable);
        EXPECT_EQ(desk.UndoSteps(), static_cast<int>(c.entries.size()));
    }
}

// What the monitor says of the controls the values alone do not explain.
TEST(GestureRecogniser, TheMonitorSaysWhatEachControlTurnedOutToBe)
{
    const struct
    {
        const char* trace;
        const char* says;
    } cases[] = {
        {"dj_channel_fader_14bit.trace", "14-bit fader: CC 19 with its fine part on CC 51"},
        {"dj_jog_turn.trace", "learned ENCODER 0/34 encoder value (relative encoder, one value repeated; first "
                              "turned up: up only)"},
        {"encoder_box_mc_click_each_way.trace", "relative encoder, sign-magnitude; first turned up: up only"},
        {"fader_bank_knob_from_centre.trace", "could also come from a relative encoder: use \"Add as encoder\""},
        {"keyboard_key_running_status.trace", "a pad with velocity learns a fader"},
        {"encoder_box_mc_pitch_bend_fader.trace",
         "this fader sends pitch bend, which a map cannot hold; set the controller to send control changes"},
        {"keyboard_channel_pressure.trace", "this control sends channel pressure, which a map cannot hold"},
        {"pad_key_pressure.trace", "learned BUTTON 0/36 press/release"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trace);
        Desk desk;
        desk.Play(c.trace);
        EXPECT_TRUE(desk.AnyRowSays(c.says));
        // The status bar hears of each movement once, however long it is.
        EXPECT_LE(desk.told.size(), 3u);
    }
    // The pitch bend movement's one line names what it is.
    Desk desk;
    desk.Play("keyboard_pitch_wheel.trace");
    ASSERT_EQ(desk.log.size(), 1u);
    EXPECT_TRUE(desk.log[0].StartsWith("NOT PROCESSABLE MIDI MESSAGE 14-0-")) << desk.log[0];
}

// Learning a series: one action per movement, a double tap takes none, a
// series does not run out on one fader.
TEST(GestureRecogniser, SeriesTakeOneActionPerControl)
{
    struct Case
    {
        const char* trace;
        std::vector<wxString> actions;
        int32_t kind;
        std::vector<Entry> entries; // with their actions
        wxString next;              // the action waited for after the trace; empty: the series ended
    } cases[] = {
        {"fader_bank_slider_up.trace",
         Family("FADER_PLAYBACK_", 10),
         FADER,
         {{FADER, 0, 0, FaderValue, false, "FADER_PLAYBACK_1"}},
         "FADER_PLAYBACK_2"},
        {"fader_bank_eight_sliders.trace",
         Family("FADER_PLAYBACK_", 8),
         FADER,
         {{FADER, 0, 0, FaderValue, false, "FADER_PLAYBACK_1"},
          {FADER, 0, 1, FaderValue, false, "FADER_PLAYBACK_2"},
          {FADER, 0, 2, FaderValue, false, "FADER_PLAYBACK_3"},
          {FADER, 0, 3, FaderValue, false, "FADER_PLAYBACK_4"},
          {FADER, 0, 4, FaderValue, false, "FADER_PLAYBACK_5"},
          {FADER, 0, 5, FaderValue, false, "FADER_PLAYBACK_6"},
          {FADER, 0, 6, FaderValue, false, "FADER_PLAYBACK_7"},
          {FADER, 0, 7, FaderValue, false, "FADER_PLAYBACK_8"}},
         ""},
        {"dj_channel_fader_14bit.trace",
         Family("FADER_PLAYBACK_", 4),
         FADER,
         {{FADER, 0, 19, FaderValue, false, "FADER_PLAYBACK_1"}},
         "FADER_PLAYBACK_2"},
        {"pad_grid_double_tap.trace",
         Family("BUTTON_GO ", 3),
         BUTTON,
         {{BUTTON, 0, 3, NoteValue, false, "BUTTON_GO 1"}},
         "BUTTON_GO 2"},
        {"pad_grid_row_with_double_tap.trace",
         Family("BUTTON_GO ", 8),
         BUTTON,
         {{BUTTON, 0, 0, NoteValue, false, "BUTTON_GO 1"},
          {BUTTON, 0, 1, NoteValue, false, "BUTTON_GO 2"},
          {BUTTON, 0, 2, NoteValue, false, "BUTTON_GO 3"},
          {BUTTON, 0, 3, NoteValue, false, "BUTTON_GO 4"},
          {BUTTON, 0, 4, NoteValue, false, "BUTTON_GO 5"},
          {BUTTON, 0, 5, NoteValue, false, "BUTTON_GO 6"},
          {BUTTON, 0, 6, NoteValue, false, "BUTTON_GO 7"},
          {BUTTON, 0, 7, NoteValue, false, "BUTTON_GO 8"}},
         ""},
        {"keyboard_key_running_status.trace",
         Family("BUTTON_GO ", 2),
         BUTTON,
         {{BUTTON, 0, 60, PressRelease, false, "BUTTON_GO 1"}},
         "BUTTON_GO 2"},
        {"pad_grid_overlap.trace",
         Family("BUTTON_FLASH ", 2),
         BUTTON,
         {{BUTTON, 0, 32, NoteValue, false, "BUTTON_FLASH 1"}, {BUTTON, 0, 33, NoteValue, false, "BUTTON_FLASH 2"}},
         ""},
        {"dj_jog_turn.trace", Family("FADER_PLAYBACK_", 2), FADER, {}, "FADER_PLAYBACK_1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        Desk desk;
        desk.pending.Start(c.actions, c.kind, true);
        desk.Play(c.trace);
        EXPECT_EQ(desk.Entries(), c.entries);
        for (size_t i = 0; i < c.entries.size() && i < desk.Entries().size(); ++i)
            EXPECT_EQ(desk.Entries()[i].action, c.entries[i].action);
        EXPECT_EQ(desk.pending.Active() ? desk.pending.Current() : wxString(), c.next);
        EXPECT_EQ(desk.UndoSteps(), static_cast<int>(c.entries.size()));
    }
}

TEST(GestureRecogniser, ADoubleTapInASeriesSaysTheControlHasItsAction)
{
    Desk desk;
    desk.pending.Start(Family("BUTTON_FLASH ", 3), BUTTON, true);
    desk.Send({0x90, 70, 0x7F}, 0);
    desk.Send({0x80, 70, 0}, 80);
    desk.Send({0x90, 70, 0x7F}, 160);
    desk.Send({0x80, 70, 0}, 240);
    ASSERT_FALSE(desk.told.empty());
    EXPECT_EQ(desk.told.back(), "0/70 already has BUTTON_FLASH 1; the series waits for another control");
    EXPECT_EQ(desk.pending.Current(), "BUTTON_FLASH 2");
    EXPECT_EQ(desk.editor.Selection(), 0);
}

// The series follows the user: an undone step gives its action back, and a
// new start begins at the first action however the last one ended.
TEST(GestureRecogniser, UndoInASeriesGivesTheActionBack)
{
    Desk desk;
    desk.pending.Start(Family("BUTTON_GO ", 4), BUTTON, true);
    desk.Send({0x90, 1, 0x7F}, 0);
    desk.Send({0x90, 1, 0}, 50);
    desk.Send({0x90, 2, 0x7F}, 600);
    desk.Send({0x90, 2, 0}, 650);
    ASSERT_EQ(desk.pending.Current(), "BUTTON_GO 3");
    ASSERT_TRUE(desk.editor.Undo());
    EXPECT_TRUE(desk.pending.Undone(desk.editor.StateId()));
    EXPECT_EQ(desk.pending.Current(), "BUTTON_GO 2");
    EXPECT_EQ(desk.pending.Prompt(), "Move the control for BUTTON_GO 2 (2 of 4, Escape cancels)");
    // The control whose action was taken back is free for the series again.
    desk.Send({0x90, 2, 0x7F}, 1200);
    desk.Send({0x90, 2, 0}, 1250);
    EXPECT_EQ(desk.Entries(), (std::vector<Entry>{{BUTTON, 0, 1, NoteValue, false, "BUTTON_GO 1"},
                                                  {BUTTON, 0, 2, NoteValue, false, "BUTTON_GO 2"}}));
    EXPECT_EQ(desk.Entries()[1].action, "BUTTON_GO 2");
    EXPECT_EQ(desk.pending.Current(), "BUTTON_GO 3");
    // The series' last action undone: the series waits for it again.
    desk.Send({0x90, 3, 0x7F}, 1800);
    desk.Send({0x90, 3, 0}, 1850);
    desk.Send({0x90, 4, 0x7F}, 2400);
    desk.Send({0x90, 4, 0}, 2450);
    ASSERT_FALSE(desk.pending.Active());
    ASSERT_TRUE(desk.editor.Undo());
    EXPECT_TRUE(desk.pending.Undone(desk.editor.StateId()));
    ASSERT_TRUE(desk.pending.Active());
    EXPECT_EQ(desk.pending.Current(), "BUTTON_GO 4");
    // An undo of a step the series did not make gives nothing back.
    desk.pending.Start(Family("BUTTON_GO ", 4), BUTTON, true);
    ASSERT_TRUE(desk.editor.Undo());
    EXPECT_FALSE(desk.pending.Undone(desk.editor.StateId()));
    EXPECT_EQ(desk.pending.Current(), "BUTTON_GO 1");
}

// A control change that stops after two values one way in a relative code's
// small range cannot tell a knob from an encoder: once its quiet gap has
// passed (on the housekeeping tick, or at the next message of any control)
// it learns a fader, and the monitor offers "Add as encoder". Values that
// tell already need no wait, and a single message settles nothing.
TEST(GestureRecogniser, AMovementThatStopsUndecidedSettlesAfterItsQuietGap)
{
    const wxString possibly = "could also come from a relative encoder: use \"Add as encoder\"";
    const struct Case
    {
        const char* name;
        std::vector<std::vector<unsigned char>> messages; // 10 ms apart from 0
        bool series;
        int64_t dueAtMs; // on the housekeeping tick; -1: nothing waits
        std::vector<Entry> entries;
        bool saysPossibly;
    } cases[] = {
        {"two's complement or sign-magnitude up",
         {{0xB0, 16, 0x01}, {0xB0, 16, 0x02}},
         false,
         511,
         {{FADER, 0, 16, FaderValue}},
         true},
        {"offset binary up, channel 3",
         {{0xB3, 0x22, 0x41}, {0xB3, 0x22, 0x42}},
         false,
         511,
         {{FADER, 3, 0x22, FaderValue}},
         true},
        {"two's complement down", {{0xB0, 5, 0x7F}, {0xB0, 5, 0x7E}}, false, 511, {{FADER, 0, 5, FaderValue}}, true},
        {"in a fader series",
         {{0xB0, 16, 0x01}, {0xB0, 16, 0x02}},
         true,
         511,
         {{FADER, 0, 16, FaderValue, false, "FADER_PLAYBACK_1"}},
         true},
        {"absolute values learn at once",
         {{0xB0, 7, 0x10}, {0xB0, 7, 0x20}},
         false,
         -1,
         {{FADER, 0, 7, FaderValue}},
         false},
        {"one message alone", {{0xB0, 16, 0x01}}, false, -1, {}, false},
        {"ticks both ways learn an encoder at once",
         {{0xB0, 16, 0x01}, {0xB0, 16, 0x7F}},
         false,
         -1,
         {{ENCODER, 0, 16, EncoderValue, true}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Desk desk;
        if (c.series)
            desk.pending.Start(Family("FADER_PLAYBACK_", 2), FADER, true);
        int64_t at = 0;
        for (const auto& message : c.messages)
        {
            desk.Send(message, at);
            at += 10;
        }
        const int64_t last = at - 10;
        if (c.dueAtMs < 0)
        {
            EXPECT_EQ(desk.SettleDueInMs(last), -1);
        }
        else
        {
            // The housekeeping tick is due when the gap is over, not before.
            EXPECT_EQ(desk.SettleDueInMs(last), c.dueAtMs - last);
            EXPECT_TRUE(desk.Entries().empty());
            desk.Settle(c.dueAtMs - 1);
            EXPECT_TRUE(desk.Entries().empty()) << "settled before the gap was over";
            desk.Settle(c.dueAtMs);
            EXPECT_EQ(desk.SettleDueInMs(c.dueAtMs), -1);
        }
        desk.Settle(5000); // later ticks learn nothing more
        EXPECT_EQ(desk.Entries(), c.entries);
        if (c.series && !desk.Entries().empty())
        {
            EXPECT_EQ(desk.Entries()[0].action, "FADER_PLAYBACK_1");
            EXPECT_EQ(desk.pending.Current(), "FADER_PLAYBACK_2");
        }
        EXPECT_EQ(desk.AnyRowSays(possibly), c.saysPossibly);
        if (c.saysPossibly)
        {
            ASSERT_FALSE(desk.told.empty());
            EXPECT_TRUE(desk.told.back().Contains(possibly)) << desk.told.back();
        }
        EXPECT_EQ(desk.UndoSteps(), static_cast<int>(c.entries.size()));
    }
}

// Without a tick in between, the next message (of this control or another)
// settles the movement first, at the gap's end: the fader learns once, and
// the control moved again selects it.
TEST(GestureRecogniser, TheNextMessageSettlesAMovementNoTickSettled)
{
    Desk desk;
    desk.Send({0xB0, 16, 0x01}, 0);
    desk.Send({0xB0, 16, 0x02}, 10);
    desk.Send({0x90, 60, 0x7F}, 900);
    ASSERT_EQ(desk.Entries(), (std::vector<Entry>{{FADER, 0, 16, FaderValue}}));
    ASSERT_FALSE(desk.rows.empty());
    // The settled row comes before the message that came after the gap.
    EXPECT_EQ(desk.rows[desk.rows.size() - 2].timeMs, 511);
    EXPECT_EQ(desk.rows[desk.rows.size() - 2].outcome, MonitorOutcome::Learned);
    desk.Send({0xB0, 16, 0x03}, 1500);
    desk.Send({0xB0, 16, 0x04}, 1510);
    EXPECT_EQ(desk.Entries(), (std::vector<Entry>{{FADER, 0, 16, FaderValue}}));
    EXPECT_EQ(desk.Rows(MonitorOutcome::SelectedExisting), 1);
    EXPECT_EQ(desk.UndoSteps(), 1);
}

// Redo mirrors undo: the step made again gives its action again and the
// series steps on, through its end; a redo of a step the series did not make,
// or after a new step, gives nothing.
TEST(GestureRecogniser, RedoInASeriesStepsItOnAgain)
{
    Desk desk;
    desk.pending.Start(Family("BUTTON_GO ", 3), BUTTON, true);
    for (int32_t note = 1; note <= 3; ++note)
    {
        desk.Send({0x90, static_cast<unsigned char>(note), 0x7F}, note * 600);
        desk.Send({0x90, static_cast<unsigned char>(note), 0}, note * 600 + 50);
    }
    ASSERT_FALSE(desk.pending.Active());
    for (const char* action : {"BUTTON_GO 3", "BUTTON_GO 2"})
    {
        ASSERT_TRUE(desk.editor.Undo());
        ASSERT_TRUE(desk.pending.Undone(desk.editor.StateId()));
        EXPECT_EQ(desk.pending.Current(), action);
    }
    ASSERT_TRUE(desk.editor.Redo());
    EXPECT_TRUE(desk.pending.Redone(desk.editor.StateId()));
    EXPECT_EQ(desk.pending.Prompt(), "Move the control for BUTTON_GO 3 (3 of 3, Escape cancels)");
    // The control given its action again has it in this series once more.
    desk.Send({0x90, 2, 0x7F}, 3000);
    desk.Send({0x90, 2, 0}, 3050);
    EXPECT_EQ(desk.told.back(), "0/02 already has BUTTON_GO 2; the series waits for another control");
    ASSERT_TRUE(desk.editor.Redo());
    EXPECT_TRUE(desk.pending.Redone(desk.editor.StateId()));
    EXPECT_FALSE(desk.pending.Active()) << "ended again with its last action";
    EXPECT_EQ(desk.Entries(), (std::vector<Entry>{{BUTTON, 0, 1, NoteValue, false, "BUTTON_GO 1"},
                                                  {BUTTON, 0, 2, NoteValue, false, "BUTTON_GO 2"},
                                                  {BUTTON, 0, 3, NoteValue, false, "BUTTON_GO 3"}}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(desk.Entries()[i].action, wxString::Format("BUTTON_GO %d", static_cast<int>(i) + 1));

    // Undone, then another control learns in its place: nothing is left to
    // redo, in the map or the series.
    ASSERT_TRUE(desk.editor.Undo());
    ASSERT_TRUE(desk.pending.Undone(desk.editor.StateId()));
    desk.Send({0x90, 9, 0x7F}, 4000);
    desk.Send({0x90, 9, 0}, 4050);
    EXPECT_FALSE(desk.pending.Active());
    EXPECT_EQ(desk.Entries().back().action, "BUTTON_GO 3");
    EXPECT_EQ(desk.Entries().back().note, 9);
    EXPECT_FALSE(desk.editor.Redo());

    // A step the series did not make, redone, steps nothing.
    desk.pending.Start(Family("BUTTON_GO ", 3), BUTTON, true);
    ASSERT_TRUE(desk.editor.Undo());
    EXPECT_FALSE(desk.pending.Undone(desk.editor.StateId()));
    ASSERT_TRUE(desk.editor.Redo());
    EXPECT_FALSE(desk.pending.Redone(desk.editor.StateId()));
    EXPECT_EQ(desk.pending.Current(), "BUTTON_GO 1");
}

TEST(GestureRecogniser, AStartBeginsAtTheFirstActionAfterAnyEnd)
{
    PendingLearning pending;
    pending.Start(Family("BUTTON_GO ", 2), BUTTON, true);
    pending.Advance();
    pending.Advance(); // ended by its last action, never stopped
    ASSERT_FALSE(pending.Active());
    pending.Start(Family("BUTTON_GO ", 3), BUTTON, true);
    ASSERT_TRUE(pending.Active());
    EXPECT_EQ(pending.Current(), "BUTTON_GO 1");
    pending.Advance(); // cut short by a new start
    pending.Start(Family("BUTTON_FLASH ", 3), BUTTON, true);
    EXPECT_EQ(pending.Prompt(), "Move the control for BUTTON_FLASH 1 (1 of 3, Escape cancels)");
}

TEST(GestureRecogniser, TheNextLearnForActionProposesTheFirstFreeAction)
{
    wxArrayString names;
    for (const wxString& name : Family("BUTTON_GO ", 6))
        names.Add(name);
    MidiMap map;
    for (int32_t note = 0; note < 3; ++note)
        map[map.AddLearnedEntry(0, note, PressRelease)].action = wxString::Format("BUTTON_GO %d", note + 2);
    // GO 3 and GO 4 are taken already: after GO 2 comes GO 5.
    EXPECT_EQ(NextFreeAction(names, map, "BUTTON_GO 2"), "BUTTON_GO 5");
    EXPECT_EQ(NextFreeAction(names, map, "BUTTON_GO 5"), "BUTTON_GO 6");
    EXPECT_EQ(NextFreeAction(names, map, "BUTTON_GO 6"), "BUTTON_GO 6") << "the family's end";
}

// Another control's messages, real-time and system messages and key
// pressure between a press and its release break nothing.
TEST(GestureRecogniser, OtherMessagesBetweenAPressAndItsReleaseBreakNothing)
{
    const std::vector<std::vector<unsigned char>> between[] = {
        {{0xF8}, {0xFE}},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}},
        {{0xA0, 36, 40}, {0xA0, 36, 0}},
        {{0x90, 37, 0x7F}, {0xB0, 7, 20}, {0xB0, 7, 30}, {0xE0, 0, 0x40}},
        {{0xF2, 0x10, 0x20}, {0xF1, 0x05}},
    };
    for (const auto& messages : between)
    {
        Desk desk;
        desk.Send({0x90, 36, 0x7F}, 0);
        int64_t ms = 10;
        for (const auto& bytes : messages)
            desk.Send(bytes, ms += 10);
        desk.Send({0x80, 36, 0}, ms + 10);
        const std::vector<Entry> entries = desk.Entries();
        EXPECT_NE(std::find(entries.begin(), entries.end(), Entry{BUTTON, 0, 36, PressRelease}), entries.end());
    }
}

// A pair whose earlier message is of a type no entry holds learns nothing
// with a later message of another type on the same number.
TEST(GestureRecogniser, MessagesOfTypesNoEntryHoldsPairWithNothing)
{
    const std::vector<std::vector<unsigned char>> pairs[] = {
        {{0xA0, 36, 0x40}, {0x80, 36, 0}},     // key pressure, then a note-off of its key
        {{0xE0, 0x07, 0x40}, {0xB0, 7, 0x41}}, // pitch bend, then a control change
        {{0xD0, 0x40}, {0xB0, 0, 0x20}},       // channel pressure, then a control change
    };
    for (const auto& pair : pairs)
    {
        Desk desk;
        desk.Send(pair[0], 0);
        desk.Send(pair[1], 10);
        EXPECT_TRUE(desk.Entries().empty());
        ASSERT_EQ(desk.rows.size(), 2u);
        EXPECT_EQ(OutcomeText(desk.rows[1]), "no gesture (nothing before it to pair with)");
    }
}

// The relative codes, value by value: which ones fit and which way they turn.
TEST(GestureRecogniser, RelativeCodes)
{
    const struct
    {
        RelativeCode code;
        int32_t value;
        bool fits;
        bool up;
    } cases[] = {
        {RelativeCode::TwosComplement, 0x01, true, true},   {RelativeCode::TwosComplement, 0x0F, true, true},
        {RelativeCode::TwosComplement, 0x7F, true, false},  {RelativeCode::TwosComplement, 0x71, true, false},
        {RelativeCode::TwosComplement, 0x40, false, false}, {RelativeCode::TwosComplement, 0x00, false, false},
        {RelativeCode::OffsetBinary, 0x41, true, true},     {RelativeCode::OffsetBinary, 0x4F, true, true},
        {RelativeCode::OffsetBinary, 0x3F, true, false},    {RelativeCode::OffsetBinary, 0x31, true, false},
        {RelativeCode::OffsetBinary, 0x01, false, false},   {RelativeCode::SignMagnitude, 0x01, true, true},
        {RelativeCode::SignMagnitude, 0x0F, true, true},    {RelativeCode::SignMagnitude, 0x41, true, false},
        {RelativeCode::SignMagnitude, 0x4F, true, false},   {RelativeCode::SignMagnitude, 0x7F, false, false},
    };
    for (const auto& c : cases)
    {
        bool up = false;
        EXPECT_EQ(RelativeDirection(c.code, c.value, up), c.fits) << RelativeCodeWords(c.code) << " " << c.value;
        if (c.fits)
        {
            EXPECT_EQ(up, c.up) << RelativeCodeWords(c.code) << " " << c.value;
        }
    }
}

// A control change's first values decide what it is, and its first turn the
// encoder's direction.
TEST(GestureRecogniser, FirstValuesDecideFaderButtonOrEncoder)
{
    const struct
    {
        std::vector<int> values;
        int32_t mode; // -1: nothing learned
        bool upOnly;
        RelativeCode code;
    } cases[] = {
        {{0x20, 0x22}, FaderValue, false, RelativeCode::None},
        {{0x7F, 0x00}, ChangeNote, false, RelativeCode::None},
        {{0x05, 0x05}, EncoderValue, true, RelativeCode::Repeated},
        {{0x7F, 0x7F}, EncoderValue, false, RelativeCode::Repeated},
        {{0x3F, 0x3F}, EncoderValue, false, RelativeCode::Repeated},
        {{0x01, 0x7F}, EncoderValue, true, RelativeCode::TwosComplement},
        {{0x7E, 0x02}, EncoderValue, false, RelativeCode::TwosComplement},
        {{0x41, 0x3F}, EncoderValue, true, RelativeCode::OffsetBinary},
        {{0x3E, 0x42}, EncoderValue, false, RelativeCode::OffsetBinary},
        {{0x02, 0x43}, EncoderValue, true, RelativeCode::SignMagnitude},
        {{0x01, 0x02}, -1, false, RelativeCode::None}, // one direction: waits
        {{0x01, 0x03, 0x02}, EncoderValue, true, RelativeCode::TwosComplement},
        {{0x42, 0x44, 0x43}, EncoderValue, true, RelativeCode::OffsetBinary},
        {{0x01, 0x02, 0x03}, FaderValue, false, RelativeCode::None}, // a fader from the bottom, or ticks
        {{0x03, 0x05, 0x30}, FaderValue, false, RelativeCode::None},
    };
    for (const auto& c : cases)
    {
        GestureRecogniser recogniser;
        Gesture last;
        int learned = 0;
        int64_t ms = 0;
        for (const int value : c.values)
        {
            last = recogniser.Take({11, 0, 30, value}, ms += 10);
            learned += last.pair.action == PairAction::Learn;
        }
        SCOPED_TRACE(testing::Message() << c.values[0] << " " << c.values[1]);
        if (c.mode < 0)
        {
            EXPECT_EQ(learned, 0);
            EXPECT_EQ(last.pair.reason, PairReason::Undecided);
            continue;
        }
        ASSERT_EQ(learned, 1);
        EXPECT_EQ(last.pair.mode, c.mode);
        EXPECT_EQ(last.code, c.code);
        if (c.mode == EncoderValue)
        {
            EXPECT_EQ(last.upOnly, c.upOnly);
        }
    }
}

// A movement ends after a quiet gap: the same fader moved again is a new
// movement (it selects its entry again), a steady stream stays one.
TEST(GestureRecogniser, AMovementEndsAfterAQuietGap)
{
    GestureRecogniser recogniser;
    int learned = 0;
    int64_t ms = 0;
    for (int value = 0x20; value < 0x60; ++value)
        learned +=
            recogniser.Take({11, 0, 7, value}, ms += GestureRecogniser::QUIET_MS / 2).pair.action == PairAction::Learn;
    EXPECT_EQ(learned, 1);
    ms += GestureRecogniser::QUIET_MS + 1;
    const Gesture again = recogniser.Take({11, 0, 7, 0x50}, ms);
    EXPECT_EQ(again.pair.action, PairAction::Learn) << "a fader known already learns at its first message";
    EXPECT_EQ(again.pair.mode, FaderValue);
    recogniser.Reset();
    EXPECT_EQ(recogniser.Take({11, 0, 7, 0x51}, ms + 1).pair.reason, PairReason::NothingBefore);
}

// The table of controls is fixed: many controls at once forget the oldest,
// never grow.
TEST(GestureRecogniser, ManyControlsForgetTheOldest)
{
    GestureRecogniser recogniser;
    int64_t ms = 0;
    recogniser.Take({9, 0, 0, 0x7F}, ms += 1);
    for (int32_t i = 0; i < static_cast<int32_t>(GestureRecogniser::CONTROLS); ++i)
        recogniser.Take({11, i / 128, i % 128, 1 + i % 100}, ms += 1);
    EXPECT_EQ(recogniser.Take({8, 0, 0, 0}, ms += 1).pair.reason, PairReason::NothingBefore)
        << "the press was the oldest and gave way";
    recogniser.Take({9, 0, 1, 0x7F}, ms += 1);
    EXPECT_EQ(recogniser.Take({8, 0, 1, 0}, ms += 1).pair.action, PairAction::Learn);
}
