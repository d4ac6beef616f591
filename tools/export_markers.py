#!/usr/bin/env python3
"""Keeps the export markers of the public headers.

The library is built with hidden visibility. Each public header includes its layer's export
header and puts its declarations between the layer's <PREFIX>_API_BEGIN and <PREFIX>_API_END,
so that what it declares is exported. Headers that only include others (the umbrellas) and
the export headers themselves need no markers.

  tools/export_markers.py          adds the markers to every public header that lacks them
  tools/export_markers.py --check  lists the public headers that lack them; fails if any
  tools/export_markers.py --check DIR
                                   the same for the installed headers under DIR, with any
                                   layer's markers


Run from the top of the repository."""
import os
import re
import sys

# Public header folder, the include line of its export header, the marker prefix.
LAYERS = [
    ("QoGlobals/include", '"QoExport.h"', "QO"),
    ("QodZor/include", '"QodsExport.h"', "QODS"),
    ("Qod/include", '"QodExport.h"', "QOD"),
    ("QodBcl/include", '"QodcExport.h"', "QODC"),
    ("Qoc/include", '"QocExport.h"', "QOC"),
    ("bk/include", '"Bk/BkExport.h"', "BK"),
    ("versionning_bkcore/include", '"Bk/BkExport.h"', "BK"),
]


# Internal headers that a public header includes, and so are installed with it.
INSTALLED_INTERNAL = [
    ("Qoc/src/math/lsReal.h", '"QocExport.h"', "QOC"),
    ("Qoc/src/math/lsVec3.h", '"QocExport.h"', "QOC"),
]


def public_headers():
    for entry in INSTALLED_INTERNAL:
        yield entry
    for folder, include, prefix in LAYERS:
        for root, _, files in os.walk(folder):
            for f in sorted(files):
                if f.endswith((".h", ".hpp")) and not f.endswith("Export.h"):
                    yield os.path.join(root, f), include, prefix


def declares_something(text):
    """False for a header of comments and preprocessor lines only (an umbrella)."""
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    for line in text.splitlines():
        line = line.split("//", 1)[0].strip()
        if line and not line.startswith("#"):
            return True
    return False


def has_markers(text, prefix):
    return (re.search(r"^%s_API_BEGIN\s*$" % prefix, text, re.M) is not None and
            re.search(r"^%s_API_END\s*$" % prefix, text, re.M) is not None)


def add_markers(path, text, include, prefix):
    """Opens the markers after the include guard and closes them before its #endif."""
    lines = text.split("\n")
    if not (lines[0].startswith("#ifndef") and lines[1].startswith("#define")):
        return False
    end = max(i for i, l in enumerate(lines) if l.startswith("#endif"))
    lines[end:end] = ["%s_API_END" % prefix, ""]
    opening = ["", "#include %s" % include, "%s_API_BEGIN" % prefix]
    if len(lines) > 2 and lines[2].strip():
        opening.append("")
    lines[2:2] = opening
    with open(path, "w") as out:
        out.write("\n".join(lines))
    return True


def installed_headers(folder):
    for root, _, files in os.walk(folder):
        for f in sorted(files):
            if f.endswith((".h", ".hpp")) and not f.endswith("Export.h"):
                yield os.path.join(root, f), None, "[A-Z]+"


def main():
    args = sys.argv[1:]
    check = "--check" in args
    folders = [a for a in args if a != "--check"]
    headers = installed_headers(folders[0]) if folders else public_headers()
    missing = []
    for path, include, prefix in headers:
        with open(path) as f:
            text = f.read()
        if not declares_something(text) or has_markers(text, prefix):
            continue
        if check or not add_markers(path, text, include, prefix):
            missing.append(path)
    for m in missing:
        print("export markers missing: " + m)
    if missing and check:
        print("Run tools/export_markers.py to add them.")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
