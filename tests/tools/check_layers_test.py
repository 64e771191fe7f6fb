#!/usr/bin/env python3
"""The layering check over a small tree of application files: each case writes one source
file with one include into a copy of the project's layer tables and says whether the check
must reject it. Usage: check_layers_test.py ROOT (the source tree whose tables and tool are
used). Exits 1 with one line per wrong answer."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))

# Headers of the small tree, one per application layer, a form of the window and three of
# the library's Qt layer.
HEADERS = {
    "app/vtu/KxVtuGrid.h": "",
    "app/readers/MqReaderBase.h": "",
    "app/core/MqView.h": "",
    "app/gui/MqMainWindow.h": "",
    "app/gui/forms/MqAboutBox_base.ui": "<ui/>\n",
    # The library's Qt layer: a widget two includes away, and a picture class without one.
    "pyxantapi/qt/KxQChart.h": '#include "KxQFrameView.h"\n',
    "pyxantapi/qt/KxQFrameView.h": "#include <QFrame>\n",
    "pyxantapi/qt/KxQPicture.h": "#include <QImage>\n",
    # The output-database test adapter.
    "tests/fekit/odb/OdbTestAdapter.h": "",
    # The adapter plugin over the database library.
    "fekit/vdm/odbapi/vendor/OdbVendorSdk.h": "",
}

# (file, include line, the offence the check must print, or None when it must pass)
CASES = [
    ("app/core/MqDoc.cpp", '#include "MqMainWindow.h"', "app/core may not use app/gui"),
    ("app/core/MqDoc.cpp", "#include <MqMainWindow.h>", "app/core may not use app/gui"),
    ("app/core/MqDoc.cpp", '#include "app/gui/MqMainWindow.h"', "app/core may not use app/gui"),
    ("app/core/MqDoc.h", '#  include "ui_MqAboutBox_base.h"', "app/core may not use app/gui"),
    ("app/readers/MqReaderX.cpp", '#include "MqView.h"', "app/readers may not use app/core"),
    ("app/vtu/KxVtuCell.cpp", '#include "MqReaderBase.h"', "app/vtu may not use app/readers"),
    ("app/main.cpp", '#include "MqMainWindow.h"', None),
    ("app/gui/MqPanel.cpp", '#include "MqView.h"', None),
    ("app/gui/MqPanel.cpp", '#include "ui_MqAboutBox_base.h"', None),
    ("app/core/MqDoc.cpp", '#include "MqReaderBase.h"', None),
    # The core draws no widgets, whichever way the widget header comes in.
    ("app/core/MqDoc.cpp", "#include <QWidget>", "app/core draws no widgets"),
    ("app/core/MqDoc.h", "#include <QtWidgets/QMenu>", "app/core draws no widgets"),
    ("app/core/MqDoc.cpp", "#include <qwt_plot.h>", "app/core draws no widgets"),
    ("app/core/MqDoc.cpp", '#include "KxQChart.h"',
     "app/core draws no widgets (KxQChart.h -> KxQFrameView.h -> QFrame)"),
    ("app/core/MqDoc.cpp", '#include "KxQPicture.h"', None),
    ("app/core/MqDoc.cpp", "#include <QImage>", None),
    ("app/gui/MqPanel.cpp", "#include <QWidget>", None),
    ("app/gui/MqPanel.cpp", '#include "KxQChart.h"', None),
    ("tests/app/MqDocTest.cpp", '#include "app/gui/MqMainWindow.h"', "nothing includes the application"),
    # The output-database test adapter stays with the tests, whichever way it is named.
    ("fekit/vdm/vdmodb.cpp", '#include "OdbTestAdapter.h"', "the output-database test adapter serves tests only"),
    ("fekit/vdm/vdmodb.cpp", '#include "tests/fekit/odb/OdbTestAdapter.h"',
     "the output-database test adapter serves tests only"),
    ("app/readers/MqABAODBReader.cpp", "#include <fekit/odb/OdbTestAdapter.h>",
     "the output-database test adapter serves tests only"),
    ("tests/fekit/odb/OdbBridgeTest.cpp", '#include "OdbTestAdapter.h"', None),
    # Only the adapter plugin reaches the database library's headers.
    ("fekit/vdm/vdmodb.cpp", '#include "vdm/odbapi/vendor/OdbVendorSdk.h"',
     "only the adapter plugin reaches the database library"),
    ("tests/fekit/odb/OdbConformanceTest.cpp", '#include "OdbVendorSdk.h"',
     "only the adapter plugin reaches the database library"),
    ("fekit/vdm/odbapi/vendor/OdbVendorProvider.cpp", '#include "OdbVendorSdk.h"', None),
]


def run_case(path, line):
    top = tempfile.mkdtemp(prefix="check_layers_")
    try:
        os.makedirs(os.path.join(top, "cmake"))
        for table in ("PxLayers.cmake", "PxAppLayers.cmake"):
            shutil.copy(os.path.join(ROOT, "cmake", table), os.path.join(top, "cmake", table))
        for name, text in list(HEADERS.items()) + [(path, line + "\n")]:
            full = os.path.join(top, name)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "check_layers.py"), top],
                              capture_output=True, text=True)
        return done.returncode, done.stdout
    finally:
        shutil.rmtree(top)


def main():
    wrong = []
    for path, line, offence in CASES:
        rc, out = run_case(path, line)
        if offence is None and (rc != 0 or out):
            wrong.append(f"{path}: {line}: rejected: {out.strip()}")
        elif offence is not None and (rc != 1 or f"{path}:1: " not in out or offence not in out):
            wrong.append(f"{path}: {line}: expected '{offence}', got rc {rc}: {out.strip()}")
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
