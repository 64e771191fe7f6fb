#!/usr/bin/env python3
"""The build-cost report over a small build folder: a Ninja log and manifest written here,
with a step of several outputs, a unit built twice and a unit the manifest no longer has.
Usage: build_cost_test.py ROOT (the source tree whose tool is run). Exits 1 with one line
per wrong figure."""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))

MANIFEST = """\
build CMakeFiles/fekit.dir/Unity/unity_0_cxx.cxx.o: CXX_COMPILER__fekit_Checked x
build CMakeFiles/fekit_tests.dir/Unity/unity_0_cxx.cxx.o: CXX_COMPILER__fekit_tests_Checked x
build app_gui_autogen/timestamp app_gui_autogen/mocs_compilation.cpp ${cmake_ninja_workdir}app_gui_autogen/timestamp ${cmake_ninja_workdir}app_gui_autogen/mocs_compilation.cpp: CUSTOM_COMMAND x
build libfekit.a: CXX_STATIC_LIBRARY_LINKER__fekit_Checked x
"""


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="pxbuildcost.") as build:
        work = build + os.sep
        with open(os.path.join(build, "build.ninja"), "w") as manifest:
            manifest.write(MANIFEST)
        lines = [
            # The library unit, built once and again: the later line counts (3 s).
            (0, 9000, "CMakeFiles/fekit.dir/Unity/unity_0_cxx.cxx.o", "aa"),
            (0, 4000, "CMakeFiles/fekit_tests.dir/Unity/unity_0_cxx.cxx.o", "bb"),
            # Qt's generator: one step of 2 s with four outputs.
            (4000, 6000, "app_gui_autogen/timestamp", "cc"),
            (4000, 6000, "app_gui_autogen/mocs_compilation.cpp", "cc"),
            (4000, 6000, work + "app_gui_autogen/timestamp", "cc"),
            (4000, 6000, work + "app_gui_autogen/mocs_compilation.cpp", "cc"),
            (9000, 9500, "libfekit.a", "dd"),
            (10000, 13000, "CMakeFiles/fekit.dir/Unity/unity_0_cxx.cxx.o", "ee"),
            # A batch the build no longer makes.
            (0, 50000, "CMakeFiles/fekit.dir/Unity/unity_9_cxx.cxx.o", "ff"),
        ]
        with open(os.path.join(build, ".ninja_log"), "w") as log:
            log.write("# ninja log v5\n")
            for start, end, output, command in lines:
                log.write(f"{start}\t{end}\t0\t{output}\t{command}\n")
        run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "build_cost.py"), build],
                             capture_output=True, text=True)
    if run.returncode != 0:
        print(f"build_cost.py failed ({run.returncode}): {run.stderr.strip()}")
        return 1
    figures = dict(re.findall(r"^(\w+)\s+([\d.]+)", run.stdout, re.M))
    expected = {"library": "3.0", "test": "4.0", "link": "0.5", "other": "2.0", "total": "9.5"}
    for kind, seconds in expected.items():
        if figures.get(kind) != seconds:
            failures.append(f"{kind}: {figures.get(kind)} core-seconds, expected {seconds}")
    for line in failures:
        print(line)
    if failures:
        print(run.stdout)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
