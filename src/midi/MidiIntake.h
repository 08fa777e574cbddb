// The GUI thread's half of MIDI input, apart from the window: at each timer
// tick it takes the messages waiting now, has the recogniser read each
// control's movement,
// has the window learn or log, and makes the monitor's rows, losses
// included. The window supplies only what touches it (LearnEntry, the log,
// the monitor), so the whole order of events is checked without a display.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "midi/DecodedMessage.h"
#include "midi/GestureRecogniser.h"
#include "midi/MidiBackend.h"
#include "midi/MidiDevices.h"
#include "midi/MidiDecoding.h"
#include "midi/MidiMonitor.h"
#include "midi/MidiQueue.h"
#include "midi/PairClassification.h"

class MidiIntake
{
public:
    // A port was opened in place of all others: times count from now, and
    // no pair spans two devices.
    void PortOpened(int64_t nowNs)
    {
        m_portOpenedNs = nowNs;
        ForgetLastMessage();
        m_senders.fill(0);
    }
    // One more port was opened beside the others (all inputs open): its
    // device starts afresh, the others' gestures go on.
    void SourceOpened(uint8_t source, int64_t nowNs)
    {
        // Times count from the first opening.
        if (m_portOpenedNs == 0)
            m_portOpenedNs = nowNs;
        if (source < m_recognisers.size())
            m_recognisers[source].Reset();
        // Another device may have taken the source's place.
        for (uint16_t& senders : m_senders)
            senders &= static_cast<uint16_t>(~(1u << source));
    }

    // The devices that sent notes or control changes on `channel` and
    // `number` since their ports opened, by name; two or more cannot be told
    // apart by a map, which holds no device.
    std::vector<wxString> SendersOf(int32_t channel, int32_t number) const
    {
        std::vector<wxString> names;
        if (channel < 0 || channel > 15 || number < 0 || number > 127)
            return names;
        const uint16_t senders = m_senders[static_cast<size_t>(channel * 128 + number)];
        for (size_t source = 0; source < m_deviceNames.size(); ++source)
            if ((senders >> source) & 1u)
                names.push_back(m_deviceNames[source] ? *m_deviceNames[source] : wxString());
        return names;
    }
    // The name the monitor gives the device open as `source`.
    void SetDeviceName(uint8_t source, const wxString& name)
    {
        if (source < m_deviceNames.size())
            m_deviceNames[source] = InternDeviceName(name);
    }
    // Tells the echo of the controllers' lights (what was just sent to that
    // control of that device, coming back): such a message is dropped before
    // the recogniser, with no row, so it makes no gesture and no step.
    using EchoFilter = std::function<bool(uint8_t source, const DecodedMessage& message)>;
    void SetEchoFilter(EchoFilter filter) { m_echo = std::move(filter); }

    // "New", a loaded map: the next message starts afresh.
    void ForgetLastMessage()
    {
        for (GestureRecogniser& recogniser : m_recognisers)
            recogniser.Reset();
        m_last = DecodedMessage{};
    }
    // The last channel message taken since the port opened or a reset.
    const DecodedMessage& LastMessage() const { return m_last; }

    // The row of the last message that closed a pair, for the status bar.
    const MonitorRow& LastPair() const { return m_lastPair; }

    struct TickResult
    {
        bool closedPair = false; // the status bar has a gesture to tell
        bool sharedControl = false; // a control is now sent by a second device
        uint64_t dropped = 0;    // messages lost to a full queue, told now
    };

