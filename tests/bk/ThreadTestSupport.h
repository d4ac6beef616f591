#ifndef THREAD_TEST_SUPPORT_H
#define THREAD_TEST_SUPPORT_H

// Helpers for the thread tests: bounded waits, so that a fault fails a test
// instead of hanging it, and capture of warnings raised on any thread.

#include "QoMessage.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdarg.h>
#include <stdio.h>
#include <string>
#include <thread>
#include <vector>

namespace ThreadTest {

/// Long enough for any loaded machine, short enough to fail rather than hang.
constexpr std::chrono::seconds kPatience(20);

/// A counter that threads bump and a test awaits with a time limit.
class Counter {
public:
    void bump()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mValue;
        mChanged.notify_all();
    }
    int value()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValue;
    }
    /// True once the value has reached target, false when patience runs out.
    bool awaitAtLeast(int target, std::chrono::milliseconds limit = kPatience)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mValue >= target; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mValue = 0;
};

/// Polls a condition until it holds or patience runs out.
template <typename Condition> bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Records every warning (level and text) while it lives, from any thread.
class WarningCapture {
public:
    WarningCapture() : mPrevious(QoSetWarningHandler(&WarningCapture::record))
    {
        std::lock_guard<std::mutex> lock(sMutex());
        sTexts().clear();
        sLevels().clear();
    }
    ~WarningCapture() { QoSetWarningHandler(mPrevious); }
    std::vector<std::string> texts()
    {
        std::lock_guard<std::mutex> lock(sMutex());
        return sTexts();
    }
    std::vector<int> levels()
    {
        std::lock_guard<std::mutex> lock(sMutex());
        return sLevels();
    }

private:
    static void record(int level, const char* format, va_list arguments)
    {
        char text[512];
        vsnprintf(text, sizeof(text), format, arguments);
        std::lock_guard<std::mutex> lock(sMutex());
        sTexts().push_back(text);
        sLevels().push_back(level);
    }
    static std::mutex& sMutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& sTexts()
    {
        static std::vector<std::string> t;
        return t;
    }
    static std::vector<int>& sLevels()
    {
        static std::vector<int> l;
        return l;
    }
    QoHandler mPrevious;
};

} // namespace ThreadTest

#endif
