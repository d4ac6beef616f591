#ifndef VERSION_RECORD_H
#define VERSION_RECORD_H

/// The version record.

#include "VersionProperties.h"

#endif
