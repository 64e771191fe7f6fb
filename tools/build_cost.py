#!/usr/bin/env python3
"""Where a build's compile time went, from the build folder's .ninja_log.

    tools/build_cost.py BUILD_DIR [--top N] [--lines] [--targets]

Prints the core-seconds per kind of step (library, test, benchmark, fuzz, header, link,
other), the total, and the N slowest steps (default 20). With --targets, also the
core-seconds and the number of units of the N costliest targets (the bench_ programs
summed as one). Only the newest entry of each
output counts, so a log of several builds reads as the last build of every step, and
steps that the build folder's build.ninja no longer has do not count. With
--lines, the lines of C/C++ source per kind and the seconds per thousand lines.
Core-seconds are wall seconds of each step as Ninja saw it: on a machine busy with other
work they run high, so compare builds made on the same, otherwise idle, machine.
"""
import argparse
import os
import re
import sys

KINDS = ("library", "test", "benchmark", "fuzz", "header", "link", "other")


def read_log(path):
    """Newest (start, end, command hash) of every output in a v5/v6 Ninja log, times in
    milliseconds."""
    steps = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        first = log.readline()
        if not first.startswith("# ninja log"):
            sys.exit(f"{path}: not a Ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4:
                continue
            start, end, output = int(fields[0]), int(fields[1]), fields[3]
            command = fields[4] if len(fields) > 4 else ""
            # A rebuild restarts the clock; the later line in the file wins.
            steps[output] = (start, end, command)
    return steps


def one_per_step(steps):
    """The outputs of a step with several (Qt's generated sources and their stamp, each also
    under its absolute path) share one line each in the log: only the first of them is
    kept, so that the step's time counts once."""
    seen, kept = set(), {}
    for output, (start, end, command) in sorted(steps.items(), key=lambda kv: len(kv[0])):
        key = (start, end, command)
        if key in seen:
            continue
        seen.add(key)
        kept[output] = (start, end)
    return kept


def manifest_outputs(build_dir):
    """Outputs of the build statements in build.ninja, or None without one."""
    path = os.path.join(build_dir, "build.ninja")
    if not os.path.exists(path):
        return None
    outputs = set()
    workdir = os.path.abspath(build_dir) + os.sep
    with open(path, encoding="utf-8", errors="replace") as manifest:
        for line in manifest:
            if line.startswith("build "):
                head = line[6:].split(":", 1)[0].replace("$ ", " ")
                head = head.replace("${cmake_ninja_workdir}", workdir)
                outputs.update(head.replace("|", " ").split())
    return outputs


def kind_of(output):
    name = os.path.basename(output)
    target = None
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    if m:
        target = m.group(1)
    if "cmake_pch" in name:
        return "header"
    if "_autogen/" in output and not name.endswith((".o", ".obj")):
        return "other"  # Qt's generated sources (moc, uic, rcc)
    if not name.endswith((".o", ".obj")):
        if name.endswith((".a", ".so")) or target is None and "." not in name or \
                name.startswith(("bench_", "fuzz_")) or name.endswith("_tests"):
            return "link"
        return "other"
    if target is None:
        return "other"
    if target.endswith("_tests") or target.startswith("test_"):
        return "test"
    if target.startswith("bench_"):
        return "benchmark"
    if target.startswith("fuzz_") or target.endswith("_fuzz"):
        return "fuzz"
    return "library"


def source_lines(root):
    """Lines of C/C++ source per kind, by where the files live."""
    counts = dict.fromkeys(KINDS, 0)
    for top, kind in (("tests/fuzz", "fuzz"), ("tests", "test"), ("benchmarks", "benchmark"),
                      ("pyxantapi", "library"), ("fekit", "library"), ("platform", "library"),
                      ("app", "library"), ("dsy", "library"), ("tools", "other")):
        base = os.path.join(root, top)
        for folder, _, files in os.walk(base):
            if kind == "test" and folder.startswith(os.path.join(root, "tests/fuzz")):
                continue
            for f in files:
                if f.endswith((".cpp", ".c", ".h", ".hpp", ".cxx")):
                    with open(os.path.join(folder, f), "rb") as src:
                        counts[kind] += src.read().count(b"\n")
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("--lines", action="store_true",
                        help="also count source lines per kind (from the source tree)")
    parser.add_argument("--targets", action="store_true",
                        help="also list the costliest targets with their unit counts")
    args = parser.parse_args()
    steps = read_log(os.path.join(args.build_dir, ".ninja_log"))
    # A unit the build no longer makes (its batch renumbered, its target changed) stays in
    # the log; only the steps of the current build manifest count.
    current = manifest_outputs(args.build_dir)
    if current:
        steps = {o: t for o, t in steps.items() if o in current}
    steps = one_per_step(steps)
    if not steps:
        sys.exit("no steps in the log")
    per_kind = dict.fromkeys(KINDS, 0.0)
    for output, (start, end) in steps.items():
        per_kind[kind_of(output)] += (end - start) / 1000.0
    total = sum(per_kind.values())
    wall = (max(e for _, e in steps.values()) - min(s for s, _ in steps.values())) / 1000.0
    lines = None
    if args.lines:
        root = os.path.dirname(os.path.abspath(__file__)).rsplit(os.sep, 1)[0]
        lines = source_lines(root)
    print(f"{'kind':<10} {'core-s':>9} {'share':>6}" + (f" {'lines':>9} {'s/kline':>8}" if lines else ""))
    for kind in KINDS:
        if per_kind[kind] == 0 and not (lines and lines[kind]):
            continue
        row = f"{kind:<10} {per_kind[kind]:>9.1f} {100 * per_kind[kind] / total:>5.1f}%"
        if lines:
            kl = lines[kind] / 1000.0
            row += f" {lines[kind]:>9}" + (f" {per_kind[kind] / kl:>8.2f}" if kl else f" {'':>8}")
        print(row)
    print(f"{'total':<10} {total:>9.1f}   (span of the log {wall:.1f} s wall)")
    if args.targets:
        per_target, units = {}, {}
        for output, (start, end) in steps.items():
            m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
            target = m.group(1) if m else "(links and other steps)"
            if target.startswith("bench_"):
                target = "bench_*"
            per_target[target] = per_target.get(target, 0.0) + (end - start) / 1000.0
            units[target] = units.get(target, 0) + 1
        print(f"\ncostliest {args.top} targets (core-seconds, steps):")
        for target, cost in sorted(per_target.items(), key=lambda kv: kv[1], reverse=True)[:args.top]:
            print(f"{cost:>8.1f} {units[target]:>5}  {target}")
    print(f"\nslowest {args.top} steps (seconds):")
    slowest = sorted(steps.items(), key=lambda kv: kv[1][1] - kv[1][0], reverse=True)
    for output, (start, end) in slowest[:args.top]:
        print(f"{(end - start) / 1000.0:>8.1f}  {kind_of(output):<9} {output}")


if __name__ == "__main__":
    main()
