#!/usr/bin/env python3
"""Where a test run's time goes, in CPU seconds, which a busy machine changes little.

    tools/test_cost.py BUILD_DIR [-j N] [-R REGEX] [--top N] [--cases N] [--json FILE]

Runs every CTest entry of the build folder (or those matching REGEX) as CTest would, with
its command, working folder and environment, N at a time (default 2), and prints per entry
the user and system CPU seconds of the entry's processes and its wall seconds, slowest
first, with the totals. The CPU sum over N is what the entries cost a run on N otherwise
idle cores (the run cannot end before its longest entry: that is printed too). With
--cases, the N slowest GoogleTest cases by their own reported times, over the entries
that are GoogleTest programs (their --gtest_print_time output). --json writes the
figures for a later comparison.
"""
import argparse
import json
import os
import re
import resource
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

CASE = re.compile(r"^\[\s+OK \] (\S+) \((\d+) ms\)$")


def entries(build, regex):
    cmd = ["ctest", "--test-dir", build, "--show-only=json-v1"]
    if regex:
        cmd += ["-R", regex]
    info = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)
    out = []
    for test in info.get("tests", []):
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        if "xvfb" in (props.get("LABELS") or []):
            continue
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        out.append((test["name"], test["command"], props.get("WORKING_DIRECTORY", build), env,
                    float(props.get("TIMEOUT", 1500)), props.get("PASS_REGULAR_EXPRESSION")))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("-j", type=int, default=2)
    parser.add_argument("-R", dest="regex")
    parser.add_argument("--top", type=int, default=30)
    parser.add_argument("--cases", type=int, default=0)
    parser.add_argument("--json")
    args = parser.parse_args()

    todo = entries(args.build, args.regex)
    results = {}
    cases = []

    # The CPU time of an entry's process tree comes from a wrapper that reports the
    # resource use of its waited-for children: this script run with --measure.
    def measured(entry):
        name, command, folder, env, timeout, passes = entry
        if any(a.startswith("--gtest") for a in command[1:]) or "GTEST_TOTAL_SHARDS" in env:
            command = command + ["--gtest_print_time=1"]
        wrapper = [sys.executable, os.path.abspath(__file__), "--measure", "--"] + command
        start = time.monotonic()
        try:
            proc = subprocess.run(wrapper, cwd=folder, env=env, capture_output=True,
                                  timeout=timeout)
            code, output = proc.returncode, proc.stdout.decode("utf-8", "replace")
            err = proc.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            code, output, err = -1, "", "timeout"
        wall = time.monotonic() - start
        user = system = 0.0
        for line in err.splitlines():
            if line.startswith("TEST_COST "):
                _, code_text, user_text, system_text = line.split()
                code, user, system = int(code_text), float(user_text), float(system_text)
        if passes:
            # CTest's rule: with a pass expression the output decides, not the status.
            code = 0 if any(re.search(p, output + err) for p in passes) else 1
        return name, code, wall, user, system, output

    with ThreadPoolExecutor(max_workers=args.j) as pool:
        for name, code, wall, user, system, output in pool.map(measured, todo):
            results[name] = {"status": code, "wall": wall, "user": user, "system": system}
            for line in output.splitlines():
                m = CASE.match(line.strip())
                if m:
                    cases.append((int(m.group(2)) / 1000.0, m.group(1), name))

    order = sorted(results.items(), key=lambda kv: -(kv[1]["user"] + kv[1]["system"]))
    total = sum(r["user"] + r["system"] for r in results.values())
    longest = max((r["user"] + r["system"] for r in results.values()), default=0.0)
    print(f"{'entry':40s} {'cpu s':>9s} {'user':>9s} {'sys':>8s} {'wall':>8s} status")
    for name, r in order[: args.top]:
        print(f"{name:40s} {r['user'] + r['system']:9.1f} {r['user']:9.1f} {r['system']:8.1f}"
              f" {r['wall']:8.1f} {r['status']}")
    print(f"{'total (' + str(len(results)) + ' entries)':40s} {total:9.1f}")
    print(f"on 2 idle cores at least {max(total / 2, longest):.0f} s; longest entry {longest:.1f} s")
    failed = [n for n, r in results.items() if r["status"] != 0]
    if failed:
        print("failed: " + " ".join(sorted(failed)))
    if args.cases:
        print(f"\n{'slowest cases (wall s as GoogleTest reports it)':60s}")
        for seconds, case, name in sorted(cases, reverse=True)[: args.cases]:
            print(f"{seconds:8.2f}  {case}  [{name}]")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"entries": results, "cases": cases}, out, indent=1)
    return 1 if failed else 0


def measure(command):
    code = subprocess.call(command)
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"TEST_COST {code} {usage.ru_utime:.3f} {usage.ru_stime:.3f}", file=sys.stderr)
    return code


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--measure" and sys.argv[2] == "--":
        sys.exit(measure(sys.argv[3:]))
    sys.exit(main())
