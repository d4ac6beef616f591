/*
 * Looks up options and their values in a list of argument pointers, and on request removes
 * ("eats") what it has read so that later lookups see only the rest. Removal shifts the following
 * pointers down and lowers mArgC but does not shrink mArgv, so loops must be bounded by mArgC. The
 * numeric getters share readValues(), while getString() applies its own rules.
 */
#include "Bk/BkCommandLine.h"

#include "Bk/BkMessage.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace Bk {

namespace {

int toInt(const char* text)
{
    const long value = strtol(text, nullptr, 10);
    // Out-of-range values saturate instead of wrapping.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

BkReal toReal(const char* text) { return strtod(text, nullptr); }

// A zero from the conversions means "no number" unless the text is exactly "0".
template <class T> bool isValidValue(T value, const char* text) { return value != 0 || strcmp(text, "0") == 0; }

} // namespace

BkCommandLine::BkCommandLine(int argc, char** argv) { init(argc, argv); }

BkCommandLine::BkCommandLine(const int argc, const char** argv) { init(argc, argv); }

void BkCommandLine::init(int argc, const char* const* argv)
{
    // A null argv or a non-positive argc gives an empty list. Only the pointers are stored, so the
    // strings must outlive this object.
    mArgC = argv && argc > 0 ? argc : 0;
    mArgv.reserve(static_cast<size_t>(mArgC));
    for (int i = 0; i < mArgC; ++i) {
        mArgv.push_back(argv[i]);
    }
}

int BkCommandLine::getPos(const char* arg) const
{
    if (!arg) {
        return -1;
    }
    for (int i = 0; i < mArgC; ++i) {
        const char* current = mArgv[static_cast<size_t>(i)];
        if (current && strcmp(current, arg) == 0) {
            return i;
        }
    }
    return -1;
}

// The indices refer to the list as it is before the call, in any order; duplicates and values out
// of range have no effect. With a b c d, the indices 1, 1, 9 leave a c d.
void BkCommandLine::eatArg(const int* eat, int count)
{
    if (!eat || count <= 0) {
        return;
    }
    // Compact in one pass: an argument stays unless its index is listed.
    int kept = 0;
    int removed = 0;
    for (int i = 0; i < mArgC; ++i) {
        bool listed = false;
        for (int k = 0; k < count && !listed; ++k) {
            listed = eat[k] == i;
        }
        if (listed) {
            ++removed;
        } else {
            mArgv[static_cast<size_t>(kept++)] = mArgv[static_cast<size_t>(i)];
        }
    }
    mArgC -= removed;
}

// Callers must keep first + count within mArgC. With mArgC = 5, eatRange(1, 2) moves entry 3 to 1
// and 4 to 2 and leaves mArgC = 3.
void BkCommandLine::eatRange(int first, int count)
{
    for (int i = first; i + count < mArgC; ++i) {
        mArgv[static_cast<size_t>(i)] = mArgv[static_cast<size_t>(i + count)];
    }
    mArgC -= count;
}

bool BkCommandLine::checkFor(const char* arg, bool eat)
{
    if (!arg) {
        BkFatalError(0, "BkCommandLine::checkFor: You must pass in a valid char*\n");
        return false;
    }
    const int p = getPos(arg);
    if (p < 0) {
        return false;
    }
    // Only the first match goes; a repeated option stays for the next call.
    if (eat) {
        eatRange(p, 1);
    }
    return true;
}

bool BkCommandLine::checkForList(const char** arglist, bool eat)
{
    if (!arglist) {
        BkFatalError(0, "BkCommandLine::checkForList: You must pass in a valid char*[]\n");
        return false;
    }
    bool any = false;
    for (const char** name = arglist; *name; ++name) {
        // Every name is checked (and eaten), also after a hit.
        if (checkFor(*name, eat)) {
            any = true;
        }
    }
    return any;
}

template <class T, class Convert, class Report>
bool BkCommandLine::readValues(const char* arg, int count, bool eat, T* out, Convert convert, Report report)
{
    const int p = getPos(arg);
    if (p < 0 || count < 0) {
        return false;
    }
    // Fewer than count arguments follow: with mArgC = 4 and count = 2, p = 2 fails while p = 1
    // reads entries 2 and 3. This removal happens even if eat is false.
    if (p >= mArgC - count) {
        // The option without its values is useless to any later parser.
        eatRange(p, 1);
        report();
        return false;
    }
    bool valid = true;
    for (int k = 0; k < count; ++k) {
        const char* text = mArgv[static_cast<size_t>(p + 1 + k)];
        // Conversion goes on after a bad value, so out is filled even when the result is false.
        out[k] = convert(text);
        if (valid) {
            valid = isValidValue(out[k], text);
        }
    }
    if (valid) {
        if (eat) {
            eatRange(p, count + 1);
        }
        return true;
    }
    // The words after the option stay, since they may be options themselves: in "-n -v", -v
    // converts to 0 and is not taken as a number.
    if (eat) {
        eatRange(p, 1);
    }
    report();
    return false;
}

int BkCommandLine::getInt(const char* arg, bool eat)
{
    int value = 0;
    const bool read = readValues(arg, 1, eat, &value, toInt, [arg] {
        BkInfo(0, "Numerical parameter that should follow %s is missing! Defaulting to 0.\n", arg);
    });
    return read ? value : 0;
}

BkReal BkCommandLine::getBkReal(const char* arg, bool eat)
{
    BkReal value = 0.0;
    const bool read = readValues(arg, 1, eat, &value, toReal, [arg] {
        BkInfo(0, "Floating point parameter that should follow %s is missing! Defaulting to 0.\n", arg);
    });
    return read ? value : 0.0;
}

// Returns size or 0, never a partial count, although out may have been written by then.
int BkCommandLine::getBkRealArray(const char* arg, BkReal* out, int size, bool eat)
{
    if (!out) {
        return 0;
    }
    const bool read = readValues(arg, size, eat, out, toReal, [arg, size] {
        BkInfo(0, "Floating point %d-vector that should follow %s is missing or incomplete!\n", size, arg);
    });
    return read ? size : 0;
}

BkStdString BkCommandLine::getString(const char* arg, bool eat)
{
    const int p = getPos(arg);
    if (p < 0) {
        return BkStdString();
    }
    const bool hasNext = p + 1 < mArgC;
    const char* next = hasNext ? mArgv[static_cast<size_t>(p + 1)] : nullptr;
    // A leading '-' marks the next word as another option, so that word stays in the list.
    if (!hasNext || !next || next[0] == '-') {
        if (!hasNext || eat) {
            eatRange(p, 1);
        }
        BkInfo(0, "String parameter that should follow %s is missing! Returning null pointer.\n", arg);
        BkInfo(0, "String parameters aren't allowed to start with `-'.\n");
        return BkStdString();
    }
    BkStdString value(next);
    if (eat) {
        eatRange(p, 2);
    }
    return value;
}

void BkCommandLine::addOption(const char* iName, const char* iDescription)
{
    mOptions << "option: " << (iName ? iName : "") << " (" << (iDescription ? iDescription : "") << ")" << '\n';
}

void BkCommandLine::printHelp() const
{
    // fputs prints the text as it is, so a % in a description is not read as a format.
    fputs("usage: [options]\n", stdout);
    fputs(mOptions.str().c_str(), stdout);
    fflush(stdout);
}

} // namespace Bk
