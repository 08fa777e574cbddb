/*
 * Feeds RateLimiter scripted clock readings and checks, event by event, which calls to Allow()
 * pass with an interval of 1000.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/RateLimiter.h"

TEST(RateLimiter, LetsOneEventThroughPerInterval)
{
    struct Case
    {
        const char* what;
        std::vector<int64_t> times;
        std::vector<bool> allowed;
    };
    const Case cases[] = {
        {"the first event always", {5000}, {true}},
        {"a burst within the interval is one", {0, 1, 500, 999}, {true, false, false, false}},
        {"the interval counts from the last one let through", {0, 999, 1000, 1500, 1999, 2000}, {true, false, true, false, false, true}},
        {"a clock at zero is a time like any other", {0, 0}, {true, false}},
        {"a clock that went back lets nothing through until the interval passes again", {10000, 9000, 11000}, {true, false, true}},
    };
    for (const Case& c : cases)
    {
        size_t next = 0;
        // The clock captures next by reference, so next must exist before the limiter, and each
        // Allow() reads the current event's time. The interval's end counts as passed: after 0,
        // 999 is refused and 1000 let through.
        RateLimiter limiter(1000, [&] { return c.times[next]; });
        for (next = 0; next < c.times.size(); ++next)
            EXPECT_EQ(limiter.Allow(), c.allowed[next]) << c.what << ", event " << next;
    }
}
