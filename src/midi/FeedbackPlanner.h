// "Light mapped controls" apart from the ports: which messages light a
// device's buttons for a map, a selection and its conflicts, sent back on
// each button's own channel and number (note-on or control change, 7F lit,
// 00 dark), within a rate bound, and which incoming messages are only the
// echo of what was sent. Faders and encoders are never sent to (motor
// faders would move). Time is a number the caller gives, so every case is
// checked without a port or a clock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "map/MidiMap.h"

struct FeedbackMessage
{
    uint8_t status = 0; // 0x9c note-on or 0xBc control change
    uint8_t number = 0;
    uint8_t value = 0; // 0x7F lit, 0x00 dark

    friend bool operator==(const FeedbackMessage&, const FeedbackMessage&) = default;
};

class FeedbackPlanner
{
public:
    static constexpr uint8_t LIT = 0x7F;
    static constexpr int64_t PER_CONTROL_MS = 10; // one message per control at most this often
    static constexpr int PER_SECOND = 500;        // and at most this many a second in all
    static constexpr int64_t BLINK_MS = 250;      // the selected entry: on and off, twice a second
    static constexpr int64_t ECHO_MS = 200;       // an echo comes back within this

    // What the device should show: the map's buttons lit, the selected one
    // blinking; with the option off, nothing.
    void SetMap(const MidiMap& map, int32_t selected, bool on);

    // The messages due at `nowMs`, within the rate bounds; what is left
    // waits for a later call. Each one sent is remembered for echoes.
    std::vector<FeedbackMessage> Take(int64_t nowMs);
    // Whether anything is left to send now or later (a blink included).
    bool Pending() const;

    // An incoming message that is what was sent to that control a moment
    // ago: the device's echo, which makes no gesture.
    bool IsEcho(uint8_t status, uint8_t number, uint8_t value, int64_t nowMs) const;

    // The port closed or went away: nothing is lit any more.
    void Forget();

private:
    // A control: note-on or control change, channel, number.
    static constexpr size_t CONTROLS = 2 * 16 * 128;
    static size_t Key(uint8_t status, uint8_t number);
    struct Control
    {
        int16_t wanted = -1; // -1: dark, never lit; else the value it should show
        bool blinking = false;
        int16_t shown = -1; // what was sent last; -1: nothing
        int64_t sentMs = -1'000'000;
    };
    std::array<Control, CONTROLS> m_controls{};
    std::vector<int64_t> m_sentTimes; // of the last second's messages, oldest first
};
