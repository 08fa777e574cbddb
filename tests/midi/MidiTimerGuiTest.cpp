// The GUI half of learning, fed through the window's own entry point for
// incoming messages (the one the library's callback uses) and driven by its
// real 100 ms timer. No MIDI service is needed here.
#include <gtest/gtest.h>

#include <vector>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/RateLimiter.h"
#include "midi/GestureRecogniser.h"
#include "ui/MidiMonitorWindow.h"

#include "GuiTestSupport.h"

namespace
{
using namespace std::chrono_literals;

class MidiTimer : public FrameTest
{
protected:
    void Post(std::vector<unsigned char> bytes) { m_frame->PostMidiMessage(bytes); }
    bool Learned(int32_t channel, int32_t note, int32_t mode)
    {
        return m_frame->CurrentMap().FindEntry(channel, note, mode) >= 0;
    }
};

} // namespace

TEST_F(MidiTimer, ATapFasterThanATickIsLearned)
{
    Post({0x90, 36, 100});
    Post({0x80, 36, 0});
    EXPECT_EQ(m_frame->WaitingMessages(), 2u);
    ASSERT_TRUE(WaitFor([&] { return Learned(0, 36, PressRelease); }));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(m_frame->WaitingMessages(), 0u);
    EXPECT_EQ(m_frame->LastMidiMessage(), (DecodedMessage{8, 0, 36, 0}));
}

// A knob turned two small steps (or an encoder's first ticks) and left: the
// housekeeping tick is due when its quiet gap is over, and it learns a fader
// then, with no further message, the status bar offering the encoder.
TEST_F(MidiTimer, AControlChangeStoppedUndecidedLearnsOnceItsGapIsOver)
{
    Post({0xB0, 16, 0x01});
    Post({0xB0, 16, 0x02});
    const int64_t sentMs = SteadyClockMs();
    ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0u; }));
    if (!Learned(0, 16, FaderValue) && m_frame->m_midiTimer.IsOneShot())
    {
        EXPECT_TRUE(m_frame->m_midiTimer.IsRunning());
        EXPECT_LE(m_frame->m_housekeepingAtMs, sentMs + GestureRecogniser::QUIET_MS + 50)
            << "the tick waits for something later than the gap";
    }
    ASSERT_TRUE(WaitFor([&] { return Learned(0, 16, FaderValue); }));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_TRUE(m_frame->StatusText(2).Contains("use \"Add as encoder\" if it is one")) << m_frame->StatusText(2);
}

// They reach the monitor, so they are queued; they learn nothing (the
// channel pressure is the last channel message the recogniser took).
TEST_F(MidiTimer, ShortMessagesLearnNothing)
{
    Post({0xC0, 5});  // program change
    Post({0xD0, 64}); // channel pressure
    Post({0xF8});     // clock
    Post({0xFE});     // active sensing
    EXPECT_EQ(m_frame->WaitingMessages(), 4u);
    ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0u; }));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(m_frame->LastMidiMessage(), (DecodedMessage{13, 0, 64, 0}));
    // And they do not split a gesture either.
    Post({0x90, 36, 127});
    Post({0xF8});
    Post({0x90, 36, 0});
    EXPECT_TRUE(WaitFor([&] { return Learned(0, 36, NoteValue); }));
}

TEST_F(MidiTimer, NewDiscardsWhatWaitsAndForgetsTheLastMessage)
{
    Post({0x90, 36, 100});
    ASSERT_TRUE(WaitFor([&] { return m_frame->LastMidiMessage().type == 9; }));
    Post({0x90, 37, 100}); // waiting when the user chooses New
    m_frame->m_midiTimer.Stop();
    const int id = m_frame->m_mainMenu->FindItem("New");
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_frame->m_mainMenu);
    m_frame->m_mainMenu->ProcessEvent(event);
    EXPECT_EQ(m_frame->WaitingMessages(), 0u);
    EXPECT_EQ(m_frame->LastMidiMessage(), DecodedMessage{});
    m_frame->m_midiTimer.Start(100);

    // The key released now pairs with nothing: both its earlier halves are gone.
    Post({0x80, 36, 0});
    Post({0x80, 37, 0});
    ASSERT_TRUE(WaitFor([&] { return m_frame->LastMidiMessage() == DecodedMessage{8, 0, 37, 0}; }));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
}

// Learning a value the editor rejects opens a box. A tick delivered while
// that box is open (wxGTK holds back the timer's own source until the handler
// returns, other ports do not) must leave the waiting messages alone.
TEST_F(MidiTimer, TicksUnderABoxOpenedByLearningDoNothing)
{
    size_t waitingInsideBox = 0;
    int32_t entriesInsideBox = -1;
    const ExpectMessageBox box = ExpectMessageBox().Text("Error midi note must be between 0-127 ").While(
        [&](wxMessageDialog*)
        {
            Post({0x90, 60, 100});
            Post({0x80, 60, 0});
            for (int i = 0; i < 3; ++i)
            {
                wxTimerEvent tick(m_frame->m_midiTimer);
                m_frame->GetEventHandler()->ProcessEvent(tick);
            }
            waitingInsideBox = m_frame->WaitingMessages();
            entriesInsideBox = m_frame->CurrentMap().Count();
        });
    wxTEST_DIALOG(
        {
            // A note number no real message can carry (the stream parser
            // reads 200 as a status byte), so it goes straight into the
            // queue: LearnEntry refuses it with a box.
            m_frame->PushMidiEvent({0, 3, 0x90, 200, 100});
            m_frame->PushMidiEvent({0, 3, 0x80, 200, 0});
            EXPECT_TRUE(WaitFor([&] { return entriesInsideBox >= 0; }));
        },
        box);

    EXPECT_EQ(waitingInsideBox, 2u);
    EXPECT_EQ(entriesInsideBox, 0);
    EXPECT_TRUE(WaitFor([&] { return Learned(0, 60, PressRelease); }));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
}

