/*
 * Swaps the three global message handlers for static functions that format each message and append
 * it, with its level, to a list of the live capture. Those functions receive no object, so they
 * find it through sActive, which allows one capture at a time.
 */
#ifndef BK_TEST_MESSAGE_CAPTURE_H
#define BK_TEST_MESSAGE_CAPTURE_H

// Records the fatal errors, warnings and infos issued while it lives, instead of ending
// the process or printing them, and restores the previous handlers afterwards.

#include "Bk/BkMessage.h"

#include <stdio.h>

#include <string>
#include <vector>

struct BkMessageCapture {
    struct Message {
        int level;
        std::string text;
    };

    BkMessageCapture()
    {
        // Set before the handlers are installed, since they dereference it on the first message;
        // the destructor clears it only after putting the old handlers back.
        sActive = this;
        mFatal = QoSetFatalErrorHandler(&recordFatal);
        mWarning = QoSetWarningHandler(&recordWarning);
        mInfo = QoSetInfoHandler(&recordInfo);
    }
    ~BkMessageCapture()
    {
        QoSetFatalErrorHandler(mFatal);
        QoSetWarningHandler(mWarning);
        QoSetInfoHandler(mInfo);
        sActive = nullptr;
    }

    std::vector<Message> fatals;
    std::vector<Message> warnings;
    std::vector<Message> infos;

private:
    static std::string format(const char* format, va_list arguments)
    {
        // Longer messages are cut to 8191 characters plus the terminator.
        char buffer[8192];
        vsnprintf(buffer, sizeof buffer, format, arguments);
        return buffer;
    }
    static void recordFatal(int level, const char* f, va_list arguments)
    {
        sActive->fatals.push_back({level, format(f, arguments)});
    }
    static void recordWarning(int level, const char* f, va_list arguments)
    {
        sActive->warnings.push_back({level, format(f, arguments)});
    }

    static void recordInfo(int level, const char* f, va_list arguments)
    {
        sActive->infos.push_back({level, format(f, arguments)});
    }

    static inline BkMessageCapture* sActive = nullptr;
    QoHandler mFatal;
    QoHandler mWarning;
    QoHandler mInfo;
};

#endif
