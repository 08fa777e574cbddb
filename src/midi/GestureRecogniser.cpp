#include "midi/GestureRecogniser.h"

#include <wx/translation.h>

#include "map/MidiMapEntry.h"

namespace
{
enum Group : uint32_t
{
    NOTE = 1,
    KEY_PRESSURE = 2,
    CONTROL_CHANGE = 3,
    PROGRAM_CHANGE = 4,
    CHANNEL_PRESSURE = 5,
    PITCH_BEND = 6,
};

uint32_t GroupOf(int32_t type)
{
    switch (type)
    {
    case 8:
    case 9:
        return NOTE;
    case 10:
        return KEY_PRESSURE;
    case 11:
        return CONTROL_CHANGE;
    case 12:
        return PROGRAM_CHANGE;
    case 13:
        return CHANNEL_PRESSURE;
    case 14:
        return PITCH_BEND;
    default:
        return 0;
    }
}

// Program change, channel pressure and pitch bend carry no control number:
// their first data byte is a value, so a channel holds one such control.
uint32_t KeyOf(uint32_t group, int32_t channel, int32_t number)
{
    const bool numbered = group == NOTE || group == KEY_PRESSURE || group == CONTROL_CHANGE;
    return (group << 16) | (static_cast<uint32_t>(channel & 0x0F) << 8) |
           (numbered ? static_cast<uint32_t>(number & 0x7F) : 0u);
}

bool IsPress(const DecodedMessage& m)
{
    return m.type == 9 && m.data2 > 0;
}

PairResult Told(PairReason reason, const DecodedMessage& previous)
{
    PairResult result;
    result.reason = reason;
    result.previous = previous;
    return result;
}

PairResult Learned(int32_t mode, PairReason reason, const DecodedMessage& previous)
{
    PairResult result = Told(reason, previous);
    result.action = PairAction::Learn;
    result.mode = mode;
    return result;
}

constexpr RelativeCode CODES[] = {RelativeCode::TwosComplement, RelativeCode::OffsetBinary,
                                  RelativeCode::SignMagnitude};

// The codes every value fits, as bits of CODES' order.
unsigned FittingCodes(const int32_t* values, int32_t count)
{
    unsigned fits = 0;
    for (unsigned c = 0; c < 3; ++c)
    {
        bool all = true;
        for (int32_t i = 0; i < count && all; ++i)
        {
            bool up = false;
            all = RelativeDirection(CODES[c], values[i], up);
        }
        if (all)
            fits |= 1u << c;
    }
    return fits;
}

// Values 41..4F alone cannot tell offset binary (up) from sign-magnitude
// (down). The protocol that sends sign-magnitude puts its rotary encoders on
// CC 16..23; elsewhere those values are a jog's or an encoder's offset binary.
RelativeCode PreferredCode(unsigned fits, int32_t number)
{
    const unsigned offset = 1u << 1, signMagnitude = 1u << 2;
    if ((fits & offset) && (fits & signMagnitude) && number >= 16 && number <= 23)
        return RelativeCode::SignMagnitude;
    for (unsigned c = 0; c < 3; ++c)
        if (fits & (1u << c))
            return CODES[c];
    return RelativeCode::None;
}

// A repeated value's direction: the code it fits, up when it fits none.
bool DirectionUp(int32_t value, int32_t number)
{
    const RelativeCode code = PreferredCode(FittingCodes(&value, 1), number);
    bool up = true;
    if (code != RelativeCode::None)
        RelativeDirection(code, value, up);
    return up;
}

// Offset binary's 40 is a tick of no step: no direction.
bool AtRest(RelativeCode code, int32_t value)
{
    return code == RelativeCode::OffsetBinary && value == 0x40;
}

struct Decision
{
    bool decided = false;
    int32_t mode = FaderValue;
    PairReason reason = PairReason::None;
    RelativeCode code = RelativeCode::None;
    bool up = true;
};

Decision Encoder(RelativeCode code, const int32_t* values, int32_t count, int32_t number)
{
    Decision d;
    d.decided = true;
    d.mode = EncoderValue;
    d.reason = PairReason::Encoder;
    d.code = code;
    // The first turn: the first value that moved.
    int32_t first = values[0];
    for (int32_t i = 0; i < count && AtRest(code, first); ++i)
        first = values[i];
    if (code == RelativeCode::Repeated)
        d.up = DirectionUp(first, number);
    else
        RelativeDirection(code, first, d.up);
    return d;
}

// A control change's first values (two or three): fader, button or encoder.
Decision Decide(const DecodedMessage& previous, const DecodedMessage& current, const int32_t* values, int32_t count)
{
    const int32_t number = current.data1;
    const int32_t a = values[0];
    const int32_t b = values[1];
    if (a == b)
        return Encoder(RelativeCode::Repeated, values, count, number);
    const unsigned fits = FittingCodes(values, count);
    if (fits == 0)
    {
        // Absolute values: the pairs' own rules (127 and 0: change note).
        const PairResult pair = ClassifyPair(previous, current);
        Decision d;
        d.decided = true;
        d.mode = pair.mode;
        return d;
    }
    // Ticks that turn both ways: no absolute control moves like that.
    for (unsigned c = 0; c < 3; ++c)
    {
        if ((fits & (1u << c)) == 0 || AtRest(CODES[c], a) || AtRest(CODES[c], b))
            continue;
        bool upA = true, upB = true;
        RelativeDirection(CODES[c], a, upA);
        RelativeDirection(CODES[c], b, upB);
        if (upA != upB)
            return Encoder(CODES[c], values, count, number);
    }
    Decision possibly;
    possibly.decided = true;
    possibly.mode = FaderValue;
    possibly.reason = PairReason::PossiblyEncoder;
    // A knob resting at its centre and moved reads as offset binary's "no
    // step" then a tick: more likely the knob, so it learns now.
    if (count < 3)
        return a == 0x40 || b == 0x40 ? possibly : Decision{}; // one direction so far: the third message tells
    const int32_t c = values[2];
    const bool monotonic = (b > a && c > b) || (b < a && c < b);
    if (c == a || c == b || !monotonic)
        return Encoder(PreferredCode(fits, number), values, count, number);
    return possibly;
}
} // namespace