// A device's identity reply used to learn a master fader on key 67; system
// messages now neither learn nor break a tap, and are never remembered.
TEST_F(MidiTimer, SystemMessagesNeitherLearnNorBreakATap)
{
    Post({0xF0, 0x43, 0x10, 0x4C, 0xF7});
    Post({0xF0, 0x43, 0x20, 0x4C, 0xF7});
    Post({0xF2, 0x01, 0x7F}); // song position
    Post({0xF2, 0x01, 0x00});
    Post({0x90, 36, 100});
    Post({0xF0, 0x24, 0x00, 0xF7});
    Post({0x80, 36, 0});
    Post({0xF2, 0x24, 0x7F});
    ASSERT_TRUE(WaitFor([&] { return Learned(0, 36, PressRelease); }));
    ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0u; }));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1) << "nothing learned from the system messages";
    EXPECT_EQ(m_frame->LastMidiMessage(), (DecodedMessage{8, 0, 36, 0}));
}

// The monitor can be read while messages arrive: it follows the newest row
// only at the bottom, says how many came while the user looks further up,
// leaves the clock out unless asked, and closes on Escape and Ctrl+W.
TEST_F(MidiTimer, MonitorCanBeReadWhileMessagesArrive)
{
    m_frame->ShowMidiMonitor();
    MidiMonitorWindow* monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    const auto rows = [&] { return monitor->m_list->GetItemCount(); };
    for (int i = 0; i < 60; ++i)
        Post({0x90, static_cast<unsigned char>(i), 100});
    ASSERT_TRUE(WaitFor([&] { return rows() == 60; }));
    EXPECT_GE(monitor->m_list->GetTopItem() + monitor->m_list->GetCountPerPage(), 60) << "follows at the bottom";

    // Scrolled up to the first row: new rows leave the view where it is.
    monitor->m_list->EnsureVisible(0);
    Pump();
    ASSERT_EQ(monitor->m_list->GetTopItem(), 0);
    for (int i = 0; i < 7; ++i)
        Post({0x80, static_cast<unsigned char>(i), 0});
    ASSERT_TRUE(WaitFor([&] { return rows() == 67; }));
    EXPECT_EQ(monitor->m_list->GetTopItem(), 0);
    EXPECT_EQ(monitor->m_newRowsText->GetLabel(), "7 new");
    // Back at the bottom by a key press: the note goes, following resumes.
    {
        wxUIActionSimulator keys;
        monitor->Raise();
        monitor->m_list->SetFocus();
        Pump(std::chrono::milliseconds(200));
        keys.Char(WXK_END);
        EXPECT_TRUE(WaitFor([&] { return monitor->m_newRowsText->GetLabel().empty(); }))
            << monitor->m_newRowsText->GetLabel();
        Post({0x90, 120, 100});
        ASSERT_TRUE(WaitFor([&] { return rows() == 68; }));
        EXPECT_GE(monitor->m_list->GetTopItem() + monitor->m_list->GetCountPerPage(), 68) << "follows again";
        EXPECT_TRUE(monitor->m_newRowsText->GetLabel().empty());
    }

    // Clock and active sensing pass by unseen, and still break nothing.
    EXPECT_TRUE(monitor->m_hideClockCheck->GetValue());
    Post({0x90, 100, 127});
    for (int i = 0; i < 24; ++i)
        Post({0xF8});
    Post({0xFE});
    Post({0x90, 100, 0});
    ASSERT_TRUE(WaitFor([&] { return Learned(0, 100, NoteValue); }));
    EXPECT_EQ(rows(), 70);
    monitor->m_hideClockCheck->SetValue(false);
    wxCommandEvent check(wxEVT_CHECKBOX, monitor->m_hideClockCheck->GetId());
    check.SetEventObject(monitor->m_hideClockCheck);
    monitor->m_hideClockCheck->GetEventHandler()->ProcessEvent(check);
    Post({0xF8});
    ASSERT_TRUE(WaitFor([&] { return rows() == 71; }));

    // Escape closes it by a real key press; reopened, Ctrl+W does.
    wxUIActionSimulator sim;
    for (const bool ctrlW : {false, true})
    {
        m_frame->ShowMidiMonitor();
        monitor = m_frame->MonitorWindow();
        ASSERT_NE(monitor, nullptr);
        monitor->Raise();
        monitor->m_list->SetFocus();
        Pump(std::chrono::milliseconds(200));
        if (ctrlW)
            sim.Char('w', wxMOD_CONTROL);
        else
            sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return m_frame->MonitorWindow() == nullptr; })) << (ctrlW ? "Ctrl+W" : "Escape");
    }
}
