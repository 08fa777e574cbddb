#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestPrinting.h"
#include "midi/ControllerLights.h"
#include "midi/MidiIntake.h"

namespace
{
constexpr int64_t OPENED_NS = 1'000'000'000;

// The window's part with a real map: LearnEntry selects or adds, the log
// keeps its lines.
class IntakeTest : public testing::Test
{
protected:
    void SetUp() override { m_intake.PortOpened(OPENED_NS); }

    void Send(std::vector<unsigned char> bytes, int64_t ms = 0, uint8_t source = 0)
    {
        MidiEvent event;
        ASSERT_TRUE(DecodeMidiEvent(bytes.data(), bytes.size(), OPENED_NS + ms * 1'000'000, event));
        event.source = source;
        m_queue->Push(event);
    }

    // One tick; returns the outcome column of the rows it made.
    std::vector<wxString> Tick(bool monitorOpen = true)
    {
        std::vector<MonitorRow> rows;
        m_intake.Tick(
            *m_queue,
            [&](int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
            {
                const int32_t before = m_map->FindEntry(channel, note, mode);
                if (before < 0)
                    m_map->AddLearnedEntry(channel, note, mode);
                RecordLearning(row, *m_map, before, m_map->FindEntry(channel, note, mode), mode);
            },
            [&](const wxString& text) { m_log.push_back(text); }, monitorOpen ? &rows : nullptr);
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
        std::vector<wxString> outcomes;
        for (const MonitorRow& row : rows)
            outcomes.push_back(MonitorCellText(row, MidiMonitor::OUTCOME));
        return outcomes;
    }

    std::unique_ptr<MidiEventQueue> m_queue = std::make_unique<MidiEventQueue>();
    std::unique_ptr<MidiMap> m_map = std::make_unique<MidiMap>();
    MidiIntake m_intake;
    std::vector<wxString> m_log;
    std::vector<MonitorRow> m_rows;
};
} // namespace

TEST_F(IntakeTest, GestureRowsInOrderWithTheirOutcomes)
{
    Send({0xF8}, 1);                         // clock: shown, closes no pair
    Send({0x90, 36, 100}, 2);                // first half
    Send({0xF0, 0x43, 0x10, 0x4C, 0xF7}, 3); // SysEx in the middle keeps the tap
    Send({0xC0, 5}, 4);                      // so does a program change
    Send({0x80, 36, 0}, 5);
    const wxString system = "system message: never learned";
    EXPECT_EQ(Tick(), (std::vector<wxString>{system, "no gesture (nothing before it to pair with)", system,
                                             "this control sends program changes, which a map cannot hold; set the "
                                             "controller to send notes or control changes",
                                             "learned BUTTON 0/36 press/release"}));
    EXPECT_EQ(MonitorCellText(m_intake.LastPair(), MidiMonitor::OUTCOME), "learned BUTTON 0/36 press/release");
    ASSERT_EQ(m_rows.size(), 5u);
    EXPECT_EQ(m_rows[0].timeMs, 1);
    EXPECT_EQ(m_rows[4].timeMs, 5);

    // The same gesture again, split over two ticks: a tap learns at its
    // release, never at the press after another tap's release.
    Send({0x90, 36, 100}, 10);
    EXPECT_EQ(Tick(), std::vector<wxString>{"no gesture yet (pressed: the key learns at its release)"});
    Send({0x80, 36, 0}, 11);
    EXPECT_EQ(Tick(), std::vector<wxString>{"selected existing entry"});

    // Key pressure is said once for its movement, and logged never.
    Send({0xA0, 40, 127}, 12);
    Send({0xA0, 40, 0}, 13);
    EXPECT_EQ(Tick(), (std::vector<wxString>{"key pressure: never learned (the key learns from its press and release)",
                                             "same movement"}));
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_map->Count(), 1);
}

