#!/usr/bin/env python3
"""Lists the symbols a shared library exports that no installed header declares.

  tools/exported_symbols.py LIBRARY INCLUDE_DIR

A symbol counts as declared when every name of its qualified name (namespaces, classes,
the function or variable itself; template arguments and parameters aside) is a word of
the headers under INCLUDE_DIR. Instantiations of the standard library's own templates are
left out, and so are the hooks the library defines for qhull to call, which must be
exported for the dynamic linker to prefer them over qhull's. Exits with status 1 when a
symbol is left."""
import os
import re
import subprocess
import sys

# Defined with C linkage for qhull, which calls them by name.
ALLOWED = {"qh_malloc", "qh_calloc", "qh_free", "qh_exit", "qh_fprintf", "qh_fprintf_rbox"}

# Demangler prefixes of compiler-made symbols; what follows is the entity they belong to.
SPECIAL = re.compile(r"^(typeinfo name for |typeinfo for |vtable for |VTT for |guard variable for |"
                     r"non-virtual thunk to |virtual thunk to |covariant return thunk to |"
                     r"TLS init function for |TLS wrapper function for |reference temporary #\d+ for |"
                     r"construction vtable for )")


def exported(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    names = [line.split()[-1] for line in out.splitlines() if len(line.split()) >= 3]
    demangled = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                               capture_output=True, text=True).stdout.splitlines()
    return list(zip(names, demangled))


def strip_nested(text, opening, closing):
    """Removes every balanced opening...closing group, innermost first."""
    pattern = re.compile(re.escape(opening) + "[^" + re.escape(opening + closing) + "]*" +
                         re.escape(closing))
    while True:
        shorter = pattern.sub("", text)
        if shorter == text:
            return text
        text = shorter


def entity_names(demangled):
    """The names a declaration of this symbol has to spell, or None for an anonymous one."""
    text = SPECIAL.sub("", demangled)
    if text.startswith("construction vtable for "):
        text = text.split("-in-", 1)[-1]
    if "(anonymous namespace)" in text or "{lambda" in text:
        return None
    text = re.sub(r"\[abi:[^\]]*\]", "", text)
    text = re.sub(r"operator\s*(\(\)|\[\]|(new|delete)(\[\])?\b|->\*?|<=>|(<<|>>)=?|&&|\|\||\+\+|--|"
                  r"[-+*/%^&|~!=<>]=?|,|\w[\w\s:*&]*?(?=\())", "operator", text)
    text = strip_nested(strip_nested(text, "(", ")"), "<", ">")
    text = re.sub(r"\b(const|volatile)\b|[&*]", " ", text).strip()
    # A function template's demangled name starts with its return type.
    text = text.split()[-1] if text else text
    names = []
    for part in text.split("::"):
        part = part.strip().lstrip("~")
        if part and part != "operator":
            names.append(part)
    return names


def main():
    library, include_dir = sys.argv[1], sys.argv[2]
    words = set()
    for root, _, files in os.walk(include_dir):
        for f in files:
            with open(os.path.join(root, f), errors="replace") as h:
                words.update(re.findall(r"[A-Za-z_]\w*", h.read()))
    undeclared = []
    for mangled, demangled in exported(library):
        if mangled in ALLOWED:
            continue
        names = entity_names(demangled)
        if names and names[0] in ("std", "__gnu_cxx", "__cxxabiv1"):
            continue
        if names is None or not names or any(n not in words for n in names):
            undeclared.append(demangled)
    for s in sorted(undeclared):
        print("exported but declared by no installed header: " + s)
    return 1 if undeclared else 0


if __name__ == "__main__":
    sys.exit(main())
