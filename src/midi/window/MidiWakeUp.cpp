/*
 * Carries a wake-up from the MIDI thread to the GUI thread and takes one batch of messages there.
 * Wake writes the eventfd, the event loop's source calls ReadHandler, and that leads into
 * TakeBatch. MidiInput is asked before the batch whether it may run, and after it whether the pace
 * timer, another write or nothing comes next.
 */
#include "midi/window/MidiWakeUp.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <wx/evtloop.h>

namespace
{
class ReadHandler : public wxEventLoopSourceHandler
{
public:
    ReadHandler(int fd, std::function<void()> wake) : m_fd(fd), m_wake(std::move(wake)) {}
    void OnReadWaiting() override
    {
        uint64_t count = 0;
        // One read returns the sum of the writes so far and resets the counter, so three wake-ups
        // become one call. Left unread, the descriptor would stay readable and the loop would keep
        // calling.
        [[maybe_unused]] const ssize_t got = ::read(m_fd, &count, sizeof count);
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
    m_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_handler = std::make_unique<ReadHandler>(m_fd, [this] { TakeBatch(false); });
    m_source.reset(wxEventLoopBase::AddSourceForFD(m_fd, m_handler.get(), wxEVENT_SOURCE_INPUT));
    if (m_source)
        m_input.SetWakeUp(&MidiWakeUp::Wake, this);
}

MidiWakeUp::~MidiWakeUp()
{
    m_input.SetWakeUp(nullptr, nullptr);
    m_paceTimer.Stop();
    // The source points at the handler and watches the descriptor, so it goes before both.
    m_source.reset();
    m_handler.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

// Runs on the MIDI thread: one eventfd write, no lock, no allocation.
void MidiWakeUp::Wake(void* self)
{
    const uint64_t one = 1;
    // A full counter or an interrupted write still leaves the fd readable.
    [[maybe_unused]] const ssize_t written = ::write(static_cast<MidiWakeUp*>(self)->m_fd, &one, sizeof one);
}

void MidiWakeUp::TakeBatch(bool fromPaceTimer)
{
    if (!m_input.BeginBatch(fromPaceTimer))
        return;
    // Counted before the batch empties the queue; afterwards the size no longer tells how many
    // were waiting.
    const size_t waiting = m_input.Events().Size();
    if (!m_takeBatch())
        return;
    switch (m_input.EndBatch(waiting))
    {
    case MidiInput::NextBatch::Paced:
        m_paceTimer.StartOnce(MidiInput::FLOOD_PACE_MS);
        break;
    case MidiInput::NextBatch::WakeAgain:
        Wake(this);
        break;
    case MidiInput::NextBatch::OnWakeUp:
        break;
    }
}
