/*
 * Carries a signal from the MIDI thread to a batch taken on the GUI thread. Wake signals the
 * descriptor, the event loop calls ReadHandler, and that calls TakeBatch. MidiInput may refuse a
 * batch at its start, and at its end chooses between the pace timer, another signal or waiting.
 */
#include "midi/window/MidiWakeUp.h"

#include <wx/evtloop.h>

#include "platform/WakeUp.h"

namespace
{
class ReadHandler : public wxEventLoopSourceHandler
{
public:
    ReadHandler(int fd, std::function<void()> wake) : m_fd(fd), m_wake(std::move(wake)) {}
    void OnReadWaiting() override
    {
        Platform::DrainWakeUp(m_fd);
        m_wake();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    int m_fd;
    std::function<void()> m_wake;
};
} // namespace

MidiWakeUp::MidiWakeUp(MidiInput& input, std::function<bool()> takeBatch, bool timerRule)
    : m_input(input), m_takeBatch(std::move(takeBatch))
{
    m_paceTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TakeBatch(true); });
    if (timerRule)
        return;
    m_fd = Platform::OpenWakeUp();
    if (m_fd < 0)
        return;
    m_handler = std::make_unique<ReadHandler>(m_fd, [this] { TakeBatch(false); });
    m_source.reset(wxEventLoopBase::AddSourceForFD(m_fd, m_handler.get(), wxEVENT_SOURCE_INPUT));
    if (m_source)
        m_input.SetWakeUp(&MidiWakeUp::Wake, this);
}

MidiWakeUp::~MidiWakeUp()
{
    // Unhooked before the descriptor closes, since Wake reads m_fd from this object.
    m_input.SetWakeUp(nullptr, nullptr);
    m_paceTimer.Stop();
    // The source goes before the handler, to which it holds a raw pointer.
    m_source.reset();
    m_handler.reset();
    Platform::CloseWakeUp(m_fd);
}

// Runs on the MIDI thread: one write of the descriptor, no lock, no allocation.
void MidiWakeUp::Wake(void* self)
{
    Platform::SignalWakeUp(static_cast<MidiWakeUp*>(self)->m_fd);
}

void MidiWakeUp::TakeBatch(bool fromPaceTimer)
{
    if (!m_input.BeginBatch(fromPaceTimer))
        return;
    // Counted before the callback runs, so EndBatch gets what waited at the start, not what is
    // left.
    const size_t waiting = m_input.Events().Size();
    if (!m_takeBatch())
        return;
    switch (m_input.EndBatch(waiting))
    {
    case MidiInput::NextBatch::Paced:
        m_paceTimer.StartOnce(MidiInput::FLOOD_PACE_MS);
        break;
    case MidiInput::NextBatch::WakeAgain:
        // Goes back through the event loop instead of looping here, so other events get a turn.
        Wake(this);
        break;
    case MidiInput::NextBatch::OnWakeUp:
        break;
    }
}
