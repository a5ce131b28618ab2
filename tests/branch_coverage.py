#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Line and branch coverage of src/ after a run of the suite in a build with
SELSORT_COVERAGE, and a check that every branch of the sort's files and of
the reading and listing is taken both ways or is listed, with its reason,
in the exceptions file.

    python3 tests/branch_coverage.py build/coverage tests/coverage_exceptions.txt

gcov's own JSON is read, one record per function, so that the copies of a
kernel built per instruction set and capacity add up line by line (the
instances of a template, which gcov gives as one record, edge by edge of
each), and the edges a call has only for a thrown exception, which gcov
marks, are left out.
(gcovr 5.2 keeps those edges on a line that several functions share, so its
branch figures are not used here.)
Exits 1 when a branch is neither taken nor excused, or an exception no longer
matches an untaken branch (the line moved on, so the list must too).
"""

import fnmatch
import json
import os
import subprocess
import sys
from collections import defaultdict

# The sort's own files, and the reading and listing; main is the program
# around them.
CHECKED = [
    "src/read_elements.*",
    "src/parse_int32*",
    "src/write_listing.*",
    "src/format_int32*",
    "src/selection_sort.*",
    "src/pass_group/*",
    "src/min_scan.*",
    "src/block_scan-inl.h",
    "src/short_scan.h",
    "src/simd/*",
]


def gcov_records(build_dir):
    """Yields gcov's JSON record of each object file with coverage data."""
    for root, _, names in os.walk(build_dir):
        for name in sorted(names):
            if not name.endswith(".gcda"):
                continue
            out = subprocess.run(
                ["gcov", "--json-format", "--stdout", "--branch-probabilities",
                 os.path.join(root, name)],
                cwd=root, check=True, capture_output=True, text=True).stdout
            for line in out.splitlines():
                if line.strip():
                    yield json.loads(line)


def collect(build_dir, source_root):
    """Per file of src/: {line: count} and {(line, edge): count}."""
    lines = defaultdict(lambda: defaultdict(int))
    branches = defaultdict(lambda: defaultdict(int))
    src = os.path.join(source_root, "src") + os.sep
    for record in gcov_records(build_dir):
        cwd = record["current_working_directory"]
        for f in record["files"]:
            path = os.path.normpath(os.path.join(cwd, f["file"]))
            if not path.startswith(src):
                continue
            name = os.path.relpath(path, source_root)
            for line in f["lines"]:
                n = line["line_number"]
                lines[name][n] += line["count"]
                edges = [b for b in line["branches"] if not b["throw"]]
                period = len(edges)
                if not line.get("function_name"):
                    period = edges_per_instance(f["functions"], n, len(edges))
                for edge, b in enumerate(edges):
                    branches[name][(n, edge % period if period else edge)] += b["count"]
    return lines, branches


def edges_per_instance(functions, n, edges):
    """How many of a line's edges are one instance's, on a line of a
    template: gcov gives the edges of all its instances in one list, one
    instance after another. The instances are the functions whose range is
    the narrowest holding the line."""
    ranges = [(fn["start_line"], fn["end_line"]) for fn in functions
              if fn["start_line"] <= n <= fn["end_line"]]
    if not ranges:
        return edges
    narrowest = min(ranges, key=lambda r: r[1] - r[0])
    instances = ranges.count(narrowest)
    return edges // instances if edges % instances == 0 else edges


def read_exceptions(path):
    """(file, snippet, reason) from lines `file | snippet | reason`."""
    exceptions = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip()
            if not text or text.startswith("#"):
                continue
            fields = [field.strip() for field in text.split("|")]
            if len(fields) != 3 or not all(fields):
                sys.exit(f"{path}:{number}: not `file | snippet | reason`")
            exceptions.append((fields[0], fields[1], fields[2], number))
    return exceptions


def percent(part, whole):
    return f"{100.0 * part / whole:5.1f}%" if whole else "   --"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: branch_coverage.py BUILD_DIR EXCEPTIONS_FILE")
    build_dir, exceptions_path = sys.argv[1], sys.argv[2]
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lines, branches = collect(os.path.abspath(build_dir), source_root)
    if not lines:
        sys.exit(f"no coverage data under {build_dir}: run the suite there first")

    print(f"{'file':32} {'lines':>13} {'':>6} {'branches':>13} {'':>6}")
    untaken = []
    for name in sorted(lines):
        hit = sum(1 for c in lines[name].values() if c > 0)
        taken = sum(1 for c in branches[name].values() if c > 0)
        print(f"{name:32} {hit:6}/{len(lines[name]):<6} {percent(hit, len(lines[name]))}"
              f" {taken:6}/{len(branches[name]):<6} {percent(taken, len(branches[name]))}")
        if any(fnmatch.fnmatch(name, pattern) for pattern in CHECKED):
            untaken += [(name, n) for (n, _), c in sorted(branches[name].items()) if c == 0]

    exceptions = read_exceptions(exceptions_path)
    used = set()
    failures = []
    source_text = {}
    for name, n in sorted(set(untaken)):
        if name not in source_text:
            with open(os.path.join(source_root, name), encoding="utf-8") as f:
                source_text[name] = f.read().splitlines()
        text = source_text[name][n - 1]
        matches = [e for e in exceptions if e[0] == name and e[1] in text]
        if matches:
            used.update(e[3] for e in matches)
        else:
            failures.append(f"{name}:{n}: a branch not taken both ways: {text.strip()}")
    for file, snippet, _, number in exceptions:
        if number not in used:
            failures.append(f"{exceptions_path}:{number}: no untaken branch in {file} "
                            f"on a line holding `{snippet}`")
    print(f"\n{len(set(untaken))} lines of the checked files with a branch not taken both "
          f"ways; {len(used)} exceptions used")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
