// The MIDI input's decisions against a service played by a fake backend:
// ports that come, go and are renamed, a service that stops, restarts or
// was never there, a port that cannot be opened, and the hand-off of bytes
// to the GUI thread. Time is a number the test moves; nothing sleeps.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestPrinting.h"
#include "app/Logger.h"
#include "midi/MidiInput.h"

namespace
{
using Names = std::vector<wxString>;

// The MIDI service as the fake clients see it.
struct FakeService
{
    // While false, scans come back empty and openings and renewals fail. Making the first client
    // still succeeds.
    bool running = true;
    // The position in this list is the port number that Open() takes.
    std::vector<std::string> ports;
    std::vector<std::string> outputs; // where devices take messages (their lights)
    bool openFails = false;
    bool outputOpenFails = false;
    bool outputFull = false; // every output refuses what it is sent
    // Counts failed tries as well, which is how the tests see that a broken output is not tried at
    // each message.
    int outputOpenTries = 0;
    // Raised by the first client and by each renewal that succeeds. It lives in the service, so it
    // goes on counting when a test makes a second backend.
    int clientsMade = 0;
    // Raised before the service is checked, so the failed tries of a back-off are counted.
    int renewTries = 0;
    // Used up by the question: ClientShutDown() moves it into the backend's own m_dead and clears
    // it, so a client made afterwards starts alive.
    bool shutClientDown = false; // the next question finds the client shut down
    bool tellsChanges = false;   // its clients notice port changes, as JACK's do

    // The listed inputs are cleared but the outputs are not; Scan() hides both while the service
    // is away. A story that brings the service back has to set running and fill the ports again.
    void Stop()
    {
        running = false;
        shutClientDown = true;
        ports.clear();
    }
};

// Plays the library's side from the state in FakeService. What belongs to one client, such as its
// open ports and whether it was shut down, is kept here and wiped by NewClient(); what the tests
// steer and count stays in the service.
class FakeBackend : public MidiBackend
{
public:
    explicit FakeBackend(FakeService& service) : m_service(service) {}

    void SetReceiver(MidiBytesReceiver receiver, void* context) override
    {
        m_receiver = receiver;
        m_context = context;
    }
    void SetChangeNotice(MidiChangeNotice notice, void* context) override
    {
        m_notice = notice;
        m_noticeContext = context;
    }
    // A missing or shut-down client cannot tell of anything, so the answer turns false during an
    // outage and the input has to go by its timed tries until a new client is made.
    bool NoticesChanges() const override { return m_service.tellsChanges && m_hasClient && !m_dead; }
    // The library's thread telling of a change.
    void Notice()
    {
        if (m_notice)
            m_notice(m_noticeContext);
    }
    // A client is made whether or not a service runs, as the JACK client is
    // made at the first question.
    bool CreateClient() override
    {
        NewClient();
        return true;
    }
    // A failed renewal leaves the old client as it was, shut down or not; the state is wiped only
    // once a new client is really made.
    bool RenewClient(bool, std::string&) override
    {
        ++m_service.renewTries;
        if (!m_service.running)
            return false;
        NewClient();
        return true;
    }
    void DropClient() override
    {
        m_hasClient = false;
        m_open.clear();
        m_openOutputs.clear();
    }
    bool HasClient() const override { return m_hasClient; }
    // The true marks a listing that a running service gave to a live client. This keeps a service
    // without ports apart from no service at all.
    MidiPortScan Scan() override
    {
        if (!m_service.running || m_dead)
            return {};
        return {m_service.ports, m_service.outputs, true};
    }
    // The number picks a port from the latest list, the source is the key under which its bytes
    // will arrive. A number outside the list makes at() throw, which fails the test instead of
    // reading past the end.
    bool Open(int32_t number, int32_t source, std::string& error) override
    {
        if (m_service.openFails || !m_service.running || m_dead)
        {
            error = "cannot connect";
            return false;
        }
        // The name is copied, so a port that vanishes from the list still counts as open here
        // until Close() is called for its source. A forgotten close therefore shows in
        // OpenPorts().
        m_open[source] = m_service.ports.at(static_cast<size_t>(number));
        return true;
    }
    // Closing a source that is not open succeeds and changes nothing.
    bool Close(int32_t source, std::string&) override
    {
        m_open.erase(source);
        return true;
    }
    // The ports open, by source.
    const std::map<int32_t, std::string>& OpenPorts() const { return m_open; }

    bool OpenOutput(int32_t number, int32_t sink, std::string& error) override
    {
        // Counted before the checks, so refused openings are included.
        ++m_service.outputOpenTries;
        if (m_service.outputOpenFails || !m_service.running || m_dead)
        {
            error = "cannot connect";
            return false;
        }
        m_openOutputs[sink] = m_service.outputs.at(static_cast<size_t>(number));
        return true;
    }
    bool CloseOutput(int32_t sink, std::string&) override
    {
        m_openOutputs.erase(sink);
        return true;
    }
    // Refuses a sink that is not open or a service set to full. A refused message leaves no trace
    // in m_sent, so that list holds just what a device would have received.
    bool Send(int32_t sink, const unsigned char* bytes, size_t size) override
    {
        const auto open = m_openOutputs.find(sink);
        if (open == m_openOutputs.end() || m_service.outputFull)
            return false;
        std::string hex;
        // Two digits for each byte, with a space before all but the first: 0x90, 0x24, 0x7F
        // becomes "90 24 7F".
        for (size_t i = 0; i < size; ++i)
            hex += wxString::Format(i == 0 ? "%02X" : " %02X", bytes[i]).ToStdString();
        m_sent.push_back(open->second + ": " + hex);
        return true;
    }
    // The outputs open, by sink, and every message taken, as "port: 90 24 7F".
    const std::map<int32_t, std::string>& OpenOutputs() const { return m_openOutputs; }
    const std::vector<std::string>& Sent() const { return m_sent; }
    bool PortOpen() const override { return !m_open.empty(); }
    // Once the client was found shut down the answer stays true, however often it is asked, until
    // NewClient() makes a live one.
    bool ClientShutDown() override
    {
        if (m_service.shutClientDown)
        {
            m_service.shutClientDown = false;
            m_dead = true;
        }
        return m_dead;
    }

    // Calls the receiver directly on the test's thread, so the parsed messages are in the queue
    // when this returns. The receiver must have been set, as it is not checked here.
    void Deliver(std::vector<unsigned char> bytes, int32_t source = 0)
    {
        m_receiver(bytes.data(), bytes.size(), source, m_context);
    }

private:
    // A new client starts with no connection, so whatever was open has to be opened again by the
    // input. The messages already sent stay recorded.
    void NewClient()
    {
        ++m_service.clientsMade;
        m_hasClient = true;
        m_dead = false;
        m_open.clear();
        m_openOutputs.clear();
    }

