#ifndef TESTS_MESSAGE_CAPTURE_H
#define TESTS_MESSAGE_CAPTURE_H

// Records the messages the library issues while it lives, and restores the previous handlers
// and show functions afterwards. Warnings and infos are recorded with their level and text,
// then handed to the previous handler, whose shows are recorded too instead of printed: each
// show call is one write (the default handlers' prefix and text arrive separately, and a
// message above its threshold shows nothing). Fatal errors are recorded instead of ending the
// process, so the call that raised one returns.

#include "QoMessage.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <vector>

class MessageCapture {
public:
    struct Message {
        int level;
        std::string text;
    };

    MessageCapture() : mOuter(sActive)
    {
        sActive = this;
        mFatal = QoSetFatalErrorHandler(&recordFatal);
        mWarning = QoSetWarningHandler(&recordWarning);
        mInfo = QoSetInfoHandler(&recordInfo);
        mWarningShow = QoSetWarningShow(&recordShow);
        mInfoShow = QoSetInfoShow(&recordShow);
    }
    ~MessageCapture()
    {
        QoSetFatalErrorHandler(mFatal);
        QoSetWarningHandler(mWarning);
        QoSetInfoHandler(mInfo);
        QoSetWarningShow(mWarningShow);
        QoSetInfoShow(mInfoShow);
        sActive = mOuter;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<Message> fatals;
    std::vector<Message> warnings;
    std::vector<Message> infos;

    /// Each show call of the warnings and infos, in order.
    const std::vector<std::string>& writes() const { return mWrites; }
    /// Everything shown, joined.
    std::string text() const
    {
        std::string all;
        for (const std::string& w : mWrites)
            all += w;
        return all;
    }
    /// Forgets what was recorded so far.
    void clear()
    {
        fatals.clear();
        warnings.clear();
        infos.clear();
        mWrites.clear();
    }

private:
    static std::string format(const char* f, va_list arguments)
    {
        char buffer[8192];
        vsnprintf(buffer, sizeof buffer, f, arguments);
        return buffer;
    }
    static void recordFatal(int level, const char* f, va_list arguments)
    {
        sActive->fatals.push_back({level, format(f, arguments)});
    }
    // The handler a capture hands a message on to: the first one below it that is no
    // capture's, so that a message reaches the library's own handler once and the captures
    // around this one record nothing.
    static QoHandler below(QoHandler MessageCapture::*handler, QoHandler capturing)
    {
        for (const MessageCapture* c = sActive; c; c = c->mOuter)
            if (c->*handler != capturing)
                return c->*handler;
        return nullptr;
    }
    // Records the message in the active capture's list, then hands it below.
    static void recordAndPass(std::vector<Message> MessageCapture::*list, QoHandler MessageCapture::*handler,
                              QoHandler self, int level, const char* f, va_list arguments)
    {
        va_list copy;
        va_copy(copy, arguments);
        (sActive->*list).push_back({level, format(f, copy)});
        va_end(copy);
        if (QoHandler next = below(handler, self))
            next(level, f, arguments);
    }
    static void recordWarning(int level, const char* f, va_list arguments)
    {
        recordAndPass(&MessageCapture::warnings, &MessageCapture::mWarning, &recordWarning, level, f, arguments);
    }
    static void recordInfo(int level, const char* f, va_list arguments)
    {
        recordAndPass(&MessageCapture::infos, &MessageCapture::mInfo, &recordInfo, level, f, arguments);
    }
    static void recordShow(int, const char* text) { sActive->mWrites.emplace_back(text); }

    static inline MessageCapture* sActive = nullptr;
    MessageCapture* mOuter;
    QoHandler mFatal;
    QoHandler mWarning;
    QoHandler mInfo;
    QoShow mWarningShow;
    QoShow mInfoShow;
    std::vector<std::string> mWrites;
};

#endif
