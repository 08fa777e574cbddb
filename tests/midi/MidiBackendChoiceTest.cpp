// Which back end serves the editor: the first whose client lists a port,
// otherwise the first that makes a client at all, otherwise none; the
// others let go of their clients.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/MidiBackendChoice.h"

namespace
{
// A service as a back end finds it at the start.
struct Service
{
    bool makesClient = true;
    std::vector<std::string> ports;
};

// Stands in for a real service and logs only renewals, drops and opens to the shared list.
// CreateClient and Scan leave no entry there, so right after the choice is made the list shows
// just which clients were let go.
class StubBackend : public MidiBackend
{
public:
    // The event list is held by reference, so it must outlive the stub; both stubs of a case write
    // to the same one, which keeps their entries in call order.
    StubBackend(Service service, std::vector<std::string>& events, std::string name)
        : m_service(std::move(service)), m_events(events), m_name(std::move(name))
    {
    }
    void SetReceiver(MidiBytesReceiver, void*) override {}
    bool CreateClient() override
    {
        m_hasClient = m_service.makesClient;
        return m_hasClient;
    }
    bool RenewClient(bool, std::string&) override
    {
        m_events.push_back(m_name + " renewed");
        return true;
    }
    void DropClient() override
    {
        m_events.push_back(m_name + " dropped");
        m_hasClient = false;
    }
    bool HasClient() const override { return m_hasClient; }
    MidiPortScan Scan() override
    {
        // Ports show only while a client is held: before CreateClient, after a failed one or after
        // DropClient the list is empty and the last field is false.
        return {m_hasClient ? m_service.ports : std::vector<std::string>{}, {}, m_hasClient};
    }
    bool Open(int32_t, int32_t, std::string&) override
    {
        m_events.push_back(m_name + " opened");
        return true;
    }
    bool Close(int32_t, std::string&) override { return true; }
    bool PortOpen() const override { return false; }
    bool ClientShutDown() override { return false; }

private:
    Service m_service;
    std::vector<std::string>& m_events;
    std::string m_name;
    bool m_hasClient = false;
};
} // namespace

TEST(MidiBackendChoice, TheFirstServiceWithPortsElseTheFirstThatAnswers)
{
    // Each row gives both services, the expected choice and the expected drops. In the second row
    // ALSA makes a client but has no ports and JACK lists one, so JACK wins and ALSA is dropped. A
    // service that made no client gets no drop, as in the third row.
    struct Case
    {
        const char* what;
        Service alsa;
        Service jack;
        const char* chosen; // "alsa", "jack" or "" for none
        std::vector<std::string> events;
    } cases[] = {
        {"a sequencer with ports: JACK is not asked", {true, {"Midi Through"}}, {true, {"pads:out"}}, "alsa", {}},
        {"a sequencer without ports, JACK with some", {true, {}}, {true, {"pads:out"}}, "jack", {"alsa dropped"}},
        {"no sequencer (a container), JACK with ports", {false, {}}, {true, {"pads:out"}}, "jack", {}},
        {"no sequencer and no JACK server yet: JACK's client waits for it", {false, {}}, {true, {}}, "jack", {}},
        {"neither lists a port: the first that made a client", {true, {}}, {true, {}}, "alsa", {"jack dropped"}},
        {"no service at all: no MIDI", {false, {}}, {false, {}}, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events;
        std::vector<std::unique_ptr<MidiBackend>> candidates;
        candidates.push_back(std::make_unique<StubBackend>(c.alsa, events, "alsa"));
        candidates.push_back(std::make_unique<StubBackend>(c.jack, events, "jack"));
        // Taken before the move below empties the vector; moving the unique_ptrs leaves the stubs
        // at the same addresses, so these still identify them.
        const MidiBackend* alsa = candidates[0].get();
        const MidiBackend* jack = candidates[1].get();
        MidiBackendChoice choice(std::move(candidates));
        EXPECT_EQ(choice.CreateClient(), *c.chosen != '\0');
        // A pointer that matches neither stub, null included, becomes the empty name.
        const std::string chosen = choice.Chosen() == alsa ? "alsa" : choice.Chosen() == jack ? "jack" : "";
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(events, c.events);
        // Everything goes to the chosen one from now on.
        events.clear();
        std::string error;
        EXPECT_EQ(choice.Open(0, 0, error), *c.chosen != '\0');
        // With no choice, Open must fail without reaching either stub.
        EXPECT_EQ(events, *c.chosen ? std::vector<std::string>{chosen + " opened"} : std::vector<std::string>{});
    }
}

// A build with no back end at all still makes an editor, without MIDI.
TEST(MidiBackendChoice, NoBackEndIsNoMidi)
{
    MidiBackendChoice choice({});
    EXPECT_FALSE(choice.CreateClient());
    EXPECT_FALSE(choice.HasClient());
    EXPECT_FALSE(choice.Scan().answered);
    std::string closeError;
    EXPECT_FALSE(choice.RenewClient(false, closeError));
    // A three-byte note-on: channel 1, note 36, velocity 127. The message is well formed, so the
    // refusal comes from having no back end.
    const unsigned char bytes[] = {0x90, 0x24, 0x7F};
    EXPECT_FALSE(choice.Send(0, bytes, sizeof bytes));
}
