// The one way from worker threads to the interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/thread/MainQueue.h"
#include "platform/Log.h"

// The wake callback may run on whichever thread posts, so its counter is atomic. The vectors in
// seen need no lock: as long as the rule under test holds, only the draining thread touches them.
TEST(MainQueue, TasksFromManyThreadsRunOnTheDrainingThreadInTheirOrderAndWakeTheLoop) {
    std::atomic<int> wakes{0};
    engine::MainQueue queue([&] { ++wakes; });
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> workers;
    const auto drainer = std::this_thread::get_id();
    std::atomic<bool> offThread{false};
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i)
                queue.post([&, w, i] {
                    if (std::this_thread::get_id() != drainer) offThread = true;
                    seen[size_t(w)].push_back(i);
                });
        });
    size_t ran = 0;
    // Looping on the count lets a wait that times out, or a drain that finds only part of the
    // work, simply go round again until 4 x 100 tasks have run.
    while (ran < 400) {
        queue.waitForPost(std::chrono::milliseconds(100));
        ran += queue.drain();
    }
    // Joining first means every post has returned, so the wake count is final when it is compared
    // with 400.
    for (auto& t : workers) t.join();
    EXPECT_EQ(ran, 400u);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(wakes, 400);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), 100u);
        // Order is promised per worker only. How the four workers' tasks interleave is left open.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
}

TEST(MainQueue, AClosedQueueDropsWhatWaitsAndWhatComesLater) {
    engine::MainQueue queue;
    int ran = 0;
    EXPECT_TRUE(queue.post([&] { ++ran; }));
    // Closing discards the task accepted just before, so the later drain finds nothing and ran
    // stays 0.
    queue.close();
    EXPECT_FALSE(queue.post([&] { ++ran; }));
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_EQ(ran, 0);
}

TEST(MainQueue, ATaskPostedWhileDrainingWaitsForTheNextTurn) {
    engine::MainQueue queue;
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        // Posting from inside a running task must neither block nor lengthen the current drain:
        // the first drain reports 1, and the inner task is left for the second.
        queue.post([&] { order.push_back(2); });
    });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Log, LinesFromSeveralThreadsAreKeptWhole) {
    platform::Log log(platform::Log::Echo::quiet, 100000);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 500; ++i) log.line("writer " + std::to_string(w) + " line " + std::to_string(i));
        });
    // Reads while the writers are still adding lines. The answer depends on timing, so it is
    // thrown away.
    for (int i = 0; i < 200; ++i) (void)log.contains("writer 3 line 499");
    for (auto& t : writers) t.join();
    const auto lines = log.lines();
    EXPECT_EQ(lines.size(), 2000u);
    for (const auto& l : lines) EXPECT_EQ(l.rfind("writer ", 0), 0u) << l;
}