    // Takes what waits now and no more, so a flood cannot hold one tick for
    // ever. `learn(channel, note, mode, row)` runs LearnEntry and tells the
    // row what it did (RecordLearning; an encoder's direction is in the row);
    // `log(text)` writes an unprocessable movement's line. Rows go to `rows`
    // unless it is nullptr.
    template <typename Learn, typename Log>
    TickResult Tick(MidiEventQueue& queue, Learn&& learn, Log&& log, std::vector<MonitorRow>* rows)
    {
        TickResult result;
        size_t waiting = queue.Size();
        MidiEvent event;
        uint64_t dropped = 0;
        while (waiting > 0 && queue.Pop(event, dropped))
        {
            --waiting;
            if (dropped > 0)
                Lost(dropped, result, rows);
            // A movement that stopped undecided before this message came
            // learns in its place, as the timer would have had it.
            for (int64_t due = EarliestSettleDueMs(); due >= 0 && due <= event.timeNs / 1'000'000;
                 due = EarliestSettleDueMs())
                Settled(Settle(due * 1'000'000, learn, rows), result);
            MonitorRow row = MonitorRowFor(event, m_portOpenedNs);
            row.device = m_deviceNames[event.source % m_deviceNames.size()];
            DecodedMessage message;
            const bool channelMessage = ChannelMessage(event, message);
            if (channelMessage && m_echo && m_echo(event.source, message))
                continue;
            if (channelMessage)
            {
                // Taken before acting: a box that learning opens runs a
                // nested loop, and a reset there must not be undone after.
                const bool shared = NoteSender(message, event.source);
                result.sharedControl = result.sharedControl || shared;
                // Each device has its own: messages of two never pair.
                GestureRecogniser& recogniser = m_recognisers[event.source % m_recognisers.size()];
                const Gesture gesture = recogniser.Take(message, event.timeNs / 1'000'000);
                m_last = message;
                RecordGesture(row, gesture);
                if (gesture.pair.action == PairAction::Learn)
                {
                    learn(message.channel, message.data1, gesture.pair.mode, row);
                    const std::vector<wxString> senders = SendersOf(message.channel, message.data1);
                    if (senders.size() >= 2)
                        row.detail += "; " + SharedControlText(message.channel, message.data1, senders);
                }
                else if (gesture.pair.action == PairAction::Log)
                    log(gesture.pair.logText);
                if (gesture.tell)
                {
                    m_lastPair = row;
                    result.closedPair = true;
                }
            }
            if (rows)
                rows->push_back(row);
        }
        if (const uint64_t atEnd = queue.TakeDropped(); atEnd > 0)
            Lost(atEnd, result, rows);
        return result;
    }

    // Settles the movements whose quiet gap has passed by `nowNs` (the
    // messages' clock, as their times): each learns as in Tick, with a row of
    // its control's last message at `nowNs`.
    template <typename Learn> TickResult Settle(int64_t nowNs, Learn&& learn, std::vector<MonitorRow>* rows)
    {
        TickResult result;
        DecodedMessage message;
        Gesture gesture;
        for (size_t source = 0; source < m_recognisers.size(); ++source)
            while (m_recognisers[source].Settle(nowNs / 1'000'000, message, gesture))
            {
                MidiEvent event;
                event.timeNs = nowNs;
                event.size = 3;
                event.status = static_cast<uint8_t>((message.type << 4) | message.channel);
                event.data1 = static_cast<uint8_t>(message.data1);
                event.data2 = static_cast<uint8_t>(message.data2);
                MonitorRow row = MonitorRowFor(event, m_portOpenedNs);
                row.device = m_deviceNames[source % m_deviceNames.size()];
                RecordGesture(row, gesture);
                learn(message.channel, message.data1, gesture.pair.mode, row);
                m_lastPair = row;
                result.closedPair = true;
                if (rows)
                    rows->push_back(row);
            }
        return result;
    }
    // Milliseconds from `nowNs` until a movement settles, or -1.
    int64_t SettleDueInMs(int64_t nowNs) const
    {
        const int64_t due = EarliestSettleDueMs();
        return due < 0 ? -1 : std::max<int64_t>(0, due - nowNs / 1'000'000);
    }

private:
    // Notes and control changes are what a map's entries stand for.
    bool NoteSender(const DecodedMessage& message, uint8_t source)
    {
        const int32_t type = message.type;
        if (type != 0x8 && type != 0x9 && type != 0xA && type != 0xB)
            return false;
        uint16_t& senders = m_senders[static_cast<size_t>((message.channel & 0x0F) * 128 + (message.data1 & 0x7F))];
        const auto bit = static_cast<uint16_t>(1u << (source % MAX_MIDI_SOURCES));
        if (senders & bit)
            return false;
        senders |= bit;
        return senders != bit;
    }

    // The earliest time (ms) a device's movement settles, or -1.
    int64_t EarliestSettleDueMs() const
    {
        int64_t earliest = -1;
        for (const GestureRecogniser& recogniser : m_recognisers)
            if (const int64_t due = recogniser.SettleDueMs(); due >= 0 && (earliest < 0 || due < earliest))
                earliest = due;
        return earliest;
    }

    static void Settled(const TickResult& settled, TickResult& result)
    {
        result.closedPair = result.closedPair || settled.closedPair;
    }

    // A message lost between two others could have been half of either
    // gesture: the next pair starts afresh rather than learn what no hand did.
    void Lost(uint64_t count, TickResult& result, std::vector<MonitorRow>* rows)
    {
        ForgetLastMessage();
        result.dropped += count;
        if (rows)
            rows->push_back(DroppedRow(count));
    }

    EchoFilter m_echo;
    std::array<GestureRecogniser, MAX_MIDI_SOURCES> m_recognisers;
    std::array<const wxString*, MAX_MIDI_SOURCES> m_deviceNames{};
    std::array<uint16_t, 16 * 128> m_senders{}; // a bit per source, for each channel and number
    DecodedMessage m_last{};
    MonitorRow m_lastPair;
    int64_t m_portOpenedNs = 0;
};
