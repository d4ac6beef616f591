#include "Bk/BkSemaphore.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Bk::BkSemaphore;

TEST(BkSemaphore, ThirdAcquireOfTwoBlocksUntilARelease)
{
    BkSemaphore empty;
    EXPECT_EQ(0, empty.getValue());

    BkSemaphore semaphore(2);
    EXPECT_EQ(2, semaphore.getValue());
    semaphore.acquire();
    semaphore.acquire();
    EXPECT_EQ(0, semaphore.getValue());

    std::atomic<bool> acquired(false);
    std::thread third([&] {
        semaphore.acquire();
        acquired = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired);
    semaphore.release();
    EXPECT_TRUE(ThreadTest::eventually([&] { return acquired.load(); }));
    if (!acquired) {
        semaphore.release(); // let the thread end so that the test can go on
    }
    third.join();
    EXPECT_EQ(0, semaphore.getValue());
}

// A semaphore the system refuses (its value is beyond the largest allowed)
// warns once and then reports every use as failed instead of touching it.
TEST(BkSemaphore, ARefusedSemaphoreWarnsAndReportsEveryUse)
{
    ThreadTest::WarningCapture warnings;
    BkSemaphore refused(0x80000000u);
    refused.acquire();
    refused.release();
    EXPECT_EQ(0, refused.getValue());
    EXPECT_EQ((std::vector<std::string>{"BkSemaphore: sem_init failed\n", "BkSemaphore::acquire(): sem_wait failed\n",
                                        "BkSempahore::release(): sem_post failed\n"}),
              warnings.texts());
    EXPECT_EQ((std::vector<int>{0, 0, 0}), warnings.levels());
}