// A device's identity reply at connect time learns nothing, and a 14-bit
// fader (CC 7 and CC 39 in turns) learns one fader on CC 7; every fine row
// says what it is.
TEST_F(IntakeTest, WhatLearnsNothingSaysSo)
{
    Send({0xF0, 0x43, 0x10, 0x7F, 0xF7});
    Send({0xF0, 0x43, 0x20, 0x00, 0xF7});
    Send({0xF2, 0x01, 0x7F});
    Send({0xF2, 0x01, 0x00});
    for (unsigned char value = 60; value < 63; ++value)
    {
        Send({0xB0, 7, value});
        Send({0xB0, 39, static_cast<unsigned char>(value * 2)});
    }
    const wxString fine = "fine part of the 14-bit fader on CC 7";
    const wxString system = "system message: never learned";
    EXPECT_EQ(Tick(), (std::vector<wxString>{system, system, system, system, "no gesture (nothing before it to pair with)",
                                             fine,
                                             "learned FADER 0/07 fader value (14-bit fader: CC 7 with its fine part "
                                             "on CC 39)",
                                             fine, "same movement", fine}));
    EXPECT_EQ(m_map->Count(), 1);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(IntakeTest, LossesAreRowsWhereTheyHappened)
{
    for (size_t i = 0; i < MidiEventQueue::CAPACITY + 3; ++i)
        Send({0xB0, 7, static_cast<unsigned char>(i % 100)});
    std::vector<wxString> outcomes = Tick();
    ASSERT_EQ(outcomes.size(), MidiEventQueue::CAPACITY + 1);
    EXPECT_EQ(outcomes.back(), "dropped: queue full");
    EXPECT_EQ(MonitorCellText(m_rows.back(), MidiMonitor::TYPE), "3 messages");

    // Losses before a message that got through come just before it.
    for (size_t i = 0; i < MidiEventQueue::CAPACITY; ++i)
        Send({0xB0, 7, 1});
    Send({0xB0, 7, 1}); // lost
    MidiEvent skipped;
    m_queue->Pop(skipped);
    Send({0x90, 36, 100});
    outcomes = Tick();
    ASSERT_EQ(outcomes.size(), MidiEventQueue::CAPACITY + 1);
    EXPECT_EQ(outcomes[outcomes.size() - 2], "dropped: queue full");
    EXPECT_EQ(MonitorCellText(m_rows[m_rows.size() - 2], MidiMonitor::TYPE), "1 message");
}

TEST_F(IntakeTest, MonitorClosedStillLearnsAndKeepsNoRows)
{
    Send({0x90, 36, 100});
    Send({0x80, 36, 0});
    EXPECT_TRUE(Tick(false).empty());
    EXPECT_EQ(m_map->Count(), 1);

    // A new port: no pair spans two devices.
    Send({0x90, 37, 100});
    Tick(false);
    m_intake.PortOpened(OPENED_NS);
    Send({0x80, 37, 0});
    EXPECT_EQ(Tick(), std::vector<wxString>{"no gesture (nothing before it to pair with)"});
    EXPECT_EQ(m_map->Count(), 1);
}

// Two controllers interleaved in a flood: a loss between two messages of one
// key would pair halves no gesture made, so a loss forgets the last message.
TEST_F(IntakeTest, NoPairAcrossALoss)
{
    Send({0xB0, 21, 10}); // half of a fader move on controller A
    Tick();
    for (size_t i = 0; i < MidiEventQueue::CAPACITY; ++i)
        Send({0xB1, 22, static_cast<unsigned char>(i % 2)}); // controller B fills the queue
    Send({0xB0, 21, 11});                                    // lost
    MidiEvent event;
    uint64_t dropped = 0;
    for (size_t i = 0; i < MidiEventQueue::CAPACITY; ++i)
        m_queue->Pop(event, dropped); // the GUI thread caught up, losses not yet told
    Send({0xB0, 21, 12});            // A's next value, after the loss
    const MidiIntake::TickResult result = m_intake.Tick(
        *m_queue, [&](int32_t, int32_t, int32_t, MonitorRow&) { ADD_FAILURE() << "learned across a loss"; },
        [](const wxString&) {}, nullptr);
    EXPECT_EQ(result.dropped, 1u);
    EXPECT_EQ(m_intake.LastMessage(), (DecodedMessage{11, 0, 21, 12}));
    EXPECT_EQ(m_map->Count(), 0);
}

// A batch takes what waited when it began: messages that arrive while it
// learns (a box it opened runs the event loop, the MIDI thread goes on)
// wait for the next batch, so a steady stream cannot hold one batch for ever.
TEST_F(IntakeTest, MessagesArrivingDuringABatchWaitForTheNext)
{
    Send({0x90, 36, 100});
    Send({0x80, 36, 0});
    int learned = 0;
    const auto learnAndReceiveMore = [&](int32_t, int32_t, int32_t, MonitorRow&)
    {
        ++learned;
        Send({0x90, 37, 100});
        Send({0x80, 37, 0});
    };
    std::vector<MonitorRow> rows;
    m_intake.Tick(*m_queue, learnAndReceiveMore, [](const wxString&) {}, &rows);
    EXPECT_EQ(learned, 1);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(m_queue->Size(), 2u) << "the messages that came during the batch wait";
    EXPECT_EQ(Tick(), (std::vector<wxString>{"no gesture (nothing before it to pair with)",
                                             "learned BUTTON 0/37 press/release"}));
}

// With all inputs open, two devices may send the same channel and number:
// a press on one and a release on the other is no tap, and a device whose
// port opens beside the others starts afresh without cutting their gestures.
TEST_F(IntakeTest, MessagesOfTwoDevicesNeverPair)
{
    Send({0x90, 36, 100}, 1, 0);
    Send({0x80, 36, 0}, 20, 1);
    Tick();
    EXPECT_EQ(m_map->Count(), 0) << "a press on one device and a release on another";

    m_intake.SourceOpened(1, OPENED_NS);
    m_intake.SetDeviceName(0, "APC MINI");
    m_intake.SetDeviceName(1, "APC MINI #2");
    Send({0x80, 36, 0}, 40, 0);
    Send({0xF8}, 41, 1);
    Tick();
    ASSERT_GE(m_rows.size(), 2u);
    EXPECT_EQ(MonitorCellText(m_rows[m_rows.size() - 2], MidiMonitor::DEVICE), "APC MINI");
    EXPECT_EQ(MonitorCellText(m_rows.back(), MidiMonitor::DEVICE), "APC MINI #2") << "every row names its device";
    EXPECT_EQ(m_map->Count(), 1) << "the first device's tap, across the other's opening";
    EXPECT_GE(m_map->FindEntry(0, 36, PressRelease), 0);

    // A fader's values from two devices at once, on the same number: each
    // learns from its own.
    for (int value = 10; value < 22; ++value)
    {
        Send({0xB0, 7, static_cast<unsigned char>(value)}, 100 + value, 0);
        Send({0xB0, 7, static_cast<unsigned char>(100 - value)}, 100 + value, 1);
    }
    Tick();
    EXPECT_EQ(m_map->Count(), 2);
    EXPECT_TRUE(m_log.empty());
}

// A control two devices send is one a map cannot tell apart: what learns it
// says so, and the senders are known until a device's port opens anew.
TEST_F(IntakeTest, AControlSentByTwoDevicesIsSaid)
{
    m_intake.SetDeviceName(0, "APC MINI");
    m_intake.SetDeviceName(1, "nanoKONTROL2");
    Send({0x90, 48, 100}, 1, 0);
    Send({0x80, 48, 0}, 30, 0);
    Tick();
    EXPECT_EQ(m_intake.SendersOf(0, 48), (std::vector<wxString>{"APC MINI"}));

    Send({0xB0, 48, 1}, 100, 1);
    Send({0xB0, 48, 2}, 110, 1);
    Send({0xB0, 48, 3}, 120, 1);
    const std::vector<wxString> outcomes = Tick();
    EXPECT_EQ(m_intake.SendersOf(0, 48), (std::vector<wxString>{"APC MINI", "nanoKONTROL2"}));
    ASSERT_FALSE(outcomes.empty());
    const wxString shared = "0/48 is sent by APC MINI and nanoKONTROL2: give one of them another MIDI channel";
    bool said = false;
    for (const wxString& outcome : outcomes)
        said = said || outcome.EndsWith("; " + shared);
    EXPECT_TRUE(said) << "the fader learned on the shared control says it";

    m_intake.SourceOpened(1, OPENED_NS);
    EXPECT_EQ(m_intake.SendersOf(0, 48), (std::vector<wxString>{"APC MINI"})) << "the other device's port opened anew";
}

// A device that sends back what its lights were sent makes no row and
// learns nothing from it; its own taps, and the same message from another
// device, go on as ever.
TEST_F(IntakeTest, TheEchoOfTheLightsMakesNoGesture)
{
    struct Output : LightsOutput
    {
        bool Send(int32_t, const unsigned char*, size_t) override { return true; }
    } output;
    ControllerLights lights(output);
    MidiMap lit;
    lit.AddLearnedEntry(0, 36, PressRelease);
    lit.AddLearnedEntry(0, 37, PressRelease);
    lights.ShowMap(lit, -1);
    lights.SetDevices({{1, "pads"}});
    lights.SetOn(true);
    ASSERT_EQ(lights.Send(1000), 2u);
    int64_t nowMs = 1010;
    m_intake.SetEchoFilter([&](uint8_t source, const DecodedMessage& message)
                           {
                               return lights.TakeEcho(source, static_cast<uint8_t>(message.type << 4 | message.channel),
                                                      static_cast<uint8_t>(message.data1),
                                                      static_cast<uint8_t>(message.data2), nowMs);
                           });
    // The echo of both lights, then a tap on the same pad.
    Send({0x90, 36, 0x7F}, 1, 1);
    Send({0x90, 37, 0x7F}, 2, 1);
    Send({0x90, 40, 0x64}, 3, 1);
    Send({0x80, 40, 0x00}, 4, 1);
    EXPECT_EQ(Tick(), (std::vector<wxString>{"no gesture (nothing before it to pair with)",
                                             "learned BUTTON 0/40 press/release"}));
    EXPECT_EQ(m_map->Count(), 1) << "no entry from the echo";
    // The same message from a device that was sent nothing is a press.
    Send({0x90, 36, 0x7F}, 5, 0);
    Send({0x80, 36, 0x00}, 6, 0);
    EXPECT_EQ(Tick(), (std::vector<wxString>{"no gesture (nothing before it to pair with)",
                                             "learned BUTTON 0/36 press/release"}));
}
