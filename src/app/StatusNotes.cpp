/*
 * Each write replaces text and deadline together; nothing expires until Expire() is called and
 * checks the clock.
 */
#include "app/StatusNotes.h"

#include <algorithm>
#include <utility>

StatusNotes::StatusNotes(Clock clock) : m_clock(std::move(clock)) {}

void StatusNotes::ShowFeedback(const wxString& text)
{
    m_text = text;
    m_untilMs = m_clock() + FEEDBACK_MS;
}

void StatusNotes::ShowNote(const wxString& text)
{
    m_text = text;
    m_untilMs = -1;
}

void StatusNotes::Clear()
{
    ShowNote(wxEmptyString);
}

bool StatusNotes::Expire()
{
    if (m_untilMs < 0 || m_clock() < m_untilMs)
        return false;
    Clear();
    return true;
}

int64_t StatusNotes::DueInMs() const
{
    // Clamped at 0: feedback 1 ms overdue would otherwise give -1, the value for nothing to
    // expire.
    return m_untilMs < 0 ? -1 : std::max<int64_t>(m_untilMs - m_clock(), 0);
}
