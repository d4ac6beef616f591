#ifndef TESTS_HANG_GUARD_H
#define TESTS_HANG_GUARD_H

// Files that make a careless reader or writer hang: a FIFO that no one writes to or reads
// from. HangGuard ends the test program when a call it covers blocks for seconds, so that a
// hang shows as a failed test instead of a stalled suite.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 5) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

/// Makes a FIFO at path; true when it exists afterwards.
inline bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

/// Feeds a FIFO once from a thread: the text goes in as soon as a reader has it open (within
/// a second), then the FIFO is closed; a reader that closes first costs nothing.
class FifoFeeder {
public:
    FifoFeeder(const std::string& path, const std::string& text)
    {
        signal(SIGPIPE, SIG_IGN);
        mThread = std::thread([path, text] {
            for (int attempt = 0; attempt < 100; ++attempt) {
                const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    if (write(fd, text.data(), text.size()) < 0) {
                        // the reader left first
                    }
                    close(fd);
                    return;
                }
                usleep(10000);
            }
        });
    }
    ~FifoFeeder() { mThread.join(); }
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

private:
    std::thread mThread;
};

#endif
