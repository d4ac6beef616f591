/*
 * Maps solver factory names to factories and to numeric ids. Registration assigns the id and
 * unregistration removes it, while getId and isIdValid translate and check ids without touching
 * the factories. An unknown name gives INVALID_ID and a warning.
 */
#include "Bk/BkConstraintSolverRegistry.h"

#include "Bk/BkConstraintSolverFactory.h"
#include "Bk/BkMessage.h"

#include <stdio.h>
#include <string.h>

namespace Bk {

namespace {

const char kStdName[] = "std_constraint_solver";
const char kItrName[] = "itr_constraint_solver";

} // namespace

BkConstraintSolverRegistry& BkConstraintSolverRegistry::instance()
{
    static BkConstraintSolverRegistry registry;
    return registry;
}

void BkConstraintSolverRegistry::registerFactory(BkConstraintSolverFactory* f)
{
    if (!f) {
        return;
    }
    const BkStdString& name = f->getName();
    for (BkConstraintSolverFactory* other : mFactories) {
        // Registering the same factory again is not a clash. A real clash only warns: the newcomer
        // is still added and the name's id is assigned anew below.
        if (other && other != f && other->getName() == name) {
            BkWarning(0,
                      "ConstraintSolverRegistry: Registering more than one factory with the name \"%s\" causes "
                      "undefined behavior.\n",
                      name.c_str());
            break;
        }
    }
    // The built-in ids are fixed by name, so the order of the static
    // initialisers that register them does not matter.
    if (name == kStdName) {
        mIds[name] = 0;
    } else if (name == kItrName) {
        mIds[name] = 1;
    } else {
        // Other names are numbered in order of registration, so their ids can differ between runs
        // that register in a different order.
        mIds[name] = mNextId++;
    }
    mFactories.insert(f);
}

void BkConstraintSolverRegistry::unregisterFactory(BkConstraintSolverFactory* f)
{
    if (!f) {
        return;
    }
    mFactories.erase(f);
    // A built-in name gets its old id back when registered again; another name gets a new one.
    mIds.erase(f->getName());
}

BkConstraintSolverFactory* BkConstraintSolverRegistry::getFactory(const char* name) const
{
    if (!name) {
        return nullptr;
    }
    for (BkConstraintSolverFactory* f : mFactories) {
        if (f && f->getName() == name) {
            return f;
        }
    }
    return nullptr;
}

unsigned int BkConstraintSolverRegistry::getId(const char* name) const
{
    // A null name is handled like one that was not found.
    IdMap::const_iterator it = name ? mIds.find(BkStdString(name)) : mIds.end();
    if (it != mIds.end()) {
        return it->second;
    }
    char text[512];
    // A long name is cut to fit the buffer. The text then goes out through "%s", so a percent sign
    // in the name is not read as a format.
    snprintf(text, sizeof text, "The name [%s] is not the name of a valid constraint solver.\n", name ? name : "");
    BkWarning(0, "%s", text);
    return INVALID_ID;
}

bool BkConstraintSolverRegistry::isIdValid(unsigned int id) const
{
    for (const IdMap::value_type& entry : mIds) {
        if (entry.second == id) {
            return true;
        }
    }
    return false;
}

} // namespace Bk
