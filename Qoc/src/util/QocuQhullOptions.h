#ifndef QOCU_QHULL_OPTIONS_H
#define QOCU_QHULL_OPTIONS_H

/// The check of qhull option strings that can come from outside the host's code (shape
/// options, asset files). qhull's option language also holds file options ("TI file" reopens
/// the process's standard input on a path, "TO file" its standard output) and output options
/// ("Po" makes qhull's error exit print its output to the stream a hull run does not have, and
/// the error that raises ends the process); only its geometric options may reach qhull.

#include "QoTypes.h"

/// Returns 1 when options (null counts as empty) may go to qhull: no token starts an option
/// of the T, F, G or O families, nor "Po", nor one whose letter is in alsoRefused (null for
/// none).
/// Otherwise warns at level 0 "<caller>: qhull option '<token>' refused: only qhull's geometric
/// options are accepted.\n" and returns 0.
QoBool QocuQhullOptionsAccepted(const char* caller, const char* options, const char* alsoRefused);

#endif
