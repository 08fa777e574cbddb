// The status bar's note field: what the last gesture did, which goes after a
// few seconds, and the notes that stay until something else is said there
// (what learning waits for, what became of a replaced map, a failure). The
// field's text and its expiry are kept together, so every write says which
// of the two it is and a later note is never wiped by an earlier gesture's
// time running out. The clock is the caller's, so a test needs no sleep.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

class StatusNotes
{
public:
    using Clock = std::function<int64_t()>; // milliseconds, any origin
    static constexpr int64_t FEEDBACK_MS = 5000;

    explicit StatusNotes(Clock clock);

    // A gesture's outcome: shown for FEEDBACK_MS.
    void ShowFeedback(const wxString& text);
    // Shown until something else is said.
    void ShowNote(const wxString& text);
    // The field says nothing from now on.
    void Clear();

    const wxString& Text() const { return m_text; }
    // True once when the feedback's time is up; the field is empty then.
    bool Expire();
    // How soon Expire() has something to do; -1 when nothing will expire.
    int64_t DueInMs() const;

private:
    Clock m_clock;
    wxString m_text;
    int64_t m_untilMs = -1; // when the feedback goes, -1 for a note that stays
};
