// The GUI thread's half of MIDI input, apart from the window: at each timer
// tick it takes the messages waiting now, has the recogniser read each
// control's movement,
// has the window learn or log, and makes the monitor's rows, losses
// included. The window supplies only what touches it (LearnEntry, the log,
// the monitor), so the whole order of events is checked without a display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/DecodedMessage.h"
#include "midi/GestureRecogniser.h"
#include "midi/MidiBackend.h"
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
    }
    // The name the monitor gives the device open as `source`.
    void SetDeviceName(uint8_t source, const wxString& name)
    {
        if (source < m_deviceNames.size())
            m_deviceNames[source] = name;
    }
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
            MonitorRow row = MonitorRowFor(event, m_portOpenedNs);
            row.device = m_deviceNames[event.source % m_deviceNames.size()];
            DecodedMessage message;
            if (ChannelMessage(event, message))
            {
                // Taken before acting: a box that learning opens runs a
                // nested loop, and a reset there must not be undone after.
                // Each device has its own: messages of two never pair.
                GestureRecogniser& recogniser = m_recognisers[event.source % m_recognisers.size()];
                const Gesture gesture = recogniser.Take(message, event.timeNs / 1'000'000);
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

private:
    // A message lost between two others could have been half of either
    // gesture: the next pair starts afresh rather than learn what no hand did.
    void Lost(uint64_t count, TickResult& result, std::vector<MonitorRow>* rows)
    {
        ForgetLastMessage();
        result.dropped += count;
        if (rows)
            rows->push_back(DroppedRow(count));
    }

    std::array<GestureRecogniser, MAX_MIDI_SOURCES> m_recognisers;
    std::array<wxString, MAX_MIDI_SOURCES> m_deviceNames;
    DecodedMessage m_last{};
    MonitorRow m_lastPair;
    int64_t m_portOpenedNs = 0;
};
