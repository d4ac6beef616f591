#include "util/QocuQhullOptions.h"

#include "QoMessage.h"

#include <ctype.h>
#include <string.h>

namespace {

// qhull reads a new option right after a numeric argument ("C-0TI file" runs "TI"), so an
// option can start inside a token as well as at its beginning. Everything that can end or
// belong to a number counts as such a boundary; this may refuse an odd but harmless string,
// never let a file option through.
bool endsArgument(char c) { return isdigit(static_cast<unsigned char>(c)) || strchr(".,:+-eE", c) != nullptr; }

bool refusedLetter(char c, const char* alsoRefused)
{
    return strchr("TFGO", c) != nullptr || (alsoRefused && strchr(alsoRefused, c) != nullptr);
}

// "Po" forces qhull's output even from its error exit, and a hull run has no output stream:
// printing to it is a second error, from which qhull can only end the process. qhull reads
// every letter after a 'P' up to the next blank as another print option ("PGo" is "PG Po"),
// so an 'o' anywhere in the rest of the token counts.
bool forcesOutput(const char* c, const char* end)
{
    return c[0] == 'P' && memchr(c + 1, 'o', static_cast<size_t>(end - (c + 1))) != nullptr;
}

} // namespace

QoBool QocuQhullOptionsAccepted(const char* caller, const char* options, const char* alsoRefused)
{
    if (!options) {
        return 1;
    }
    const char* s = options;
    while (*s) {
        while (*s && isspace(static_cast<unsigned char>(*s))) {
            ++s;
        }
        const char* token = s;
        while (*s && !isspace(static_cast<unsigned char>(*s))) {
            ++s;
        }
        // The command word "qhull" may be glued to the first option.
        const char* first = strncmp(token, "qhull", 5) == 0 ? token + 5 : token;
        for (const char* c = first; c < s; ++c) {
            const bool optionStart = c == first || endsArgument(c[-1]);
            if (optionStart && *c != '\0' && (refusedLetter(*c, alsoRefused) || forcesOutput(c, s))) {
                QoWarning(0, "%s: qhull option '%.*s' refused: only qhull's geometric options are accepted.\n", caller,
                          static_cast<int>(s - token), token);
                return 0;
            }
        }
    }
    return 1;
}
