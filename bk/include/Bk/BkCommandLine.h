#ifndef BK_COMMAND_LINE_H
#define BK_COMMAND_LINE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkStdString.h"

namespace Bk {

/// A program's argument list, searched by option name. Typed values are read
/// from the argument after an option, and recognised options can be removed
/// ("eaten") with their values so that what remains can go to other parsers.
/// The program name (argument 0) is searched like any other argument. The
/// caller's strings are borrowed, not copied. Numbers are read by the standard C
/// conversions; a zero counts as a value only when it is written exactly "0".
/// Problems with values are reported as info messages and give the defaults.
class BkCommandLine {
public:
    BkCommandLine(int argc, char** argv);
    BkCommandLine(const int argc, const char** argv);

    /// The index of the first current argument equal to arg, or -1.
    int getPos(const char* arg) const;
    /// Removes the count arguments whose (distinct, current) indexes are listed;
    /// the others keep their order.
    void eatArg(const int* eat, int count);

    /// Whether arg is present; removed when eat is set. A null arg is a fatal error.
    bool checkFor(const char* arg, bool eat);
    /// checkFor on every name of the null-terminated list; whether any was present.
    bool checkForList(const char** arglist, bool eat);

    /// The integer after the option; 0 when absent or not a number.
    int getInt(const char* arg, bool eat);
    /// The real after the option; 0 when absent or not a number.
    BkReal getBkReal(const char* arg, bool eat);
    /// size reals after the option into out; size when all were read, else 0.
    int getBkRealArray(const char* arg, BkReal* out, int size, bool eat);
    /// The text after the option; empty when absent or when it starts with '-'.
    BkStdString getString(const char* arg, bool eat);

    /// Adds the line "option: <name> (<description>)" to the usage text.
    void addOption(const char* iName, const char* iDescription);
    /// Writes "usage: [options]" and the option lines to standard output.
    void printHelp() const;

    int getArgC() const { return mArgC; }
    /// Current argument i, or null outside the list.
    const char* getArgV(int i) const { return i >= 0 && i < mArgC ? mArgv[static_cast<size_t>(i)] : nullptr; }

private:
    void init(int argc, const char* const* argv);
    /// Removes `count` consecutive arguments from index first.
    void eatRange(int first, int count);
    /// Reads count values after arg into out; true when all are numbers. Removes
    /// the option (and with eat its values) and calls report as the caller's
    /// value rules say.
    template <class T, class Convert, class Report>
    bool readValues(const char* arg, int count, bool eat, T* out, Convert convert, Report report);

    int mArgC;
    BkStdOStringStream mOptions;
    BkArray<const char*> mArgv;
};

} // namespace Bk

BK_API_END

#endif
