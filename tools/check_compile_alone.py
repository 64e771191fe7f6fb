#!/usr/bin/env python3
"""Every source file compiles on its own, not only inside its unity batch.

    tools/check_compile_alone.py BUILD_DIR [--all | --base REF | FILE...] [-j N] [--list]

A unity batch compiles up to 16 files as one unit, so a file can lean on what an earlier
file of its batch included and still build. This check compiles each chosen source file
alone with the compile command of its batch (its target's flags, without the precompiled
header, which would supply the standard library and GoogleTest to every test file; only
its declaration of the tests' source folder stays) and -fsyntax-only, in parallel.

Chosen are the source files of the tree that changed since REF (committed or not, new
files included) and those that include a changed header, directly or through other
headers: the files a change can break. REF is --base, else $PX_COMPILE_ALONE_BASE, else
where HEAD left origin/main or main (the last commit on main itself). --all checks every
file the build compiles, as -DPX_UNITY_BUILD=OFF would, at the cost of a full compile;
FILE... checks the files named. --test-compiler PATH compiles the test programs' own sources
(those compiled with the tests' source-folder definition) with PATH, as a build configured
with PX_TEST_CXX does: the build's compile commands name the build's own compiler.
Exits 1 naming each file that fails, with its first errors.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SOURCE = (".cpp", ".c", ".cc", ".cxx")
HEADER = (".h", ".hpp", ".hxx", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def unity_members(path):
    """The absolute paths a CMake unity batch includes, in order."""
    with open(path, encoding="utf-8", errors="replace") as batch:
        return [m for m in INCLUDE.findall(batch.read()) if os.path.isabs(m)]


# What the tests' precompiled header declares of the project's own: the source folder,
# which test files name without an include of their own.
PCH_PRELUDE = "const char* PxTestSourceDir();\n"


def alone_command(args, source, prelude):
    """The batch's compiler arguments for source alone, checking syntax only; a batch
    compiled with a precompiled header gets the prelude file instead."""
    out, skip, pch = [], 0, False
    for i, arg in enumerate(args):
        if skip:
            skip -= 1
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ", "-include"):
            skip = 1
            pch = pch or arg == "-include"
            continue
        if arg == "-Xclang" and i + 1 < len(args) and args[i + 1] in ("-include-pch", "-include"):
            skip, pch = 3, True  # -Xclang -include-pch -Xclang FILE
            continue
        if arg in ("-c", "-MD", "-MMD", "-Winvalid-pch") or arg.endswith((".cxx", ".cpp", ".c")):
            continue
        out.append(arg)
    return out + (["-include", prelude] if pch else []) + ["-fsyntax-only", source]


# The definition every test program's sources are compiled with (px_test_flags).
TEST_SOURCE_DEFINITION = "-DPX_SOURCE_DIR=PxTestSourceDir()"


def tree_sources(build, root, prelude, test_compiler=None):
    """Every source file of the tree the build compiles, with its directory and command;
    with test_compiler, the test programs' sources are compiled by it."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as db:
        entries = json.load(db)
    found = {}
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        # The untimed benchmarks are compiled by the test compiler too: their commands
        # carry its own options (-Xclang) without the tests' definition.
        if test_compiler and (TEST_SOURCE_DEFINITION in args or "-Xclang" in args):
            args = [test_compiler] + args[1:]
        members = [entry["file"]]
        if "/Unity/unity_" in entry["file"]:
            members = unity_members(entry["file"])
        for member in members:
            member = os.path.normpath(member)
            inside = member.startswith(root + os.sep) and not member.startswith(build + os.sep)
            if inside and member.endswith(SOURCE) and member not in found:
                found[member] = (entry["directory"], alone_command(args, member, prelude))
    return found


