#!/usr/bin/env python3
"""The compile-alone check over a small tree: a unity batch whose second file uses
std::vector that only the first one includes compiles as a batch, and the check must
name that file, and only it; after a header changes, the check must choose the files that
include it, directly or through another header, and no other. Usage:
check_compile_alone_test.py ROOT COMPILER. Exits 1 with one line per wrong answer."""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1])
COMPILER = sys.argv[2] if len(sys.argv) > 2 else "c++"
TOOL = os.path.join(ROOT, "tools", "check_compile_alone.py")

FILES = {
    "lib/Gives.cpp": "#include <vector>\nstd::vector<int> given;\n",
    # The planted fault: std::vector without its include.
    "lib/Needs.cpp": "std::vector<int> needed;\n",
    "lib/Fine.cpp": '#include "lib/Outer.h"\nint fine() { return kInner; }\n',
    "lib/Other.cpp": "int other() { return 2; }\n",
    "lib/Outer.h": '#pragma once\n#include "Inner.h"\n',
    "lib/Inner.h": "#pragma once\nconst int kInner = 1;\n",
}


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True)


def main():
    wrong = []
    with tempfile.TemporaryDirectory() as tmp:
        tree, build = os.path.join(tmp, "tree"), os.path.join(tmp, "tree", "build-x")
        for name, text in FILES.items():
            path = os.path.join(tree, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
        batch = os.path.join(build, "CMakeFiles", "lib.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(batch))
        with open(batch, "w", encoding="utf-8") as out:
            for name in ("lib/Gives.cpp", "lib/Needs.cpp", "lib/Fine.cpp", "lib/Other.cpp"):
                out.write(f'#include "{os.path.join(tree, name)}"\n')
        command = f"{COMPILER} -I{tree} -std=c++17 -o lib.o -c {batch}"
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump([{"directory": build, "command": command, "file": batch}], out)
        if run(command.split(), build).returncode != 0:
            wrong.append("the batch itself does not compile")
        result = run([sys.executable, TOOL, build, "--root", tree, "--all", "-j", "2"], tree)
        if result.returncode == 0:
            wrong.append("--all passed a file that misses an include")
        if "lib/Needs.cpp does not compile on its own" not in result.stdout:
            wrong.append("--all did not name lib/Needs.cpp: " + result.stdout)
        for good in ("Gives.cpp", "Fine.cpp", "Other.cpp"):
            if f"lib/{good} does not" in result.stdout:
                wrong.append(f"--all rejected lib/{good}")

        # A change to Inner.h reaches Fine.cpp through Outer.h; Other.cpp stays out.
        git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-c", "init.defaultBranch=main"]
        run(git + ["init", "-q"], tree)
        run(git + ["add", "lib"], tree)
        run(git + ["commit", "-q", "-m", "tree"], tree)
        with open(os.path.join(tree, "lib/Inner.h"), "a", encoding="utf-8") as out:
            out.write("const int kMore = 2;\n")
        listed = run([sys.executable, TOOL, build, "--root", tree, "--base", "HEAD", "--list"],
                     tree).stdout.split()
        if listed != ["lib/Fine.cpp"]:
            wrong.append(f"after a change to lib/Inner.h the check chose {listed}")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
