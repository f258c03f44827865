/*
 * Checks that RequestThread bounds each request. A request that finishes returns true, while one
 * that outlives the 100 bound returns false without blocking. An overdue request marks the thread
 * stuck, and later requests then fail unrun.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <future>

#include "platform/RequestThread.h"

TEST(RequestThread, ARequestOverTheBoundLeavesTheThreadBehindAndFailsTheRest)
{
    auto release = std::make_shared<std::promise<void>>();
    const std::shared_future<void> gate = release->get_future().share();
    auto later = std::make_shared<std::atomic<bool>>(false);
    {
        RequestThread thread(100);
        int answered = 0;
        EXPECT_TRUE(thread.run([&] { answered = 1; }));
        EXPECT_EQ(answered, 1);

        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(thread.run([gate] { gate.wait(); })); // a server that never answers
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(thread.stuck());
        EXPECT_FALSE(thread.run([later] { *later = true; }));
    } // gone without waiting for the stuck request
    // Releasing the stuck request after the thread object is gone leaves later false, which shows
    // the refused request never ran.
    release->set_value();
    EXPECT_FALSE(*later);
}
