// What a control's whole movement means to the editor. Each control (its
// channel, message type and number) keeps its own recent messages, so a
// message of another control, a system or real-time message, or key pressure
// of the key held never breaks a pair: two pads pressed together both learn.
// A control that keeps sending (a fader's dozen values, an encoder's ticks)
// is one movement: it learns or is told of once, and the messages after that
// say only that they belong to it. A movement ends after a quiet gap.
//
// The rules, per kind of control:
// - notes: a press and its release learn as the pairs always did (note off:
//   press/release; note-on 127 then 0: note value; other velocities: a
//   fader, the velocity pad). A press alone waits for its release.
// - control changes: 127 and 0 learn change note; a control that repeats one
//   value, or whose values follow a relative code (two's complement, offset
//   binary around 64, sign-magnitude), learns an encoder, its first turn's
//   direction giving `upOnly`; other values learn a fader. Values that fit a
//   relative code in one direction only wait for a third message; an
//   absolute run of them then learns a fader marked as possibly an encoder.
// - 14-bit: CC n (0..31) whose fine part CC n+32 arrives in turns learns one
//   fader on CC n; the fine part's messages learn nothing.
// - pitch bend, channel pressure, program change and key pressure: what a
//   map cannot hold, said once per movement.
//
// GUI-free and allocation-free per message: a fixed table of controls, the
// oldest forgotten when a new one needs its place. Times come from the
// messages, so tests drive it with any clock; a movement that waits for a
// next message is settled by the caller's clock (Settle).
#pragma once

#include <array>
#include <cstdint>

#include <wx/string.h>

#include "midi/DecodedMessage.h"
#include "midi/PairClassification.h"

// The relative codes an encoder's values may follow.
enum class RelativeCode : uint8_t
{
    None,
    Repeated,       // one value again and again: the direction is the value's in the codes below
    TwosComplement, // 01..3F up, 41..7F down
    OffsetBinary,   // around 40: 41.. up, ..3F down
    SignMagnitude,  // 01..0F up, 41..4F down
};

// "two's complement", "offset binary", ...
wxString RelativeCodeWords(RelativeCode code);

// Which code `value` fits as an encoder's tick would send it (small steps
// only: an absolute control's middle values are no ticks), and its
// direction there. False when it fits none. Exposed for the tables.
bool RelativeDirection(RelativeCode code, int32_t value, bool& up);

struct Gesture
{
    PairResult pair;                        // action, mode, reason, log text, the message paired with
    bool upOnly = false;                    // of an encoder: its first turn went up (clockwise)
    RelativeCode code = RelativeCode::None; // of an encoder
    int32_t fineNumber = -1;                // of a 14-bit fader: its fine part's CC
    bool tell = false;                      // the status bar has something to say about this message
};

class GestureRecogniser
{
public:
    // A movement ends once its control has been quiet this long.
    static constexpr int64_t QUIET_MS = 500;
    // Controls remembered at once; the one heard of least recently gives way.
    static constexpr size_t CONTROLS = 128;

    // A port opened, messages lost, a new map: every control starts afresh.
    void Reset() { *this = GestureRecogniser{}; }

    // One channel message (program change and channel pressure included,
    // with data2 0) at `timeMs` on a clock that never goes back.
    Gesture Take(const DecodedMessage& message, int64_t timeMs);

    // A control change that stopped while its values could still have been
    // an encoder's or a knob's (01 then 02) waits for no further message:
    // once its quiet gap has passed it learns a fader marked as possibly an
    // encoder. The time (on the messages' clock) the first such movement
    // settles at, or -1 when none waits.
    int64_t SettleDueMs() const;
    // Settles one movement whose quiet gap has passed by `nowMs`: its last
    // message and what the movement learns. False when none is due.
    bool Settle(int64_t nowMs, DecodedMessage& message, Gesture& gesture);

private:
    struct Control
    {
        uint32_t key = 0; // 0: a free place
        DecodedMessage last{};
        int64_t lastMs = 0;
        uint64_t lastSeq = 0;
        // The current movement.
        bool acted = false; // it learned, or was told of
        int32_t values[3] = {0, 0, 0};
        int32_t valueCount = 0;
        // What the control turned out to be: kept across its movements.
        int32_t decidedMode = -1;
        PairReason decidedReason = PairReason::None;
        RelativeCode code = RelativeCode::None;
        bool hasFinePart = false; // a coarse CC whose fine part came in turns
    };

    Control& Find(uint32_t key, bool& fresh);
    Control* Peek(uint32_t key);
    static bool Waits(const Control& control);
    Gesture TakeNote(Control& control, const DecodedMessage& message, bool fresh);
    Gesture TakeControlChange(Control& control, const DecodedMessage& message, bool fresh, bool newMovement,
                              int64_t timeMs);
    Gesture TakeUnmappable(Control& control, const DecodedMessage& message, bool newMovement);

    std::array<Control, CONTROLS> m_controls{};
    uint64_t m_seq = 0;
    // Some control may wait to be settled: without one, asking costs nothing.
    mutable bool m_mayWait = false;
};
