// Two starts on one data directory: the later one reaches the running copy.
#include "platform/desktop/SingleInstance.h"

#include <gtest/gtest.h>

#include <future>

#include "engine/thread/MainQueue.h"
#include "support/TempDir.h"

namespace {

using platform::SingleInstance;
using Role = SingleInstance::Role;
using namespace std::chrono_literals;

class SingleInstanceTest : public testing::Test {
protected:
    // The running copy answers through a queue that this thread, its interface thread, drains.
    void listenOn(SingleInstance& running) {
        running.listen([this](std::function<void()> task) { return queue.post(std::move(task)); },
                       [this] { ++raised; });
    }

    TempDir dir;
    platform::Log log{platform::Log::Echo::quiet};
    engine::MainQueue queue;
    int raised = 0;
};

TEST_F(SingleInstanceTest, aSecondStartHasTheRunningCopyRaiseItsWindowOnItsOwnThread) {
    SingleInstance running(dir.path(), log);
    ASSERT_EQ(running.role(), Role::first);
    listenOn(running);

    auto second = std::async(std::launch::async, [&] { return SingleInstance(dir.path(), log, 20s).role(); });
    ASSERT_TRUE(queue.waitForPost(20s));
    EXPECT_EQ(raised, 0) << "raised off the interface thread";
    queue.drain();
    EXPECT_EQ(second.get(), Role::raisedTheOther);
    EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstanceTest, aCopyThatDoesNotAnswerIsReportedAsSuch) {
    {
        SingleInstance starting(dir.path(), log);  // holds the lock, not yet answering
        ASSERT_EQ(starting.role(), Role::first);
        EXPECT_EQ(SingleInstance(dir.path(), log, 0ms).role(), Role::otherDidNotAnswer);
        listenOn(starting);
        queue.close();  // its interface thread is gone: the request is dropped
        EXPECT_EQ(SingleInstance(dir.path(), log, 2s).role(), Role::otherDidNotAnswer);
    }
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(log.contains("did not bring its window up"));
}

TEST_F(SingleInstanceTest, theDirectoryIsFreeOnceTheCopyGoesAndOtherDirectoriesNeverWait) {
    {
        SingleInstance running(dir.path(), log);
        TempDir other;
        EXPECT_EQ(SingleInstance(other.path(), log, 0ms).role(), Role::first);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "instance.socket"));
    // A socket file left by a killed copy does not hold anyone up.
    dir.write("instance.socket", "");
    SingleInstance next(dir.path(), log);
    EXPECT_EQ(next.role(), Role::first);
    listenOn(next);
    auto second = std::async(std::launch::async, [&] { return SingleInstance(dir.path(), log, 20s).role(); });
    ASSERT_TRUE(queue.waitForPost(20s));
    queue.drain();
    EXPECT_EQ(second.get(), Role::raisedTheOther);
}

}  // namespace