    // A reference, so the service must outlive the backend.
    FakeService& m_service;
    bool m_hasClient = false;
    bool m_dead = false;
    // Ordered by source number, not by the order of opening or listing; the text made by Open() in
    // the fixture follows this.
    std::map<int32_t, std::string> m_open;
    std::map<int32_t, std::string> m_openOutputs;
    // Kept through closings and renewals, so a row can check everything sent over its whole story.
    std::vector<std::string> m_sent;
    MidiBytesReceiver m_receiver = nullptr;
    void* m_context = nullptr;
    MidiChangeNotice m_notice = nullptr;
    void* m_noticeContext = nullptr;
};

// Plays the window's part: it starts the input, moves the clock, runs the looks and collects what
// would be shown. The tests change m_service, let seconds pass and compare the result.
class MidiInputTest : public testing::Test
{
public: // the scenario table's stories drive the fixture
    void SetUp() override
    {
        // The log goes to a file in the scratch folder, where LogLines() can count its lines.
        Logger::EnableFile();
        Logger::SetLogFile(m_folder.File("keyloom.log"));
    }
    void TearDown() override { Logger::DisableFile(); }

    // The editor as it starts: the remembered port read, the window shown,
    // then activated.
    void StartEditor(const wxString& remembered = wxString())
    {
        // Saving also when the text is empty wipes what an earlier row of a table left behind by
        // its picks.
        RememberedPort config(m_folder.File("config"));
        config.Save(remembered);
        auto backend = std::make_unique<FakeBackend>(m_service);
        // Taken before the ownership moves into the input. The pointer is good only as long as
        // that input lives and dangles after m_input is reset or replaced.
        m_backend = backend.get();
        // The clock is read through the fixture at each question, so raising m_nowMs is all it
        // takes to let time pass.
        m_input = std::make_unique<MidiInput>(std::move(backend), config, [this] { return m_nowMs; });
        Show(m_input->Start());
        Show(m_input->Activated());
    }
    // The housekeeping tick, once a second.
    void Seconds(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before the question, so the first look can come one second after the
            // call. PollDue() decides whether there is a look at all; during a back-off many of
            // these ticks do nothing.
            m_nowMs += 1000;
            if (m_input->PollDue(false))
                Show(m_input->Poll());
        }
    }
    void Show(const MidiInput::Shown& shown)
    {
        // Appended, so a test that wants just the lines of its next step has to clear m_notes
        // first.
        m_notes.insert(m_notes.end(), shown.notes.begin(), shown.notes.end());
        // The flag counts as 0 or 1, which makes this the number of results that reported an
        // opened port.
        m_portOpenings += shown.portOpened;
    }
    // The choice as the window fills it.
    Names Choice() const { return m_input->Ports().items; }
    wxString Selected() const
    {
        // A negative selection means no entry is selected and must not be used as an index.
        const MidiInput::PortView view = m_input->Ports();
        return view.selection >= 0 ? view.items[static_cast<size_t>(view.selection)] : wxString("(none)");
    }
    // What is open: the port, or with all inputs every port, as the backend holds them.
    wxString Open() const
    {
        if (!m_input->PortOpen())
            return "(closed)";
        // A single port is named by the input itself, but with all inputs the names come from the
        // backend, in the order of their sources. This also catches a port that the input forgot
        // to close.
        if (!m_input->AllInputs())
            return m_input->OpenPortName();
        wxString names;
        for (const auto& [source, name] : m_backend->OpenPorts())
            names += (names.empty() ? "" : ", ") + wxString::FromUTF8(name);
        return names;
    }
    int LogLines(const std::string& text) const
    {
        // Reads the file from its start at each call, so the counts add up over everything logged
        // to it. A line counts once, however often it holds the text.
        std::ifstream in(m_folder.File(m_logName));
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find(text) != std::string::npos;
        return count;
    }

    ScratchFolder m_folder;
    std::string m_logName = "keyloom.log";
    // Declared before m_input, so it is destroyed after it: the backend inside the input keeps a
    // reference to this.
    FakeService m_service;
    FakeBackend* m_backend = nullptr;
    std::unique_ptr<MidiInput> m_input;
    int64_t m_nowMs = 1000000;
    Names m_notes;
    int m_portOpenings = 0;
};