wxString RelativeCodeWords(RelativeCode code)
{
    switch (code)
    {
    case RelativeCode::Repeated:
        return wxTRANSLATE("one value repeated");
    case RelativeCode::TwosComplement:
        return wxTRANSLATE("two's complement");
    case RelativeCode::OffsetBinary:
        return wxTRANSLATE("offset binary");
    case RelativeCode::SignMagnitude:
        return wxTRANSLATE("sign-magnitude");
    case RelativeCode::None:
        break;
    }
    return wxEmptyString;
}

bool RelativeDirection(RelativeCode code, int32_t value, bool& up)
{
    // Ticks are small: up to 15 steps a message, as fast as hands turn.
    switch (code)
    {
    case RelativeCode::TwosComplement:
        up = value >= 0x01 && value <= 0x0F;
        return up || (value >= 0x71 && value <= 0x7F);
    case RelativeCode::OffsetBinary:
        up = value >= 0x41 && value <= 0x4F;
        return up || (value >= 0x31 && value <= 0x40);
    case RelativeCode::SignMagnitude:
        up = value >= 0x01 && value <= 0x0F;
        return up || (value >= 0x41 && value <= 0x4F);
    case RelativeCode::Repeated:
    case RelativeCode::None:
        break;
    }
    return false;
}

GestureRecogniser::Control* GestureRecogniser::Peek(uint32_t key)
{
    for (Control& control : m_controls)
        if (control.key == key)
            return &control;
    return nullptr;
}

GestureRecogniser::Control& GestureRecogniser::Find(uint32_t key, bool& fresh)
{
    fresh = false;
    Control* oldest = &m_controls[0];
    for (Control& control : m_controls)
    {
        if (control.key == key)
            return control;
        if (control.key == 0 ? oldest->key != 0 || control.lastSeq < oldest->lastSeq
                             : oldest->key != 0 && control.lastSeq < oldest->lastSeq)
            oldest = &control;
    }
    fresh = true;
    *oldest = Control{};
    oldest->key = key;
    return *oldest;
}

Gesture GestureRecogniser::Take(const DecodedMessage& message, int64_t timeMs)
{
    Gesture gesture;
    const uint32_t group = GroupOf(message.type);
    if (group == 0)
        return gesture;
    ++m_seq;
    bool fresh = false;
    Control& control = Find(KeyOf(group, message.channel, message.data1), fresh);
    const bool newMovement = fresh || timeMs - control.lastMs > QUIET_MS;
    switch (group)
    {
    case NOTE:
        gesture = TakeNote(control, message, fresh);
        break;
    case CONTROL_CHANGE:
        gesture = TakeControlChange(control, message, fresh, newMovement, timeMs);
        break;
    default:
        gesture = TakeUnmappable(control, message, newMovement);
        break;
    }
    control.last = message;
    control.lastMs = timeMs;
    control.lastSeq = m_seq;
    m_mayWait = m_mayWait || Waits(control);
    return gesture;
}

Gesture GestureRecogniser::TakeNote(Control& control, const DecodedMessage& message, bool fresh)
{
    Gesture gesture;
    gesture.tell = true;
    if (fresh)
    {
        gesture.pair = Told(PairReason::NothingBefore, DecodedMessage{});
        return gesture;
    }
    const bool wasPress = IsPress(control.last);
    if (IsPress(message) && !wasPress)
        gesture.pair = Told(PairReason::Pressed, control.last); // a tap learns at its release
    else if (!IsPress(message) && !wasPress)
        gesture.pair = Told(PairReason::SameValue, control.last); // released twice
    else
        gesture.pair = ClassifyPair(control.last, message);
    return gesture;
}

