#!/usr/bin/env python3
"""Writes each layer's umbrella header from the public headers of that layer.

Run from the top of the repository after adding a public header."""
import os

LAYERS = [
    ("QoGlobals/include/Qo.h", "QO_H", "The base library.", "QoGlobals/include", "", []),
    ("QodZor/include/Qods.h", "QODS_H", "The constraint solver.", "QodZor/include", "", ["Qo.h"]),
    ("Qod/include/Qod.h", "QOD_H", "The dynamics library: bodies, world, constraint kinds and contacts.", "Qod/include", "", ["Qods.h"]),
    ("QodBcl/include/Qodc.h", "QODC_H", "The constraint-row builders.", "QodBcl/include", "", ["Qod.h"]),
    ("Qoc/include/Qoc.h", "QOC_H", "The collision layer.", "Qoc/include", "", ["Qo.h"]),
    ("bk/include/Bk/Bk.h", "BK_H", "The object layer.", "bk/include", None, []),
    ("versionning_bkcore/include/VersionRecord.h", "VERSION_RECORD_H", "The version record.",
     "versionning_bkcore/include", "", []),
]


def headers(folder, prefix):
    found = []
    for root, _, files in os.walk(folder):
        for f in sorted(files):
            if f.endswith(".h") and not f.endswith("Export.h"):
                rel = os.path.relpath(os.path.join(root, f), folder)
                found.append(rel if prefix is None else prefix + rel)
    return sorted(found)


for path, guard, doc, folder, prefix, first in LAYERS:
    own = os.path.relpath(path, folder)
    names = first + [h for h in headers(folder, prefix) if h != own]
    with open(path, "w") as out:
        out.write("#ifndef %s\n#define %s\n\n/// %s\n\n" % (guard, guard, doc))
        out.write("".join('#include "%s"\n' % n for n in names))
        out.write("\n#endif\n")
