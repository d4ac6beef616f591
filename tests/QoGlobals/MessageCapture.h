#ifndef TESTS_MESSAGE_CAPTURE_H
#define TESTS_MESSAGE_CAPTURE_H

// Collects what the library shows through the warning and info show functions
// while a test runs, and restores the previous functions afterwards.

#include "QoMessage.h"

#include <string>
#include <vector>

class MessageCapture {
public:
    MessageCapture()
    {
        sCurrent = this;
        mWarning = QoSetWarningShow(&MessageCapture::record);
        mInfo = QoSetInfoShow(&MessageCapture::record);
    }
    ~MessageCapture()
    {
        QoSetWarningShow(mWarning);
        QoSetInfoShow(mInfo);
        sCurrent = nullptr;
    }
    /// Each show call as one entry: the prefix and the text arrive separately.
    const std::vector<std::string>& writes() const { return mWrites; }
    std::string text() const
    {
        std::string all;
        for (const std::string& w : mWrites)
            all += w;
        return all;
    }
    void clear() { mWrites.clear(); }

private:
    static void record(int, const char* text) { sCurrent->mWrites.emplace_back(text); }
    static inline MessageCapture* sCurrent = nullptr;
    QoShow mWarning;
    QoShow mInfo;
    std::vector<std::string> mWrites;
};

#endif
