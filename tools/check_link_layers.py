#!/usr/bin/env python3
"""Fails when an application layer's library needs a symbol that only a layer above it
defines: an include check cannot see a function declared by hand below the window and
defined in it, and such a reference ties the layers together at link time.

It also fails when a layer needs a symbol of a shared library it must do without (the
document core draws no widgets: no symbol of Qt Widgets or of the plot widget library),
which an include check cannot see through the headers of a library in between.

    check_link_layers.py ROOT LAYER=LIBRARY... [LAYER-without=SHARED_LIBRARY...]

ROOT is the source tree (for cmake/PxAppLayers.cmake); each LAYER=LIBRARY names the static
library built for an application layer, each LAYER-without=SHARED_LIBRARY a shared library
whose symbols that layer may not need. Prints one line per symbol and exits 1 when there
is any.
"""
import os
import re
import subprocess
import sys

STRONG = set("TDBR")  # defined in the object and not weak, so it can only come from there


def read_app_layers(root):
    table = {}
    with open(os.path.join(root, "cmake", "PxAppLayers.cmake"), encoding="utf-8") as f:
        for m in re.finditer(r"^px_add_app_layer\(([^)]*)\)", f.read(), re.M):
            words = m.group(1).split()
            table[words[0]] = set(words[1:]) | {words[0]}
    return table


def symbols(library):
    """(symbols it needs, symbols it defines strongly, symbols it defines at all)."""
    out = subprocess.run(["nm", "--format=posix", library], capture_output=True, text=True,
                         check=True).stdout
    needed, strong, defined = set(), set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or line.endswith(":"):
            continue  # an archive member's name
        name, kind = fields[0], fields[1]
        if kind == "U":
            needed.add(name)
        else:
            defined.add(name)
            if kind in STRONG:
                strong.add(name)
    return needed, strong, defined


def exported(shared):
    """The symbols a shared library defines, without their version suffix."""
    out = subprocess.run(["nm", "-D", "--defined-only", "--format=posix", shared],
                         capture_output=True, text=True, check=True).stdout
    return {line.split()[0].split("@")[0] for line in out.splitlines() if line.split()}


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    table = read_app_layers(argv[1])
    pairs = [arg.split("=", 1) for arg in argv[2:]]
    libraries = {layer: path for layer, path in pairs if not layer.endswith("-without")}
    without = [(layer[:-len("-without")], path) for layer, path in pairs if layer.endswith("-without")]
    found = {layer: symbols(path) for layer, path in libraries.items()}
    offences = []
    for layer, shared in without:
        if layer not in found:
            print(f"no library given for app/{layer}")
            return 2
        needed, _, defined = found[layer]
        name = os.path.basename(shared)
        for symbol in sorted((needed - defined) & exported(shared)):
            offences.append(f"app/{layer} needs {symbol}, which {name} defines")
    for layer, (needed, _, defined) in found.items():
        for other, (_, strong, _) in found.items():
            if other in table.get(layer, {layer}):
                continue
            for name in sorted((needed - defined) & strong):
                offences.append(f"app/{layer} needs {name}, which only app/{other} defines")
    if offences:
        # The readable name beside the exact one.
        plain = subprocess.run(["c++filt"], input="\n".join(offences), capture_output=True,
                               text=True).stdout.splitlines()
        offences = plain if len(plain) == len(offences) else offences
    for o in offences:
        print(o)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