// Every service scenario: what the choice shows, what is open, and how many
// clients were made, after the story of each row.
TEST_F(MidiInputTest, ServiceScenarios)
{
    using Story = std::function<void(MidiInputTest&)>;
    struct Case
    {
        const char* what;
        // The ports at the start; an empty list stands for a service that is not running yet.
        std::vector<std::string> ports;
        const char* remembered;
        // Gets the fixture as an argument, so the lambdas in the table need no captures.
        Story story;
        Names choice;
        wxString selected;
        wxString open;
        // The start makes one client; anything above 1 comes from renewals.
        int clientsMade;
    } cases[] = {
        {"the start rule: the second port, the first being the pass-through one",
         {"Midi Through", "Alpha"},
         "",
         [](MidiInputTest&) {},
         {"Midi Through", "Alpha"},
         "Alpha",
         "Alpha",
         1},
        {"the start rule with two controllers: all inputs but the pass-through port",
         {"Midi Through", "Alpha", "Bravo"},
         "",
         [](MidiInputTest&) {},
         {"All MIDI inputs", "Midi Through", "Alpha", "Bravo"},
         "All MIDI inputs",
         "Alpha, Bravo",
         1},
        {"the remembered port, wherever it is listed",
         {"Midi Through", "Alpha", "Bravo"},
         "Bravo",
         [](MidiInputTest&) {},
         {"All MIDI inputs", "Midi Through", "Alpha", "Bravo"},
         "Bravo",
         "Bravo",
         1},
        {"the remembered port absent, then plugged in: no switch behind the user's back",
         {"Midi Through", "Alpha"},
         "Pad",
         [](MidiInputTest& t)
         {
             // The new port is the remembered one, yet Alpha stays open: the remembered name is
             // followed at the start, not when it turns up later.
             t.m_service.ports.push_back("Pad");
             t.Seconds(2);
         },
         {"All MIDI inputs", "Midi Through", "Alpha", "Pad"},
         "Alpha",
         "Alpha",
         1},
        {"an unrelated port unplugged: the others stay open",
         {"Alpha", "Bravo", "Charlie"},
         "",
         [](MidiInputTest& t)
         {
             // The first of the three sources goes, so this also shows that the ports after it in
             // the list are not closed or mixed up when their numbers shift.
             t.m_service.ports.erase(t.m_service.ports.begin());
             t.Seconds(1);
         },
         {"All MIDI inputs", "Bravo", "Charlie"},
         "All MIDI inputs",
         "Bravo, Charlie",
         1},
        {"more than ten ports, the remembered one last",
         {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12"},
         "P12",
         [](MidiInputTest&) {},
         {"All MIDI inputs", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12"},
         "P12",
         "P12",
         1},
        {"the picked port renamed: shown as gone, the new name not opened",
         {"Midi Through", "Alpha"},
         "",
         [](MidiInputTest& t)
         {
             // Entry 1 is Alpha, which was open already. Picking it makes it the user's choice, so
             // it is kept as gone instead of being replaced by another port.
             t.Show(t.m_input->Pick(1));
             t.m_service.ports[1] = "Alpha 2";
             t.Seconds(1);
         },
         {"Midi Through", "Alpha 2", "Alpha (gone)"},
         "Alpha (gone)",
         "(closed)",
         1},
        {"service gone: nothing listed, nothing open, one try per back-off step",
         {"Midi Through", "Alpha"},
         "",
         [](MidiInputTest& t)
         {
             t.m_service.Stop();
             // The first look at 1 s finds the service gone and tries at once. The further tries
             // follow at 2, 4 and 8 s, and the next does not fall within the ten seconds.
             t.Seconds(10);
             // Tries at 1, 2, 4 s apart after the first: 4 in ten seconds.
             EXPECT_EQ(t.m_service.renewTries, 4);
         },
         {"No midi"},
         "No midi",
         "(closed)",
         1},
        {"service gone and back: a new client, the port reopened",
         {"Midi Through", "Alpha"},
         "",
         [](MidiInputTest& t)
         {
             // By 5 s the tries at 1, 2 and 4 s have failed. The next is due at 8 s, well within
             // the second five seconds, and finds the service running.
             t.m_service.Stop();
             t.Seconds(5);
             t.m_service.running = true;
             t.m_service.ports = {"Midi Through", "Alpha"};
             t.Seconds(5);
         },
         {"Midi Through", "Alpha"},
         "Alpha",
         "Alpha",
         2},
        {"service restarted between two looks: the shut-down client replaced at the next",
         {"Midi Through", "Alpha"},
         "",
         [](MidiInputTest& t)
         {
             // The service never stops running here and lists the same ports, so the shut-down
             // client is the sole sign that anything happened.
             t.m_service.shutClientDown = true;
             t.Seconds(1);
         },
         {"Midi Through", "Alpha"},
         "Alpha",
         "Alpha",
         2},
        {"the picked port back after a restart of the service: reopened",
         {"Alpha", "Bravo"},
         "",
         [](MidiInputTest& t)
         {
             // With two controllers entry 0 is "All MIDI inputs", so entry 1 is Alpha.
             t.Show(t.m_input->Pick(1));
             t.m_service.Stop();
             t.Seconds(3);
             t.m_service.running = true;
             // The order is swapped on purpose for the check: the picked port must be found by its
             // name, since its old position now belongs to Bravo.
             t.m_service.ports = {"Bravo", "Alpha"};
             // After the tries at 1 and 2 s the next is due at 4 s, one second into this wait.
             t.Seconds(4);
         },
         {"All MIDI inputs", "Bravo", "Alpha"},
         "Alpha",
         "Alpha",
         2},
        {"no service at start: the looks leave it alone, \"Refresh Midi\" finds it",
         {},
         "",
         [](MidiInputTest& t)
         {
             // The service runs by now, because the loop sets it running after the start. Five
             // seconds of ticks must still not try to renew the client.
             t.m_service.ports = {"Midi Through", "Alpha"};
             t.Seconds(5);
             EXPECT_EQ(t.Choice(), Names{"No midi"}) << "polled without Refresh";
             EXPECT_EQ(t.m_service.renewTries, 0);
             t.Show(t.m_input->Refresh());
         },
         {"Midi Through", "Alpha"},
         "Alpha",
         "Alpha",
         2},
        {"open fails: left closed, opened at the next look once it works",
         {"Midi Through", "Alpha"},
         "",
         [](MidiInputTest& t)
         {
             // The port was open before; Refresh() opens it anew and meets the failure. The entry
             // stays selected, so a later look can open it without another pick.
             t.m_service.openFails = true;
             t.Show(t.m_input->Refresh());
             EXPECT_FALSE(t.m_input->PortOpen());
             EXPECT_EQ(t.LogLines("Cannot open MIDI port \"Alpha\": cannot connect"), 1);
             t.m_service.openFails = false;
             t.Seconds(1);
         },
         {"Midi Through", "Alpha"},
         "Alpha",
         "Alpha",
         3},
        {"two identical devices: told apart by their numbers, the second remembered by its own",
         {"Midi Through", "APC MINI:APC MINI MIDI 1 20:0", "APC MINI:APC MINI MIDI 1 24:0"},
         "APC MINI #2",
         [](MidiInputTest&) {},
         {"All MIDI inputs", "Midi Through", "APC MINI", "APC MINI #2"},
         "APC MINI #2",
         "APC MINI:APC MINI MIDI 1 24:0",
         1},
        {"identical devices plugged in the other order: the second listed is still \"#2\"",
         {"APC MINI:APC MINI MIDI 1 28:0", "APC MINI:APC MINI MIDI 1 20:0", "Midi Through"},
         "APC MINI #2",
         [](MidiInputTest&) {},
         {"All MIDI inputs", "APC MINI", "APC MINI #2", "Midi Through"},
         "APC MINI #2",
         "APC MINI:APC MINI MIDI 1 20:0",
         1},
        {"the second of two picked: remembered as \"APC MINI #2\", not by its address",
         {"Midi Through", "APC MINI:APC MINI MIDI 1 20:0", "APC MINI:APC MINI MIDI 1 24:0", "pads:out"},
         "",
         [](MidiInputTest& t)
         {
             // Entries 0 and 1 are all inputs and the pass-through port, so 2 and 3 are the twins
             // and 4 is the JACK port.
             t.Show(t.m_input->Pick(3));
             // Read back through a new object, so it is the saved file that is checked. The
             // address would be of no use later, as it can change when the device is plugged in
             // again.
             EXPECT_EQ(RememberedPort(t.m_folder.File("config")).Load(), "APC MINI #2");
             // The choice shows the short numbered name, the tooltip the port it stands for.
             EXPECT_EQ(t.m_input->Ports().tooltip, "APC MINI:APC MINI MIDI 1 24:0");
             t.Show(t.m_input->Pick(4));
             EXPECT_EQ(RememberedPort(t.m_folder.File("config")).Load(), "pads:out") << "no twin: its port name";
             // This last pick is the one that the row's expected selection and open port refer to.
             t.Show(t.m_input->Pick(2));
         },
         {"All MIDI inputs", "Midi Through", "APC MINI", "APC MINI #2", "pads:out"},
         "APC MINI",
         "APC MINI:APC MINI MIDI 1 20:0",
         1},
        {"the second remembered, only one plugged in: the start rule, not the one left",
         {"Midi Through", "APC MINI:APC MINI MIDI 1 20:0"},
         "APC MINI #2",
         [](MidiInputTest&) {},
         {"Midi Through", "APC MINI:APC MINI MIDI 1 20:0"},
         "APC MINI:APC MINI MIDI 1 20:0",
         "APC MINI:APC MINI MIDI 1 20:0",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the counters and switches back to their defaults, so that a row does not see what
        // the story before it did.
        m_service = FakeService{};
        // The start has to find no service; it is set running again right after, so that the story
        // begins with a service that came too late for the start.
        if (c.ports.empty())
            m_service.running = false;
        m_service.ports = c.ports;
        m_notes.clear();
        StartEditor(c.remembered);
        if (c.ports.empty())
            m_service.running = true;
        c.story(*this);
        EXPECT_EQ(Choice(), c.choice);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(Open(), c.open);
        EXPECT_EQ(m_service.clientsMade, c.clientsMade);
        // Ends the row's input here, so none is alive while the next row sets up its service.
        // m_backend must not be used until StartEditor() sets it again.
        m_input.reset();
    }
}

// Start() and Activated() may come in either order, and the ports are opened by whichever is
// second.
TEST_F(MidiInputTest, PortsWaitForTheFirstActivationWhicheverComesFirst)
{
    m_service.ports = {"Midi Through", "Alpha"};
    RememberedPort config(m_folder.File("config"));
    auto backend = std::make_unique<FakeBackend>(m_service);
    m_input = std::make_unique<MidiInput>(std::move(backend), config, [this] { return m_nowMs; });
    Show(m_input->Start());
    // Ticks that fall between the start and the activation must not open the ports either.
    Seconds(3);
    EXPECT_EQ(Choice(), Names{"No midi"}) << "nothing shown or opened before the window is activated";
    EXPECT_FALSE(m_input->PortOpen());
    Show(m_input->Activated());
    EXPECT_EQ(Open(), "Alpha");

    // Activated before the start: the start shows them.
    m_service.clientsMade = 0;
    m_input = std::make_unique<MidiInput>(std::make_unique<FakeBackend>(m_service), config, [this] { return m_nowMs; });
    // With no start yet, the activation is only noted: it reports no change and makes no client.
    EXPECT_EQ(m_input->Activated().portsChanged, false);
    EXPECT_EQ(m_service.clientsMade, 0) << "no probe before the start";
    // One call now does what took two above, so the ports, the opening and its line arrive
    // together in a single result.
    const MidiInput::Shown shown = m_input->Start();
    EXPECT_TRUE(shown.portsChanged);
    EXPECT_TRUE(shown.portOpened);
    EXPECT_EQ(Open(), "Alpha");
    // One port was opened by the start rule, which gives one line.
    EXPECT_EQ(shown.notes.size(), 1u) << "the automatic open's line";
}

// The count covers the whole log file, so it must stand still during an outage and grow by one
// with the next.
TEST_F(MidiInputTest, ServiceLinesAreLoggedOncePerOutage)
{
    m_service.running = false;
    StartEditor();
    m_input->Refresh();
    m_input->Refresh();
    // Three chances to log it, the start and two refreshes, leave one line.
    EXPECT_EQ(LogLines("No MIDI input service (ALSA sequencer, JACK)"), 1);
    m_service.running = true;
    m_service.ports = {"Alpha"};
    Show(m_input->Refresh());
    EXPECT_EQ(LogLines("MIDI input reconnected to the MIDI service"), 1);
    EXPECT_EQ(Open(), "Alpha");
    m_service.Stop();
    // The look finds the service gone and logs the second line; the Refresh() after it belongs to
    // the same outage and must not add a third.
    Seconds(1);
    m_input->Refresh();
    EXPECT_EQ(LogLines("No MIDI input service (ALSA sequencer, JACK)"), 2) << "a new outage says it again";
}

TEST_F(MidiInputTest, APickIsRememberedAndShownWithItsFullName)
{
    m_service.ports = {"Midi Through", "Alpha", "Bravo"};
    StartEditor();
    // Entry 3 is Bravo, after all inputs, the pass-through port and Alpha.
    const MidiInput::Shown shown = m_input->Pick(3);
    EXPECT_TRUE(shown.selectionChanged);
    EXPECT_EQ(Open(), "Bravo");
    EXPECT_EQ(m_input->Ports().tooltip, "Bravo");
    // A new object reads the file, which shows that the pick was saved and not just held in
    // memory.
    EXPECT_EQ(RememberedPort(m_folder.File("config")).Load(), "Bravo");
    // The choice has four entries, 0 to 3. An index past them is ignored.
    EXPECT_FALSE(m_input->Pick(7).selectionChanged) << "no such entry";
}

// The MIDI thread's half: bytes in, one wake-up per batch, a fresh parser
// and an empty queue for every opened port.
TEST_F(MidiInputTest, BytesWakeTheWindowOncePerBatch)
{
    m_service.ports = {"Alpha"};
    StartEditor();
    int wakeUps = 0;
    // The wake-up is a plain function with a context pointer, so the counter is handed over by its
    // address and must outlive the deliveries.
    m_input->SetWakeUp([](void* count) { ++*static_cast<int*>(count); }, &wakeUps);
    m_backend->Deliver({0x90, 36, 100, 0x80, 36, 0});
    m_backend->Deliver({0x90, 37, 100});
    // The first delivery holds two complete messages and the second holds one.
    EXPECT_EQ(m_input->Events().Size(), 3u);
    EXPECT_EQ(wakeUps, 1) << "one wake-up pending at most";
    // Starting a batch clears the pending mark before the messages are taken. Were it cleared
    // afterwards, a message arriving during the batch could wait with no wake-up to fetch it.
    ASSERT_TRUE(m_input->BeginBatch(false));
    m_backend->Deliver({0x80, 37, 0});
    EXPECT_EQ(wakeUps, 2) << "what arrives once a batch began wakes again";

    // A port opened afresh: a message half read before is forgotten.
    m_backend->Deliver({0x90, 38});
    // Opens the same port again, which must give it a new parser and drop the messages still
    // queued.
    m_input->Refresh();
    EXPECT_EQ(m_input->Events().Size(), 0u) << "what waited belongs to the port before";
    m_backend->Deliver({0x7F}); // would complete the old port's half message
    m_backend->Deliver({0x90, 39, 100});
    MidiEvent event;
    // The first message out has to be note 39. A kept parser would have completed note 38 with the
    // stray 0x7F and put that in front.
    ASSERT_TRUE(m_input->Events().Pop(event));
    EXPECT_EQ((std::vector<int>{event.status, event.data1, event.data2}), (std::vector<int>{0x90, 39, 100}));
}

// EndBatch() is given the number of messages taken and decides from it, and from what is still
// queued, how the rest is fetched. The test passes these numbers directly instead of popping that
// many messages.
TEST_F(MidiInputTest, WhatFollowsABatch)
{
    m_service.ports = {"Alpha"};
    StartEditor();
    int wakeUps = 0;
    m_input->SetWakeUp([](void* count) { ++*static_cast<int*>(count); }, &wakeUps);
    const auto fill = [&](size_t count)
    {
        // Queues empty messages without going through the parser, since only their number matters
        // here.
        for (size_t i = 0; i < count; ++i)
            m_input->Queue(MidiEvent{});
    };

    ASSERT_TRUE(m_input->BeginBatch(false));
    EXPECT_EQ(m_input->EndBatch(3), MidiInput::NextBatch::OnWakeUp) << "nothing left";

    // Left over by a nested loop, below a flood: woken again at once.
    ASSERT_TRUE(m_input->BeginBatch(false));
    // The first of the five calls the wake-up and the other four find it pending, so the count is
    // noted after filling.
    fill(5);
    const int before = wakeUps;
    // Clears the pending mark but takes nothing, which leaves five messages for EndBatch() to
    // find.
    ASSERT_TRUE(m_input->BeginBatch(false));
    EXPECT_EQ(m_input->EndBatch(5), MidiInput::NextBatch::WakeAgain);
    fill(1);
    EXPECT_EQ(wakeUps, before) << "the window's own wake-up for the rest is the pending one";

    // A flood: paced; wake-ups take nothing until the pace timer did.
    ASSERT_TRUE(m_input->BeginBatch(false));
    // Six messages are still queued after a batch of the full flood size. Waking again at once
    // would let the flood keep the window busy, so the pace timer takes over.
    EXPECT_EQ(m_input->EndBatch(MidiInput::FLOOD_BATCH), MidiInput::NextBatch::Paced);
    fill(1);
    EXPECT_EQ(wakeUps, before) << "no wake-up while paced";
    // The argument tells who asks: false is a wake-up, which is turned away while paced, and true
    // is the pace timer, which goes on.
    EXPECT_FALSE(m_input->BeginBatch(false));
    EXPECT_TRUE(m_input->BeginBatch(true));
    // With the queue empty the pace ends, even though the batch just reported was again of the
    // full flood size.
    m_input->Events().Discard();
    EXPECT_EQ(m_input->EndBatch(MidiInput::FLOOD_BATCH), MidiInput::NextBatch::OnWakeUp);
    EXPECT_TRUE(m_input->BeginBatch(false)) << "the pace ended with the flood";

    // Without a wake-up (the timer rule) the tick takes whatever is left.
    m_input->SetWakeUp(nullptr, nullptr);
    fill(2);
    // Neither a new wake-up nor a pace is asked for, although two messages are left and the batch
    // was a full one.
    EXPECT_EQ(m_input->EndBatch(MidiInput::FLOOD_BATCH), MidiInput::NextBatch::OnWakeUp);
}

// LossLine() is given the number of messages newly lost and returns a line when one may be shown.
// Losses it holds back are added up for the next line.
TEST_F(MidiInputTest, LossLinesAndTheFeedbackFollowTheClock)
{
    m_service.ports = {"Alpha"};
    StartEditor();
    EXPECT_EQ(m_input->LossLine(0), "");
    // The first loss is told at once, in the singular.
    EXPECT_EQ(m_input->LossLine(1), "MIDI input: 1 message dropped, queue full");
    EXPECT_EQ(m_input->LossLine(200), "") << "once a second at most";
    m_nowMs += 999;
    // Still 1 ms short of a second after the last line, so these 397 join the 200 held before.
    EXPECT_EQ(m_input->LossLine(397), "");
    m_nowMs += 1;
    // The second is full, and the held losses 200 + 397 = 597 come out although nothing new was
    // lost.
    EXPECT_EQ(m_input->LossLine(0), "MIDI input: 597 messages dropped, queue full") << "the burst's count";
    m_nowMs += 5000;
    // The line before cleared the count, so time alone brings no further one.
    EXPECT_EQ(m_input->LossLine(0), "");

    // With no feedback shown there is nothing to expire.
    EXPECT_FALSE(m_input->FeedbackExpired());
    m_input->FeedbackShown();
    // Feedback lasts the full FEEDBACK_MS: one millisecond less keeps it, the exact time ends it.
    m_nowMs += MidiInput::FEEDBACK_MS - 1;
    EXPECT_FALSE(m_input->FeedbackExpired());
    m_nowMs += 1;
    EXPECT_TRUE(m_input->FeedbackExpired());
    EXPECT_FALSE(m_input->FeedbackExpired()) << "cleared once";
    m_input->FeedbackShown();
    // A note takes the feedback's place, so the expiry must be called off or the note would be
    // wiped with it.
    m_input->NoteShown();
    m_nowMs += MidiInput::FEEDBACK_MS;
    EXPECT_FALSE(m_input->FeedbackExpired()) << "a note stays";
}

// When the next housekeeping tick is due, and what a client's notice does:
// an idle editor whose service tells of changes needs no tick at all.
TEST_F(MidiInputTest, HousekeepingIsDueOnlyForSomething)
{
    m_service.ports = {"Alpha"};
    m_service.tellsChanges = true;
    StartEditor();
    int wakeUps = 0;
    m_input->SetWakeUp([](void* count) { ++*static_cast<int*>(count); }, &wakeUps);
    // A result of -1 stands for no tick needed. With a client that tells of changes, no feedback
    // and no loss waiting, nothing is due.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), -1);
    EXPECT_FALSE(m_input->PollDue(false));

    // A port plugged in: told, one wake-up, and the look finds it.
    m_service.ports.push_back("Bravo");
    m_backend->Notice();
    m_backend->Notice();
    EXPECT_EQ(wakeUps, 1) << "one wake-up pending at most";
    // Taking the notice clears it, so one notice leads to one look.
    EXPECT_TRUE(m_input->TakeChangeNotice());
    EXPECT_FALSE(m_input->TakeChangeNotice()) << "taken once";
    Show(m_input->Poll());
    EXPECT_EQ(Choice(), (Names{"All MIDI inputs", "Alpha", "Bravo"}));

    // The feedback's expiry and a burst's loss line set the next tick.
    m_input->FeedbackShown();
    m_nowMs += 3000;
    // 3 s of the feedback's time have passed and the rest is what remains.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), MidiInput::FEEDBACK_MS - 3000);
    EXPECT_NE(m_input->LossLine(1), "");
    m_nowMs += 400;
    EXPECT_EQ(m_input->LossLine(7), "");
    // The last line was 400 ms ago and the next may come after 1000, which leaves 600. The nearer
    // of the two times is given.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), 600) << "the burst's line is due before the feedback's end";
    m_nowMs += 600;
    EXPECT_NE(m_input->LossLine(0), "");
    // The steps of 3000, 400, 600 and 1000 ms put the clock 5 s after the feedback was shown.
    m_nowMs += 1000;
    EXPECT_TRUE(m_input->FeedbackExpired());
    EXPECT_EQ(m_input->HousekeepingDueInMs(), -1);

    // The service stops: the shut-down is told; while it is away the tries
    // follow the back-off.
    m_service.Stop();
    m_backend->Notice();
    ASSERT_TRUE(m_input->TakeChangeNotice());
    Show(m_input->Poll());
    // The look itself made the first try and failed, so the wait before the second is 1 s.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), 1000);
    m_nowMs += 1000;
    ASSERT_TRUE(m_input->PollDue(false));
    Show(m_input->Poll());
    // The second failure doubles the wait.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), 2000);
    m_service.running = true;
    m_service.ports = {"Alpha"};
    m_nowMs += 2000;
    ASSERT_TRUE(m_input->PollDue(false));
    Show(m_input->Poll());
    EXPECT_EQ(Open(), "Alpha");
    // The new client tells of changes again, so the timed tries end and no tick is left.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), -1) << "back, and telling again";

    // Polling off (a test of "Refresh Midi" alone): a notice is not acted on.
    m_input->SetPolling(false);
    m_backend->Notice();
    EXPECT_FALSE(m_input->TakeChangeNotice());
}

// Under the timer rule the ports are looked at on the first tick and then
// on every tenth; in an outage the next tick is due when the back-off's
// time is up, counted from the failed try, not a whole back-off from now.
TEST_F(MidiInputTest, HousekeepingTicksAndTheTimeLeftOfABackOff)
{
    m_service.ports = {"Alpha"};
    StartEditor();
    std::vector<int> polledTicks;
    // The clock stands still here: under the timer rule the calls are counted, not the
    // milliseconds.
    for (int tick = 1; tick <= 25; ++tick)
        if (m_input->PollDue(true))
            polledTicks.push_back(tick);
    EXPECT_EQ(polledTicks, (std::vector<int>{1, 11, 21}));

    m_service.Stop();
    Show(m_input->Poll());
    // Counted from the failed try that the look has just made.
    ASSERT_EQ(m_input->HousekeepingDueInMs(), 1000);
    m_nowMs += 400;
    EXPECT_EQ(m_input->HousekeepingDueInMs(), 600);
    m_nowMs += 600;
    ASSERT_TRUE(m_input->PollDue(false));
    Show(m_input->Poll());
    m_nowMs += 1500;
    // 1500 of the 2000 ms are over. Asking must not start the wait again, otherwise frequent
    // questions would keep the next try away for good.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), 500) << "the rest of the 2 s back-off";
    m_nowMs += 600;
    // The clock is 100 ms past the time. The answer must be 0 and not -100, as a negative result
    // means that no tick is needed.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), 0) << "overdue: at once";
}

// A library that tells of nothing (the ALSA sequencer's input) is looked at
// once a second while its service answers, and not at all when none does.
TEST_F(MidiInputTest, ClientsThatTellNothingArePolled)
{
    m_service.ports = {"Alpha"};
    StartEditor();
    // With tellsChanges left false the sole way to learn of a new port is to look, so a tick is
    // due at each polling interval.
    EXPECT_EQ(m_input->HousekeepingDueInMs(), MidiInput::POLL_MS);
    EXPECT_TRUE(m_input->PollDue(false));

    // Declared before the input that uses it, so it outlives the backend's reference to it.
    FakeService absent;
    absent.running = false;
    // Has its own settings file and leaves the fixture's input and remembered port alone.
    MidiInput withoutService(std::make_unique<FakeBackend>(absent), RememberedPort(m_folder.File("config-absent")),
                             [this] { return m_nowMs; });
    withoutService.Start();
    withoutService.Activated();
    // No service was found at the start, so there is nothing to look at until the user refreshes.
    EXPECT_EQ(withoutService.HousekeepingDueInMs(), -1);
    EXPECT_FALSE(withoutService.PollDue(false));
}

// With all inputs open each port is its own source: running status and a
// message cut in two belong to their own device, and a port that comes,
// goes or comes back opens or closes alone, with one line.
TEST_F(MidiInputTest, AllInputsKeepEachDevicesOwnStream)
{
    // The pass-through port is not opened and takes no source: pads gets source 0 and wing source
    // 1.
    m_service.ports = {"Midi Through", "pads:out", "wing:out"};
    StartEditor();
    ASSERT_TRUE(m_input->AllInputs());
    EXPECT_EQ(Open(), "pads:out, wing:out");
    EXPECT_EQ(m_notes, (Names{AllInputsOpenText("pads:out"), AllInputsOpenText("wing:out")}));
    EXPECT_EQ(m_input->Ports().tooltip, "All MIDI inputs: pads:out, wing:out");

    m_backend->Deliver({0x90, 36}, 0);        // half a note-on
    // 0xB1, 7, 64 is complete. Under running status 65 begins another control change, which lacks
    // its value. With one parser for both devices the 100 that follows would have completed this
    // message instead of the note-on.
    m_backend->Deliver({0xB1, 7, 64, 65}, 1); // a control change, then running status
    m_backend->Deliver({100}, 0);             // the note-on's velocity
    std::vector<MidiEvent> events;
    MidiEvent event;
    uint64_t dropped = 0;
    while (m_input->Events().Pop(event, dropped))
        events.push_back(event);
    ASSERT_EQ(events.size(), 2u) << "the running status byte 65 waits for its second data byte";
    // The control change comes first because messages are queued as they are completed, and the
    // note-on was finished by the later delivery.
    EXPECT_EQ(events[0].source, 1);
    EXPECT_EQ(events[0].status, 0xB1);
    EXPECT_EQ(events[1].source, 0);
    EXPECT_EQ(events[1].status, 0x90);
    EXPECT_EQ(events[1].data2, 100);
    // The source's name is the full port name, its device name the short one.
    EXPECT_EQ(m_input->SourceName(1), "wing:out");
    EXPECT_EQ(m_input->DeviceName(1), "wing");
    EXPECT_EQ(m_input->DeviceName(5), "") << "no port open as that source";

    m_notes.clear();
    // Source 0 falls free while wing keeps source 1, so messages from wing still count as coming
    // from the same device.
    m_service.ports = {"Midi Through", "wing:out"};
    Seconds(1);
    EXPECT_EQ(Open(), "wing:out");
    m_service.ports = {"Midi Through", "wing:out", "pads:out", "Other Through"};
    Seconds(1);
    // The list has wing first, but the names come by source: pads went back to 0. "Other Through"
    // is a pass-through port and is left closed without a line.
    EXPECT_EQ(Open(), "pads:out, wing:out") << "the free source taken again";
    EXPECT_EQ(m_notes, (Names{PortGoneText("pads:out"), PortBackText("pads:out")}));
    // Counted since the start, so opening all inputs there did not report it either.
    EXPECT_EQ(m_portOpenings, 0) << "no opening alone: the other device's gestures go on";

    // One port picked: the others close, and the pick is remembered.
    Show(m_input->Pick(2));
    EXPECT_FALSE(m_input->AllInputs());
    EXPECT_EQ(Open(), "wing:out");
    EXPECT_EQ(m_backend->OpenPorts().size(), 1u);
    Show(m_input->Pick(0));
    // Opened anew after the single port, the sources are given out in the order of the list, so
    // wing is now 0 and pads 1.
    EXPECT_EQ(Open(), "wing:out, pads:out");
    EXPECT_EQ(RememberedPort(m_folder.File("config")).Load(), "All MIDI inputs");
}

// Each open source's device is sent to through its own output, opened at
// the first message and closed with the input, whatever closes it.
TEST_F(MidiInputTest, OutputsFollowTheirDevices)
{
    using Story = std::function<void(MidiInputTest&)>;
    // A note-on for note 36 at velocity 127, sent unchanged in each story.
    const unsigned char lit[] = {0x90, 0x24, 0x7F};
    // The result tells whether the device took the message. The bytes are captured as a copy, so
    // the lambda can be copied into the stories.
    const auto send = [lit](MidiInputTest& t, int32_t source) { return t.m_input->SendToSource(source, lit, 3); };
    struct Case
    {
        const char* what;
        Story story;
        std::vector<std::string> openOutputs; // by sink, as "sink port"
        std::vector<std::string> sent;
        // All tries to open an output, failed ones included.
        int openTries;
        int failureLines;
    } cases[] = {
        {"each device through its own output, opened once",
         [send](MidiInputTest& t)
         {
             // The output is opened by the first message to its device and used again by the
             // third, which makes two openings for three messages.
             EXPECT_TRUE(send(t, 0));
             EXPECT_TRUE(send(t, 1));
             EXPECT_TRUE(send(t, 0));
         },
         {"0 pads:in", "1 wing:in"},
         {"pads:in: 90 24 7F", "wing:in: 90 24 7F", "pads:in: 90 24 7F"},
         2,
         0},
        {"a device without an output, a source not open: nothing tried",
         [send](MidiInputTest& t)
         {
             EXPECT_FALSE(send(t, 2)) << "knob has no output";
             // Three sources are open, 0 to 2. A free source and numbers outside the range are
             // refused before any port is tried, as the row's count of 0 shows.
             EXPECT_FALSE(send(t, 3));
             EXPECT_FALSE(send(t, -1));
             EXPECT_FALSE(send(t, MAX_MIDI_SOURCES));
         },
         {},
         {},
         0,
         0},
        {"an output that cannot be opened: logged once, tried once while plugged, again once replugged",
         [send](MidiInputTest& t)
         {
             t.m_service.outputOpenFails = true;
             // The first message tries the output and logs the failure; the second must not try
             // again, or each light would cost a failed opening.
             EXPECT_FALSE(send(t, 0));
             EXPECT_FALSE(send(t, 0));
             // Unplugged for one look, then listed again at the end. Its source 0 is free and is
             // taken again, and the remembered failure is dropped with the unplugging.
             t.m_service.ports = {"Midi Through:out", "wing:out", "knob:out"};
             t.Seconds(1);
             t.m_service.ports = {"Midi Through:out", "wing:out", "knob:out", "pads:out"};
             t.Seconds(1);
             const std::vector<int32_t> open = t.m_input->OpenSources();
             ASSERT_EQ(open.size(), 3u);
             EXPECT_EQ(t.m_input->SourceDeviceName(0), "pads");
             // The second try of the row. It fails as well but adds no second line to the log.
             EXPECT_FALSE(send(t, 0));
         },
         {},
         {},
         2,
         1},
        {"a device that cannot take more: the message is refused, nothing waits",
         [send](MidiInputTest& t)
         {
             // The output opens, and only the message is refused. The next one goes through the
             // same opening, so there is one try and one message sent: the refused one is not
             // repeated.
             t.m_service.outputFull = true;
             EXPECT_FALSE(send(t, 0));
             t.m_service.outputFull = false;
             EXPECT_TRUE(send(t, 0));
         },
         {"0 pads:in"},
         {"pads:in: 90 24 7F"},
         1,
         0},
        {"the device unplugged: its output closes with its input",
         [send](MidiInputTest& t)
         {
             send(t, 0);
             send(t, 1);
             // Input and output of pads vanish together. Sink 0 must be closed while sink 1 stays
             // open.
             t.m_service.ports = {"Midi Through:out", "wing:out", "knob:out"};
             t.m_service.outputs = {"Midi Through:in", "wing:in", "Keyloom:in"};
             t.Seconds(1);
             EXPECT_FALSE(send(t, 0));
         },
         {"1 wing:in"},
         {"pads:in: 90 24 7F", "wing:in: 90 24 7F"},
         2,
         0},
        {"one port picked: the others' outputs close",
         [send](MidiInputTest& t)
         {
             send(t, 0);
             send(t, 1);
             // The editor's own port is not listed, so the entries are all inputs, pass-through,
             // pads, wing and knob.
             t.Show(t.m_input->Pick(3)); // wing:out
             EXPECT_EQ(t.m_input->OpenSources(), (std::vector<int32_t>{0}));
             EXPECT_EQ(t.m_input->SourceDeviceName(0), "wing");
             // Wing is now source 0 and its output was closed with the former source 1, so this
             // message opens it again: the third try of the row.
             EXPECT_TRUE(send(t, 0));
         },
         {"0 wing:in"},
         {"pads:in: 90 24 7F", "wing:in: 90 24 7F", "wing:in: 90 24 7F"},
         3,
         0},
        {"the service lost: every output let go, nothing sent",
         [send](MidiInputTest& t)
         {
             send(t, 0);
             t.m_service.Stop();
             t.Seconds(1);
             // No source is open after the loss, so the message is refused without another try.
             EXPECT_FALSE(send(t, 0));
         },
         {},
         {"pads:in: 90 24 7F"},
         1,
         0},
        {"every output closed at the end, the inputs kept",
         [send](MidiInputTest& t)
         {
             send(t, 0);
             send(t, 1);
             t.m_input->CloseOutputs();
             EXPECT_EQ(t.m_input->OpenSources().size(), 3u);
         },
         {},
         {"pads:in: 90 24 7F", "wing:in: 90 24 7F"},
         2,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_service = FakeService();
        m_service.ports = {"Midi Through:out", "pads:out", "wing:out", "knob:out", "Keyloom:out"};
        m_service.outputs = {"Midi Through:in", "pads:in", "wing:in", "Keyloom:in"};
        // The row's index gives each row its own log file, because LogLines() counts from the
        // start of a file and failures of an earlier row would be included.
        m_logName = "keyloom-" + std::to_string(&c - cases) + ".log";
        Logger::SetLogFile(m_folder.File(m_logName));
        StartEditor();
        // Pads, wing and knob take the sources 0, 1 and 2. The pass-through port and the editor's
        // own take none.
        ASSERT_EQ(m_input->OpenSources(), (std::vector<int32_t>{0, 1, 2}));
        ASSERT_EQ(m_input->Devices(),
                  (std::vector<MidiDevice>{
                      {"pads", "pads:out", "pads:in"}, {"wing", "wing:out", "wing:in"}, {"knob", "knob:out", ""}}));
        EXPECT_TRUE(m_input->SourceHasOutput(0));
        // Knob has no port among the outputs, so it is known as a device that cannot be sent to.
        EXPECT_FALSE(m_input->SourceHasOutput(2));
        EXPECT_EQ(Choice(), (Names{"All MIDI inputs", "Midi Through:out", "pads:out", "wing:out", "knob:out"}))
            << "the editor's own output is no port to choose";
        c.story(*this);
        std::vector<std::string> open;
        for (const auto& [sink, port] : m_backend->OpenOutputs())
            open.push_back(std::to_string(sink) + " " + port);
        EXPECT_EQ(open, c.openOutputs);
        // Compares the whole sequence, so the order of the messages across the devices matters as
        // well.
        EXPECT_EQ(m_backend->Sent(), c.sent);
        EXPECT_EQ(m_service.outputOpenTries, c.openTries);
        EXPECT_EQ(LogLines("Cannot open MIDI output \"pads:in\" of pads: cannot connect"), c.failureLines);
    }
}

// The lights re-read the sources whenever one opens or closes, and only then.
TEST_F(MidiInputTest, TheSourcesGenerationMovesWithEverySource)
{
    m_service.ports = {"pads:out", "wing:out"};
    StartEditor();
    uint64_t seen = m_input->SourcesGeneration();
    // Compares with the value of the last call and then takes the new one, so each check covers
    // just the steps since the one before. By how much the number moved does not matter.
    const auto moved = [&]
    {
        const bool changed = m_input->SourcesGeneration() != seen;
        seen = m_input->SourcesGeneration();
        return changed;
    };
    Seconds(3);
    EXPECT_FALSE(moved()) << "nothing changed";
    m_service.ports = {"wing:out"};
    Seconds(1);
    EXPECT_TRUE(moved()) << "a device unplugged";
    m_service.ports = {"wing:out", "pads:out"};
    Seconds(1);
    EXPECT_TRUE(moved()) << "plugged back";
    // Entry 1 is wing, which was open already; the change lies in pads being closed.
    Show(m_input->Pick(1));
    EXPECT_TRUE(moved()) << "one port picked";
    m_service.Stop();
    Seconds(1);
    EXPECT_TRUE(moved()) << "the service lost";
    m_service.running = true;
    m_service.ports = {"wing:out", "pads:out"};
    // The try at the loss failed, the next comes a second later and finds the service. The picked
    // port is opened again as a new source.
    Seconds(5);
    EXPECT_EQ(Open(), "wing:out");
    EXPECT_TRUE(moved()) << "the service back";
    // Stopping closes the source, which must be seen as a change like any other closing.
    m_input->Stop();
    EXPECT_TRUE(moved()) << "stopped";
}

// Calls a static function, so no service or input is started; the row and the learning prompt
// alone decide the result.
TEST_F(MidiInputTest, GestureFeedback)
{
    MonitorRow learned;
    learned.status = 0x80;
    learned.data1 = 36;
    learned.outcome = MonitorOutcome::SelectedExisting;
    // Copied from the first row, so the outcome is the one difference between the two.
    MonitorRow full = learned;
    full.outcome = MonitorOutcome::MapFull;
    struct Case
    {
        const char* what;
        MonitorRow row;
        // What learning is waiting for; empty when it is not waiting.
        wxString prompt;
        // Without a value no feedback is expected at all, and the row's last field is not
        // compared.
        std::optional<wxString> text;
        bool expires;
    } cases[] = {
        {"the outcome, for a few seconds", learned, "", wxString("selected existing entry"), true},
        {"while learning waits: with what it waits for, until done", learned, "Move the control for BUTTON_GO 3",
         wxString::FromUTF8("selected existing entry \u2013 Move the control for BUTTON_GO 3"), false},
        {"a full map said so already", full, "", std::nullopt, true},
        {"a full map, learning waiting", full, "Move the control for BUTTON_GO 3", std::nullopt, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<MidiInput::Feedback> feedback = MidiInput::GestureFeedback(c.row, c.prompt);
        // Must stop the test on a mismatch, since the lines below read both values.
        ASSERT_EQ(feedback.has_value(), c.text.has_value());
        if (!feedback)
            continue;
        EXPECT_EQ(feedback->text, *c.text);
        EXPECT_EQ(feedback->expires, c.expires);
    }
}
} // namespace
