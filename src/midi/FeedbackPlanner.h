// "Light mapped controls" for one device, apart from the ports: which
// messages light its buttons for a map, a selection and its conflicts, sent
// back on each button's own channel and number (note-on or control change)
// in the device's colours, within a rate bound, and which incoming messages
// are only the echo of what was sent. Faders and encoders are never sent to
// (motor faders would move). Time is a number the caller gives, so every
// case is checked without a port or a clock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include <wx/string.h>

#include "map/MidiMap.h"

struct FeedbackMessage
{
    uint8_t status = 0; // 0x9c note-on or 0xBc control change
    uint8_t number = 0;
    uint8_t value = 0; // the look's value; 0x00 dark

    friend bool operator==(const FeedbackMessage&, const FeedbackMessage&) = default;
};

// What a control shows.
enum class ControlLook
{
    Dark,
    Mapped,
    Selected, // blinks
    Conflict, // mapped twice, or its action given to another control too
};

// How a device shows a look: a few families are known by their name, the
// rest get full value (7F lit, 00 dark).
enum class LightFamily
{
    FullValue,
    ApcMini,   // note-on velocities: 1 green, 3 red, 5 yellow
    Launchpad, // the first Launchpads: the velocity holds green and red brightness bits
};
LightFamily LightFamilyOf(const wxString& deviceName);
uint8_t LightValue(LightFamily family, ControlLook look);

// One button of a map to light, and how.
struct PlannedLight
{
    uint8_t status = 0; // 0x9c or 0xBc
    uint8_t number = 0;
    ControlLook look = ControlLook::Mapped;
};
// Every button of the map in use, each control once: in conflict when any of
// its entries is, selected when the selection is one of them.
std::vector<PlannedLight> PlanLights(const MidiMap& map, int32_t selected);

class FeedbackPlanner
{
public:
    static constexpr int64_t PER_CONTROL_MS = 10; // one message per control at most this often
    static constexpr int PER_SECOND = 500;        // and at most this many a second in all, evenly
    static constexpr int BURST = 50;              // of which this many at once after a quiet spell
    static constexpr int64_t BLINK_MS = 250;      // the selected entry: on and off, twice a second
    static constexpr int64_t ECHO_MS = 1000;      // an echo comes back within this, however busy the machine
    static constexpr size_t ECHO_LOOKAHEAD = 4;   // echoes come back in the order sent; a few may be lost

    // What the device should show; an empty plan: nothing (what it lit goes dark).
    void SetPlan(const std::vector<PlannedLight>& plan, LightFamily family);
    // The same for a map in full value; with the option off, nothing.
    void SetMap(const MidiMap& map, int32_t selected, bool on);

    // The messages due at `nowMs`, within the rate bounds; what is left
    // waits for a later call. Each one is remembered as sent, for echoes.
    std::vector<FeedbackMessage> Take(int64_t nowMs);
    // A message Take gave that the device did not take: it goes again later.
    void Unsent(const FeedbackMessage& message);
    // Whether anything is left to send now or later (a blink included).
    bool Pending() const;
    // Milliseconds from `nowMs` until Take has something to give; -1: never
    // until the plan changes.
    int64_t DueInMs(int64_t nowMs) const;

    // An incoming message that is the next of what was sent a moment ago (or
    // one of the few after it, those before it lost): the device's echo,
    // which makes no gesture. Each message sent stands for one echo at most,
    // and echoes come back in the order sent, so a press between them is
    // told apart even on a blinking control.
    bool TakeEcho(uint8_t status, uint8_t number, uint8_t value, int64_t nowMs);

    // Everything lit, dark at once and outside the bounds (the output is
    // about to close), after which nothing is remembered as lit.
    std::vector<FeedbackMessage> DarkenNow();
    // The port closed or went away: nothing is lit any more.
    void Forget();

private:
    // A control: note-on or control change, channel, number.
    static constexpr size_t CONTROLS = 2 * 16 * 128;
    static constexpr int16_t UNKNOWN = -2; // sent but not taken: the device may show anything
    static size_t Key(uint8_t status, uint8_t number);
    static FeedbackMessage MessageOf(size_t key, uint8_t value);
    struct Control
    {
        int16_t wanted = -1; // -1: dark, never lit; else the value it should show
        bool blinking = false;
        int16_t shown = -1; // what was sent last; -1: nothing
        int64_t sentMs = -1'000'000;
    };
    bool Wants(const Control& control) const
    {
        return control.wanted >= 0 && (control.blinking || control.wanted != control.shown);
    }
    void Refill(int64_t nowMs);
    struct Sent
    {
        FeedbackMessage message;
        int64_t ms = 0;
    };
    std::array<Control, CONTROLS> m_controls{};
    std::deque<Sent> m_sent; // what may still come back, oldest first
    double m_tokens = BURST; // messages that may go now
    int64_t m_tokensAtMs = INT64_MIN;
    int32_t m_blinking = 0; // controls blinking
};
