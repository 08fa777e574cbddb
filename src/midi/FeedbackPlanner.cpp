#include "midi/FeedbackPlanner.h"

#include <algorithm>

size_t FeedbackPlanner::Key(uint8_t status, uint8_t number)
{
    const size_t type = (status & 0xF0) == 0xB0 ? 1 : 0;
    return (type * 16 + (status & 0x0F)) * 128 + (number & 0x7F);
}

void FeedbackPlanner::SetMap(const MidiMap& map, int32_t selected, bool on)
{
    for (Control& control : m_controls)
    {
        // What was lit and is no longer mapped goes dark; what never was stays untouched.
        control.wanted = control.shown > 0 ? 0 : -1;
        control.blinking = false;
    }
    if (!on)
        return;
    for (int32_t i = 0; i < map.Count(); ++i)
    {
        const MidiMapEntry& entry = map[i];
        if (!entry.inUse || entry.kind != BUTTON || !InMidiRange(entry.channel, entry.note))
            continue;
        // Notes for press/release and note value; control changes otherwise.
        const bool note = entry.mode == PressRelease || entry.mode == NoteValue;
        const auto status = static_cast<uint8_t>((note ? 0x90 : 0xB0) | entry.channel);
        Control& control = m_controls[Key(status, static_cast<uint8_t>(entry.note))];
        control.wanted = LIT;
        control.blinking = control.blinking || i == selected;
    }
}

std::vector<FeedbackMessage> FeedbackPlanner::Take(int64_t nowMs)
{
    std::vector<FeedbackMessage> messages;
    m_sentTimes.erase(m_sentTimes.begin(), std::find_if(m_sentTimes.begin(), m_sentTimes.end(),
                                                        [nowMs](int64_t sent) { return sent > nowMs - 1000; }));
    const bool blinkOn = (nowMs / BLINK_MS) % 2 == 0;
    for (size_t key = 0; key < CONTROLS; ++key)
    {
        Control& control = m_controls[key];
        if (control.wanted < 0)
            continue;
        const int16_t value = control.blinking && !blinkOn ? 0 : control.wanted;
        if (value == control.shown || nowMs - control.sentMs < PER_CONTROL_MS)
            continue;
        if (m_sentTimes.size() >= static_cast<size_t>(PER_SECOND))
            break; // the rest waits for a later call
        const bool cc = key >= 16 * 128;
        const size_t channel = (key / 128) % 16;
        messages.push_back({static_cast<uint8_t>((cc ? 0xB0 : 0x90) | channel), static_cast<uint8_t>(key % 128),
                            static_cast<uint8_t>(value)});
        control.shown = value;
        control.sentMs = nowMs;
        m_sentTimes.push_back(nowMs);
        // A control turned dark that is mapped no more is done with.
        if (value == 0 && !control.blinking && control.wanted == 0)
            control.wanted = -1;
    }
    return messages;
}

bool FeedbackPlanner::Pending() const
{
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [](const Control& c) { return c.wanted >= 0 && (c.blinking || c.wanted != c.shown); });
}

bool FeedbackPlanner::IsEcho(uint8_t status, uint8_t number, uint8_t value, int64_t nowMs) const
{
    const uint8_t type = status & 0xF0;
    if (type != 0x90 && type != 0x80 && type != 0xB0)
        return false;
    // A note-off or a note-on at 0 is how a dark note comes back.
    const bool noteOff = type == 0x80;
    const uint8_t asSent = noteOff ? static_cast<uint8_t>(0x90 | (status & 0x0F)) : status;
    const Control& control = m_controls[Key(asSent, number)];
    const int16_t came = noteOff ? 0 : value;
    return control.shown == came && nowMs - control.sentMs <= ECHO_MS;
}

void FeedbackPlanner::Forget()
{
    m_controls.fill(Control{});
    m_sentTimes.clear();
}
