#ifndef BK_ID_H
#define BK_ID_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkStdString.h"

#include <string>

namespace Bk {

/// A name with its CRC-32 as a number that is cheap to compare. Two ids are equal
/// when their numbers are equal, whatever their names. A process-wide registry,
/// kept sorted by number and made on first use, tells whether an id is known and
/// what its name is. The registry takes no lock: register ids on the host's thread.
class BkID {
public:
    /// Empty name, number -1.
    BkID() : m_idNumber(-1) {}
    /// Name "Unknown", number n.
    explicit BkID(int n);
    BkID(const std::string& s) { reset(s.c_str()); }
    BkID(const char* s) { reset(s); }

    /// Takes the name s (a null name counts as empty) and recomputes the number.
    void reset(const char* s);
    /// The number: the CRC-32 of the name's bytes, or -1 for an empty name.
    void init();

    /// The name and its number.
    const char* getString() const { return m_idString.c_str(); }
    int getNumber() const { return m_idNumber; }

    bool operator==(const BkID& other) const { return m_idNumber == other.m_idNumber; }
    bool operator!=(const BkID& other) const { return m_idNumber != other.m_idNumber; }
    bool operator<(const BkID& other) const { return m_idNumber < other.m_idNumber; }

    /// Adds a copy to the registry and returns true; an id already registered
    /// draws a warning and gives false.
    static bool registerID(const BkID& id);
    /// Removes the registered id equal to it, if any.
    static void unregisterID(const BkID& id);
    static bool isRegistered(const BkID& id);
    /// The name of the registered id of that number, or "Unknown ID".
    static const char* getIDName(int number);
    /// The registry, in ascending order of number.
    static const BkArray<BkID>& getRegisteredIDArray();

    /// The default id: empty name, number -1.
    static const BkID INVALID;

private:
    BkStdString m_idString;
    int m_idNumber;
};

} // namespace Bk

BK_API_END

#endif
