/*
 * Runs a small table of scripted scenarios against StatusNotes and checks its text and its due
 * time after each step. A scenario is a list of steps, each of which moves a fake clock, does at
 * most one thing to the notes and gives the expected state. Every scenario gets a new object and
 * clock, while the steps within one build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/StatusNotes.h"

namespace
{
// One thing done to the field, then what the field says and when it is due.
struct Step
{
    // Counted from the step before, not from the scenario's start: steps of 0, F - 1 and 1 end
    // exactly at F.
    int64_t laterMs;  // the clock moves on first
    char what;        // 'f' feedback, 'n' note, 'c' clear, 'e' the housekeeping tick, '-' nothing
    const char* text; // for 'f' and 'n'
    bool expired;     // what the tick ('e') answered
    const char* shown;
    // Time left as of this step, not a point on the clock; -1 means nothing is waiting to expire,
    // while 0 means it is due now.
    int64_t dueMs;
};
} // namespace

TEST(StatusNotes, FeedbackGoesAfterItsTimeAndANoteStays)
{
    constexpr int64_t F = StatusNotes::FEEDBACK_MS;
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"feedback goes once its time is up, and is told once",
         {{0, 'f', "learned", false, "learned", F},
          {F - 1, 'e', "", false, "learned", 1},
          {1, 'e', "", true, "", -1},
          {0, 'e', "", false, "", -1}}},
        {"a tick long after the time still clears it",
         {{0, 'f', "learned", false, "learned", F}, {3 * F, 'e', "", true, "", -1}}},
        {"a note stays", {{0, 'n', "waiting", false, "waiting", -1}, {10 * F, 'e', "", false, "waiting", -1}}},
        {"a note after feedback is not wiped by the feedback's time",
         {{0, 'f', "learned", false, "learned", F},
          {1000, 'n', "waiting", false, "waiting", -1},
          {F, 'e', "", false, "waiting", -1}}},
        {"new feedback starts its own time",
         {{0, 'f', "learned", false, "learned", F},
          {3000, 'f', "selected", false, "selected", F},
          {F - 1, 'e', "", false, "selected", 1},
          {1, 'e', "", true, "", -1}}},
        {"feedback after a note expires",
         {{0, 'n', "waiting", false, "waiting", -1},
          {0, 'f', "learned", false, "learned", F},
          {F, 'e', "", true, "", -1}}},
        {"cleared: nothing left to expire",
         {{0, 'f', "learned", false, "learned", F}, {10, 'c', "", false, "", -1}, {F, 'e', "", false, "", -1}}},
        {"the due time counts down and never below zero",
         {{0, 'f', "learned", false, "learned", F},
          {1500, '-', "", false, "learned", F - 1500},
          {2 * F, '-', "", false, "learned", 0}}},
    };
    for (const Case& c : cases)
    {
        // Declared before the notes, whose clock reads it by reference, so it outlives them.
        int64_t nowMs = 1000000;
        StatusNotes notes([&nowMs] { return nowMs; });
        EXPECT_EQ(notes.Text(), "") << c.what;
        EXPECT_EQ(notes.DueInMs(), -1) << c.what;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& s = c.steps[i];
            nowMs += s.laterMs;
            // Stays false unless the step is a tick, so the other steps must have false in the
            // table.
            bool expired = false;
            switch (s.what)
            {
            case 'f':
                notes.ShowFeedback(s.text);
                break;
            case 'n':
                notes.ShowNote(s.text);
                break;
            case 'c':
                notes.Clear();
                break;
            case 'e':
                expired = notes.Expire();
                break;
            // With '-' only the clock has moved. This shows that overdue feedback keeps its text,
            // with 0 ms left, until Expire is called.
            default:
                break;
            }
            EXPECT_EQ(expired, s.expired) << c.what << ", step " << i;
            EXPECT_EQ(notes.Text(), s.shown) << c.what << ", step " << i;
            EXPECT_EQ(notes.DueInMs(), s.dueMs) << c.what << ", step " << i;
        }
    }
}
