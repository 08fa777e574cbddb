// The GUI thread's half of MIDI input, apart from the window: at each timer
// tick it takes the messages waiting now, has the recogniser read each
// control's movement,
// has the window learn or log, and makes the monitor's rows, losses
// included. The window supplies only what touches it (LearnEntry, the log,
// the monitor), so the whole order of events is checked without a display.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/DecodedMessage.h"
#include "midi/GestureRecogniser.h"
#include "midi/MidiDecoding.h"
#include "midi/MidiMonitor.h"
#include "midi/MidiQueue.h"
#include "midi/PairClassification.h"

class MidiIntake
{
public:
    // A port was opened: times count from now, and no pair spans two devices.
    void PortOpened(int64_t nowNs)
    {
        m_portOpenedNs = nowNs;
        ForgetLastMessage();
    }
    // "New", a loaded map: the next message starts afresh.
    void ForgetLastMessage()
    {
        m_recogniser.Reset();
        m_last = DecodedMessage{};
    }
    // The last channel message taken since the port opened or a reset.
    const DecodedMessage& LastMessage() const { return m_last; }

    // The row of the last message that closed a pair, for the status bar.
    const MonitorRow& LastPair() const { return m_lastPair; }

    struct TickResult
    {
        bool closedPair = false; // the status bar has a gesture to tell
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
            for (int64_t due = m_recogniser.SettleDueMs(); due >= 0 && due <= event.timeNs / 1'000'000;
                 due = m_recogniser.SettleDueMs())
                Settled(Settle(due * 1'000'000, learn, rows), result);
            MonitorRow row = MonitorRowFor(event, m_portOpenedNs);
            DecodedMessage message;
            if (ChannelMessage(event, message))
            {
                // Taken before acting: a box that learning opens runs a
                // nested loop, and a reset there must not be undone after.
                const Gesture gesture = m_recogniser.Take(message, event.timeNs / 1'000'000);
                m_last = message;
                RecordGesture(row, gesture);
                if (gesture.pair.action == PairAction::Learn)
                    learn(message.channel, message.data1, gesture.pair.mode, row);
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
        while (m_recogniser.Settle(nowNs / 1'000'000, message, gesture))
        {
            MidiEvent event;
            event.timeNs = nowNs;
            event.size = 3;
            event.status = static_cast<uint8_t>((message.type << 4) | message.channel);
            event.data1 = static_cast<uint8_t>(message.data1);
            event.data2 = static_cast<uint8_t>(message.data2);
            MonitorRow row = MonitorRowFor(event, m_portOpenedNs);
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
        const int64_t due = m_recogniser.SettleDueMs();
        return due < 0 ? -1 : std::max<int64_t>(0, due - nowNs / 1'000'000);
    }

private:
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

    GestureRecogniser m_recogniser;
    DecodedMessage m_last{};
    MonitorRow m_lastPair;
    int64_t m_portOpenedNs = 0;
};
