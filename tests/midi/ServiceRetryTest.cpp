#include <gtest/gtest.h>

#include <vector>

#include "midi/ServiceRetry.h"

// A poll every second for two minutes with no service: the tries the
// schedule lets through, and the notes kept.
TEST(ServiceRetry, BacksOffToThirtySeconds)
{
    ServiceRetry retry;
    EXPECT_TRUE(retry.Due(0));
    EXPECT_TRUE(retry.NotesWanted());
    std::vector<int64_t> tries;
    int withNotes = 0;
    for (int64_t now = 0; now <= 120000; now += 1000)
    {
        if (!retry.Due(now))
            continue;
        tries.push_back(now / 1000);
        withNotes += retry.NotesWanted() ? 1 : 0;
        retry.Failed(now);
    }
    EXPECT_EQ(tries, (std::vector<int64_t>{0, 1, 3, 7, 15, 31, 61, 91}));
    EXPECT_EQ(withNotes, 1) << "the libraries' notes once per outage";
    EXPECT_EQ(retry.DelayMs(), ServiceRetry::LONGEST_DELAY_MS);

    // Back: the next outage starts at one second again, with its notes.
    retry.Succeeded();
    EXPECT_FALSE(retry.InOutage());
    EXPECT_TRUE(retry.Due(120500));
    EXPECT_TRUE(retry.NotesWanted());
    retry.Failed(121000);
    EXPECT_FALSE(retry.Due(121500));
    EXPECT_TRUE(retry.Due(122000));
}