def resolve(include, including, headers):
    """The tree header an include line names: beside the including file, else the one
    whose path ends with the include text."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), include))
    if beside in headers:
        return beside
    tail = os.sep + os.path.normpath(include)
    for header in headers.get(os.path.basename(include), ()):
        if header.endswith(tail):
            return header
    return None


def includers(root, changed_headers):
    """Every tree file that includes one of the headers, directly or through others."""
    files = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        files += [os.path.join(folder, n) for n in names if n.endswith(SOURCE + HEADER)]
    by_name = {}
    for path in files:
        if path.endswith(HEADER):
            by_name.setdefault(os.path.basename(path), []).append(path)
    headers = {p for p in files if p.endswith(HEADER)}
    lookup = dict(by_name)
    lookup.update({p: True for p in headers})
    users = {}
    for path in files:
        try:
            with open(path, encoding="utf-8", errors="replace") as text:
                names = INCLUDE.findall(text.read())
        except OSError:
            continue
        for name in names:
            header = resolve(name, path, lookup)
            if header:
                users.setdefault(header, set()).add(path)
    seen, todo = set(), list(changed_headers)
    while todo:
        for user in users.get(todo.pop(), ()):
            if user not in seen:
                seen.add(user)
                todo.append(user)
    return seen


def git(root, *args):
    proc = subprocess.run(["git", "-C", root] + list(args), capture_output=True, text=True)
    return proc.stdout.strip() if proc.returncode == 0 else None


def base_commit(root, wanted):
    if wanted:
        return git(root, "rev-parse", "--verify", wanted + "^{commit}")
    head = git(root, "rev-parse", "HEAD")
    for ref in ("origin/main", "main"):
        base = git(root, "merge-base", "HEAD", ref)
        if base:
            return git(root, "rev-parse", "HEAD~1") if base == head else base
    return None


def changed_files(root, base):
    listed = (git(root, "diff", "--name-only", base) or "").splitlines()
    listed += (git(root, "ls-files", "--others", "--exclude-standard") or "").splitlines()
    return {os.path.normpath(os.path.join(root, p)) for p in listed if p}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("files", nargs="*")
    parser.add_argument("--root", help="the source tree (default: this tool's checkout)")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--base")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--list", action="store_true", help="print the chosen files only")
    parser.add_argument("--test-compiler", help="the compiler of the test programs' sources")
    args = parser.parse_intermixed_args()
    root = os.path.abspath(args.root or os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.abspath(args.build)

    prelude = os.path.join(build, "compile_alone_prelude.h")
    with open(prelude, "w", encoding="utf-8") as out:
        out.write(PCH_PRELUDE)
    sources = tree_sources(build, root, prelude, args.test_compiler)
    if args.files:
        chosen = [os.path.abspath(f) for f in args.files]
        unknown = [f for f in chosen if f not in sources]
        if unknown:
            sys.exit("not compiled by this build: " + " ".join(unknown))
        why = "named"
    elif args.all:
        chosen = sorted(sources)
        why = "every file"
    else:
        base = base_commit(root, args.base or os.environ.get("PX_COMPILE_ALONE_BASE"))
        if not base:
            chosen, why = sorted(sources), "every file (no base to compare with)"
        else:
            changed = changed_files(root, base)
            reach = changed | includers(root, {p for p in changed if p.endswith(HEADER)})
            chosen = sorted(p for p in sources if p in reach)
            why = f"changed since {base[:10]}"
    if args.list:
        print("\n".join(os.path.relpath(p, root) for p in chosen))
        return 0

    def check(path):
        folder, command = sources[path]
        proc = subprocess.run(command, cwd=folder, capture_output=True, text=True)
        return path, proc.returncode, proc.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        for path, code, errors in pool.map(check, chosen):
            if code != 0:
                failed += 1
                first = [line for line in errors.splitlines() if "error" in line][:3]
                print(f"{os.path.relpath(path, root)} does not compile on its own:")
                for line in first:
                    print("    " + line)
    print(f"{len(chosen)} files ({why}) compiled alone, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