Gesture GestureRecogniser::TakeControlChange(Control& control, const DecodedMessage& message, bool fresh,
                                             bool newMovement, int64_t timeMs)
{
    Gesture gesture;
    const int32_t number = message.data1;
    const DecodedMessage previous = fresh ? DecodedMessage{} : control.last;
    // The fine part of a 14-bit control: its coarse CC came just before it,
    // or comes in turns with it.
    if (number >= 32 && number < 64)
    {
        Control* coarse = Peek(KeyOf(CONTROL_CHANGE, message.channel, number - 32));
        if (coarse && coarse->lastSeq > (fresh ? 0 : control.lastSeq) && timeMs - coarse->lastMs <= QUIET_MS &&
            (coarse->hasFinePart || coarse->lastSeq + 1 == m_seq))
        {
            coarse->hasFinePart = true;
            gesture.pair = Told(PairReason::FinePart, previous);
            gesture.fineNumber = number;
            return gesture;
        }
    }
    if (newMovement)
        control.acted = false;
    if (control.acted)
    {
        gesture.pair = Told(PairReason::InMovement, previous);
        return gesture;
    }
    gesture.tell = true;
    if (number < 32 && control.hasFinePart)
    {
        control.acted = true;
        control.decidedMode = FaderValue;
        control.decidedReason = PairReason::FourteenBit;
        gesture.pair = Learned(FaderValue, PairReason::FourteenBit, previous);
        gesture.fineNumber = number + 32;
        return gesture;
    }
    if (control.decidedMode >= 0)
    {
        // Known from an earlier movement: its first message is enough.
        control.acted = true;
        gesture.pair = Learned(control.decidedMode, control.decidedReason, previous);
        gesture.code = control.code;
        gesture.upOnly = DirectionUp(message.data2, message.data1);
        if (control.code != RelativeCode::Repeated && control.code != RelativeCode::None)
            RelativeDirection(control.code, message.data2, gesture.upOnly);
        return gesture;
    }
    if (control.valueCount < 3)
        control.values[control.valueCount++] = message.data2;
    if (fresh)
    {
        gesture.pair = Told(PairReason::NothingBefore, DecodedMessage{});
        return gesture;
    }
    const Decision decision = Decide(previous, message, control.values, control.valueCount);
    if (!decision.decided)
    {
        gesture.pair = Told(PairReason::Undecided, previous);
        return gesture;
    }
    control.acted = true;
    control.decidedMode = decision.mode;
    control.decidedReason = decision.reason;
    control.code = decision.code;
    gesture.pair = Learned(decision.mode, decision.reason, previous);
    gesture.code = decision.code;
    gesture.upOnly = decision.up;
    return gesture;
}

bool GestureRecogniser::Waits(const Control& control)
{
    return control.key != 0 && (control.key >> 16) == CONTROL_CHANGE && !control.acted && control.decidedMode < 0 &&
           !control.hasFinePart && control.valueCount >= 2;
}

int64_t GestureRecogniser::SettleDueMs() const
{
    if (!m_mayWait)
        return -1;
    int64_t due = -1;
    for (const Control& control : m_controls)
        if (Waits(control) && (due < 0 || control.lastMs + QUIET_MS + 1 < due))
            due = control.lastMs + QUIET_MS + 1;
    m_mayWait = due >= 0;
    return due;
}

bool GestureRecogniser::Settle(int64_t nowMs, DecodedMessage& message, Gesture& gesture)
{
    if (!m_mayWait)
        return false;
    for (Control& control : m_controls)
    {
        if (!Waits(control) || nowMs - control.lastMs <= QUIET_MS)
            continue;
        // Values that stopped in one direction: a knob turned a little, or
        // an encoder's first ticks; the row says so and offers the encoder.
        DecodedMessage before = control.last;
        before.data2 = control.values[control.valueCount - 2];
        control.acted = true;
        control.decidedMode = FaderValue;
        control.decidedReason = PairReason::PossiblyEncoder;
        message = control.last;
        gesture = Gesture{};
        gesture.tell = true;
        gesture.pair = Learned(FaderValue, PairReason::PossiblyEncoder, before);
        return true;
    }
    return false;
}

Gesture GestureRecogniser::TakeUnmappable(Control& control, const DecodedMessage& message, bool newMovement)
{
    Gesture gesture;
    if (newMovement)
        control.acted = false;
    if (control.acted)
    {
        gesture.pair = Told(PairReason::InMovement, control.last);
        return gesture;
    }
    control.acted = true;
    gesture.pair = Told(PairReason::NoControl, control.last);
    // Key pressure comes with a press the key learns from: nothing to tell.
    gesture.tell = message.type != 10;
    if (message.type == 14)
    {
        gesture.pair.action = PairAction::Log;
        gesture.pair.logText = wxString::Format("NOT PROCESSABLE MIDI MESSAGE %d-%d-%d-%d", message.type,
                                                message.channel, message.data1, message.data2);
    }
    return gesture;
}
