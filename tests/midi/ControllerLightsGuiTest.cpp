// "Light mapped controls" in the window against the run's JACK server, with
// two controllers that write down what they receive: a port picked alone
// darkens the other controller before its output closes, and the one kept
// is lit again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "GuiTestSupport.h"
#include "JackTestSupport.h"
#include "ScratchFolder.h"
#include "VirtualControllerProcess.h"

namespace
{
class ControllerLightsInTheWindow : public FrameTest
{
protected:
    ControllerLightsInTheWindow() : FrameTest(false) {}

    // The View menu's check item, as a click leaves it.
    void TurnLights(bool on)
    {
        const int id = m_frame->m_viewMenu->FindItem("Light mapped controls");
        ASSERT_NE(id, wxNOT_FOUND);
        m_frame->m_viewMenu->FindItem(id)->Check(on);
        m_frame->m_viewMenu->SendEvent(id, on ? 1 : 0);
    }
    // A tap on channel 0 from `controller` until the map holds it.
    bool TapUntilLearned(VirtualControllerProcess& controller, int note)
    {
        char press[16], release[16];
        std::snprintf(press, sizeof press, "90 %02X 64", note);
        std::snprintf(release, sizeof release, "80 %02X 00", note);
        for (int tries = 0; tries < 40; ++tries)
        {
            if (!controller.Command(press) || !controller.Command("sleep 20") || !controller.Command(release))
                return false;
            if (WaitFor([&] { return HasEntry(m_frame, 0, note, PressRelease); }, std::chrono::milliseconds(500)))
                return true;
        }
        return false;
    }
    // The last message that controller received for the control of `line`
    // ("90 30") was `line`.
    static bool Shows(const std::string& path, const std::string& line)
    {
        const std::vector<std::string> lines = ReceivedLines(path);
        const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                       [&](const std::string& got) { return got.compare(0, 5, line, 0, 5) == 0; });
        return last != lines.rend() && *last == line;
    }
    ScratchFolder m_folder;
};
} // namespace

TEST_F(ControllerLightsInTheWindow, APortPickedAloneDarkensTheOtherBeforeItsOutputCloses)
{
    const std::string padsClient = UniqueClientName("lightpads");
    const std::string wingClient = UniqueClientName("lightwing");
    const std::string padsFile = m_folder.File("pads.rx");
    const std::string wingFile = m_folder.File("wing.rx");
    VirtualControllerProcess pads(padsClient, {"--received", padsFile});
    VirtualControllerProcess wing(wingClient, {"--received", wingFile});
    ASSERT_TRUE(pads.Ready() && wing.Ready()) << "no virtual controller on the JACK server";
    Activate(OpenFrame());
    ASSERT_TRUE(WaitFor([&] { return m_frame->m_portChoice->GetStringSelection() == "All MIDI inputs"; }));

    TurnLights(true);
    // Two pads learned: the first lit steadily, the second (selected) blinking.
    ASSERT_TRUE(TapUntilLearned(pads, 0x30));
    ASSERT_TRUE(TapUntilLearned(pads, 0x31));
    ASSERT_TRUE(
        WaitFor([&] { return Shows(padsFile, "90 30 7F") && Shows(wingFile, "90 30 7F"); }, std::chrono::seconds(10)))
        << "the learned pad was not lit on both";

    const int padsIndex = m_frame->m_portChoice->FindString(wxString::FromUTF8(padsClient + ":out"), true);
    ASSERT_GE(padsIndex, 0);
    PickPort(m_frame, padsIndex);
    ASSERT_TRUE(
        WaitFor([&] { return Shows(wingFile, "90 30 00") && Shows(wingFile, "90 31 00"); }, std::chrono::seconds(10)))
        << "the wing, closed, was left lit";
    // The pads, kept, are lit again (darkened with the others first).
    const size_t padsBefore = ReceivedLines(padsFile).size();
    ASSERT_TRUE(WaitFor([&] { return Shows(padsFile, "90 30 7F") && ReceivedLines(padsFile).size() >= padsBefore + 2; },
                        std::chrono::seconds(10)));
    // The selection blinks on the pads; the wing, closed, hears nothing of it.
    const size_t wingAfter = ReceivedLines(wingFile).size();
    const size_t padsNow = ReceivedLines(padsFile).size();
    ASSERT_TRUE(WaitFor([&] { return ReceivedLines(padsFile).size() >= padsNow + 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(ReceivedLines(wingFile).size(), wingAfter);
    EXPECT_TRUE(Shows(wingFile, "90 30 00"));
}
