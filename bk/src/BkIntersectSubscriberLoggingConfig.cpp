// The contact logger's configuration reader: the two entries of a configuration's text,
// read with bounds, and the log file's name with the process counter in it. It opens
// nothing, so that it can be driven with any bytes.

#include "Bk/BkIntersectSubscriberLogging.h"
#include "Bk/BkMessage.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace Bk {

namespace {

const char kNameKey[] = "filename:";
const char kLevelKey[] = "detail_level:";
// The level's token is read into this much room; only its start decides.
const size_t kLevelRoom = 103;

struct Cursor {
    const char* at;
    const char* end;

    void skipBlanks()
    {
        while (at < end && isspace(static_cast<unsigned char>(*at)))
            ++at;
    }
    bool take(const char* word, size_t n)
    {
        if (static_cast<size_t>(end - at) < n || memcmp(at, word, n) != 0)
            return false;
        at += n;
        return true;
    }
    // The token up to the next blank; its length, which may exceed the room it is copied
    // into (room - 1 characters and a terminator).
    size_t token(char* out, size_t room)
    {
        size_t n = 0;
        while (at < end && !isspace(static_cast<unsigned char>(*at)) && *at != '\0') {
            if (n + 1 < room)
                out[n] = *at;
            ++n;
            ++at;
        }
        out[n + 1 < room ? n : room - 1] = '\0';
        return n;
    }
};

void readLevel(const char* token, BkIntersectSubscriberLogging::DetailsLevel* level)
{
    const char* digits = token + (token[0] == '-' || token[0] == '+' ? 1 : 0);
    if (isdigit(static_cast<unsigned char>(digits[0]))) {
        errno = 0;
        const long long v = strtoll(token, nullptr, 10);
        // A number outside a 32-bit level reads as terse.
        const bool fits = errno == 0 && v >= INT_MIN && v <= INT_MAX;
        *level = static_cast<BkIntersectSubscriberLogging::DetailsLevel>(fits ? static_cast<int32_t>(v) : 0);
    } else if (strncmp(token, "terse", 5) == 0) {
        *level = BkIntersectSubscriberLogging::kTerse;
    } else if (strncmp(token, "verbose", 7) == 0) {
        *level = BkIntersectSubscriberLogging::kVerbose;
    }
}

} // namespace

bool BkIntersectSubscriberLogging::readConfiguration(const char* text, size_t length, const char* configPath,
                                                     uint32_t counter, char* outName, size_t room,
                                                     DetailsLevel* ioLevel)
{
    const char* path = configPath ? configPath : " ";
    Cursor c = {text, text + length};
    char name[kMaxNameLength + 2];
    size_t n = 0;
    if (c.take(kNameKey, sizeof kNameKey - 1)) {
        c.skipBlanks();
        n = c.token(name, sizeof name);
    }
    if (n == 0) {
        BkWarning(0, "The first entry in the config file *(%s) must be \"filename: myLoggingFileName\"", path);
        return false;
    }
    if (n > kMaxNameLength || room < kLogNameRoom) {
        BkWarning(0, "BkIntersectSubscriberLogging: the log file name in config file %s is too long.\n", path);
        return false;
    }
    // The counter goes before the last '.' of the file-name part, or at the end.
    const char* slash = strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    const char* dot = strrchr(base, '.');
    const size_t head = dot ? static_cast<size_t>(dot - name) : n;
    snprintf(outName, room, "%.*s%u%s", static_cast<int>(head), name, counter, name + head);

    c.skipBlanks();
    if (c.take(kLevelKey, sizeof kLevelKey - 1)) {
        c.skipBlanks();
        char level[kLevelRoom];
        if (c.token(level, sizeof level) > 0)
            readLevel(level, ioLevel);
    }
    return true;
}

} // namespace Bk
