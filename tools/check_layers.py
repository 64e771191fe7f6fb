#!/usr/bin/env python3
"""Fails when an #include runs against the project's layering.

- platform/ includes nothing of ours outside platform/;
- fekit/ never includes the visualization library, the application or Qt;
- pyxantapi/ never includes Qt outside pyxantapi/qt, and each layer of it includes only
  its own headers and those of the layers cmake/PxLayers.cmake lets it use;
- nothing outside app/ includes app/; app/ may use everything of the library and Qt,
  pyxantapi/qt the library and Qt (its layer row in cmake/PxLayers.cmake), and no other
  layer uses it;
- inside app/, each layer (app/vtu, app/readers, app/core, app/gui, and app/main.cpp as
  the layer `main`) includes only its own headers and those of the layers
  cmake/PxAppLayers.cmake lets it use: the readers are linked by tools without the
  application, and the document core includes nothing of the window;
- app/core draws no widgets: none of its files reaches a header of Qt Widgets, Qt Print
  Support or the plot widget library, neither directly nor through a header of ours (the
  window layer draws the views and plots the core holds);
- pyxantapi/ reaches the operating system through platform/ only: no POSIX headers and
  no fopen of its own;
- the output-database test adapter (tests/fekit/odb) serves tests and benchmarks only:
  neither fekit/ nor app/ includes it, so the program never links a database of the
  tests' making.
- the adapter plugin of the output-database library (fekit/vdm/odbapi/vendor) is the only
  code that reaches the library's headers: no file outside it includes a header of it.

Usage: check_layers.py [ROOT]. Prints one line per offence and exits 1 when there is any.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_EXT = (".h", ".hpp", ".c", ".cpp")
POSIX_HEADERS = re.compile(r"^(unistd\.h|fcntl\.h|dirent\.h|pwd\.h|sys/.*|dlfcn\.h)$")
QT_HEADER = re.compile(r"^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|qwt.*)$")
FOPEN = re.compile(r"\b(std::)?fopen\s*\(")
# Qt's widget modules and the plot widget library. The names are read from the installed Qt
# headers; the common ones are listed too, so that the check holds without them.
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport")
WIDGET_PATH = re.compile(r"^(QtWidgets|QtPrintSupport)/|^qwt[_.a-z0-9]*$")
KNOWN_WIDGET_HEADERS = {
    "QAction", "QApplication", "QDialog", "QDockWidget", "QFileDialog", "QFrame", "QLabel",
    "QMainWindow", "QMenu", "QMessageBox", "QPrintDialog", "QPrinter", "QProxyStyle",
    "QPushButton", "QStyle", "QToolTip", "QWidget", "qwidget.h", "qapplication.h",
}
QT_INCLUDE_DIRS = ("/usr/include/x86_64-linux-gnu/qt5", "/usr/include/aarch64-linux-gnu/qt5",
                   "/usr/include/qt5", "/usr/local/include/qt5")


def read_layers(name="PxLayers.cmake", function=r"px_add_(?:qt_)?layer"):
    """Layer -> set of layers it may use, from the one table in cmake/<name>."""
    table = {}
    with open(os.path.join(ROOT, "cmake", name), encoding="utf-8") as f:
        for m in re.finditer(r"^" + function + r"\(([^)]*)\)", f.read(), re.M):
            words = m.group(1).split()
            table[words[0]] = set(words[1:]) | {words[0]}
    return table


def sources(top, extensions=SOURCE_EXT):
    for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        for name in sorted(filenames):
            if name.endswith(extensions):
                yield os.path.join(dirpath, name)


def widget_header_names():
    names = set(KNOWN_WIDGET_HEADERS)
    for top in QT_INCLUDE_DIRS:
        for module in WIDGET_MODULES:
            folder = os.path.join(top, module)
            if os.path.isdir(folder):
                names.update(os.listdir(folder))
    return names


class WidgetReach:
    """Whether an include reaches a widget header: directly, or through headers of ours
    (found by name, as the include path finds them)."""

    def __init__(self, ours):
        self.ours = ours  # header name -> path
        self.widgets = widget_header_names()
        self.memo = {}

    def is_widget(self, inc):
        name = os.path.basename(inc)
        return bool(WIDGET_PATH.search(inc)) or (name in self.widgets and name not in self.ours)

    def chain(self, inc):
        """The headers from `inc` to a widget header, or None when it reaches none."""
        if self.is_widget(inc):
            return [inc]
        name = os.path.basename(inc)
        if name not in self.ours:
            return None
        if name in self.memo:
            return self.memo[name]
        self.memo[name] = None  # an include cycle reaches nothing new
        with open(self.ours[name], encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            found = self.chain(m.group(2))
            if found:
                self.memo[name] = [name] + found
                break
        return self.memo[name]


def rel(path):
    return os.path.relpath(path, ROOT).replace(os.sep, "/")


def main():
    layers = read_layers()
    # Which layer owns each header name of the library (headers are included by name).
    owner = {}
    for layer in layers:
        for path in sources(os.path.join("pyxantapi", layer)):
            owner.setdefault(os.path.basename(path), layer)

    # Which application layer owns each header name (app/main.cpp is the layer `main`).
    app_layers = read_layers("PxAppLayers.cmake", r"px_add_app_layer")
    app_owner = {}
    # A Designer form's generated header (ui_<Form>.h, made in the build folder) belongs to
    # the layer that holds the form.
    for part in app_layers:
        for path in sources(os.path.join("app", part), SOURCE_EXT + (".ui",)):
            name = os.path.basename(path)
            if name.endswith(".ui"):
                name = "ui_" + name[:-3] + ".h"
            app_owner.setdefault(name, part)

    ours = {}
    for top in ("pyxantapi", "app"):
        for path in sources(top, (".h", ".hpp")):
            ours.setdefault(os.path.basename(path), path)
    widgets = WidgetReach(ours)
    # Headers of the output-database test adapter, found by name as the include path finds them.
    test_adapter = {os.path.basename(p) for p in sources(os.path.join("tests", "fekit", "odb"), (".h", ".hpp"))}
    vendor_dir = os.path.join("fekit", "vdm", "odbapi", "vendor")
    vendor = {os.path.basename(p) for p in sources(vendor_dir, (".h", ".hpp"))}

    offences = []
    tops = ["platform", "fekit", "pyxantapi", "app", "dsy", "tests", "tools", "benchmarks"]
    for top in tops:
        for path in sources(top):
            r = rel(path)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            parts = r.split("/")
            layer = parts[1] if top == "pyxantapi" and len(parts) > 2 else None
            for m in INCLUDE.finditer(text):
                kind, inc = m.group(1), m.group(2)
                line = text.count("\n", 0, m.start()) + 1
                where = f"{r}:{line}: #include {kind}{inc}{'>' if kind == '<' else kind}"
                first = inc.split("/")[0]
                if top == "platform" and kind == '"' and first in ("pyxantapi", "fekit", "app", "dsy"):
                    offences.append(f"{where}: platform includes nothing of ours")
                if top == "fekit" and (first in ("pyxantapi", "app") or (kind == "<" and QT_HEADER.match(inc))
                                       or os.path.basename(inc) in owner):
                    offences.append(f"{where}: the FE kit stands alone")
                if top == "pyxantapi" and layer != "qt" and kind == "<" and QT_HEADER.match(inc):
                    offences.append(f"{where}: Qt only in pyxantapi/qt")
                if top in ("fekit", "app") and ("fekit/odb/" in inc or os.path.basename(inc) in test_adapter):
                    offences.append(f"{where}: the output-database test adapter serves tests only")
                if not r.startswith(vendor_dir.replace(os.sep, "/") + "/") and (
                        "odbapi/vendor/" in inc or os.path.basename(inc) in vendor):
                    offences.append(f"{where}: only the adapter plugin reaches the database library")
                if top != "app" and first == "app":
                    offences.append(f"{where}: nothing includes the application")
                app_part = None
                if top == "app":
                    app_part = parts[1] if len(parts) > 2 else "main"
                # Either include form finds the header through the include path.
                if app_part in app_layers:
                    target = app_owner.get(os.path.basename(inc))
                    if target and target not in app_layers[app_part]:
                        offences.append(f"{where}: app/{app_part} may not use app/{target}")
                if app_part == "core":
                    reach = widgets.chain(inc)
                    if reach:
                        how = "" if len(reach) == 1 else " (" + " -> ".join(reach) + ")"
                        offences.append(f"{where}: app/core draws no widgets{how}")
                if top == "pyxantapi" and kind == "<" and POSIX_HEADERS.match(inc):
                    offences.append(f"{where}: the operating system is reached through platform/")
                if top == "pyxantapi" and layer in layers and kind == '"':
                    target = owner.get(os.path.basename(inc))
                    if first == "pyxantapi" and len(inc.split("/")) > 2:
                        target = inc.split("/")[1]
                    if target and target not in layers[layer]:
                        offences.append(f"{where}: layer '{layer}' may not use layer '{target}'")
            if top == "pyxantapi":
                for m in FOPEN.finditer(text):
                    line = text.count("\n", 0, m.start()) + 1
                    offences.append(f"{r}:{line}: fopen: files are opened through platform/")
    for o in offences:
        print(o)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
