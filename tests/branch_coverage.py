#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Line and branch coverage of src/ and include/ after a run of the suite in
a build with SELSORT_COVERAGE, and a check that every branch of the sort's
files, its interface and the reading and listing is taken both ways or is
listed, with its reason, in the exceptions file.

    python3 tests/branch_coverage.py [--cpu-lacks FLAG,...] BUILD_DIR EXCEPTIONS_FILE

gcov's own JSON is read, one record per function, so that the copies of a
kernel built per instruction set and capacity add up line by line (the
instances of a template, which gcov gives as one record, edge by edge of
each), and the edges a call has only for a thrown exception, which gcov
marks, are left out.
(gcovr 5.2 keeps those edges on a line that several functions share, so its
branch figures are not used here.)
gcov gives the lines of a lambda past its first without a function, with the
edges of all its instances in one list; gcov-dump tells whose they are.

The code of an instruction set that the running CPU lacks never runs, so
its branches are left out, with a line saying so for each file: the
functions of a target's namespace or named with its name as a suffix
(`avx2`, `*_avx2`, as CI's instruction check tells them), and the files
named so. The targets and the CPU features each needs are read from the
list in src/simd/target_list.h, the features' flags from src/simd/
cpu_features.h; the reading and listing (the files parse_int32* and
format_int32*) need a target's bytes_need as well. The CPU's flags are read
from /proc/cpuinfo. --cpu-lacks pretends that the
flags named (comma-separated, as /proc/cpuinfo spells them) are missing,
to see what a run on such a CPU would leave out, for example
--cpu-lacks avx512f for a CPU without AVX-512, or --cpu-lacks avx2,avx512f
for one with neither. An exception that matches no untaken branch but a
line left out is not reported as no longer matching.

Exits 1 when a branch is neither taken nor excused, or an exception no longer
matches an untaken branch (the line moved on, so the list must too).
"""

import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

# The sort's own files, its interface, and the reading and listing; main is
# the program around them.
CHECKED = [
    "src/io/*",
    "src/next_minima.*",
    "src/pass_group/*",
    "src/scan/*",
    "src/simd/*",
    "src/library/*",
    "include/selsort/*",
]


SIMD = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src", "simd")
# The files of the reading and listing, whose code needs a target's
# bytes_need too.
BYTE_CODE = ("parse_int32", "format_int32")


def macro_body(path, name):
    """The replacement text of the macro `name` of the header at `path`."""
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    found = re.search(r"^#define " + name + r"\([^)]*\)(.*)$", text, re.M)
    if not found:
        sys.exit(f"{path}: no macro {name}")
    return found.group(1)


def target_needs():
    """{target, and target + " reading and listing": the flags of
    /proc/cpuinfo it needs}, for each target that needs any, fastest first."""
    flag_of = dict(re.findall(r'X\((\w+), "[\w.]+", "(\w+)"\)',
                              macro_body(os.path.join(SIMD, "cpu_features.h"),
                                         "SELSORT_FOR_EACH_CPU_FEATURE")))
    rows = re.findall(r'X\(\s*(\w+),(.*?),(.*?),\s*"[^"]*",\s*arg\)',
                      macro_body(os.path.join(SIMD, "target_list.h"), "SELSORT_FOR_EACH_TARGET"))
    if not rows:
        sys.exit("src/simd/target_list.h: no row in SELSORT_FOR_EACH_TARGET")
    needs = {}
    for name, own, extra in rows:
        own_flags = tuple(flag_of[f] for f in re.findall(r"cpu_feature::(\w+)", own))
        extra_flags = tuple(flag_of[f] for f in re.findall(r"cpu_feature::(\w+)", extra))
        if own_flags:
            needs[name] = own_flags
        if own_flags + extra_flags:
            needs[name + " reading and listing"] = own_flags + extra_flags
    return needs


# For each target whose code may not run, the flags of /proc/cpuinfo it
# needs.
NEEDS = target_needs()
TARGETS = [name for name in NEEDS if " " not in name]


def cpu_flags():
    """The flags of the first processor in /proc/cpuinfo; empty where there
    are none, as on a CPU of another architecture."""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("flags"):
                    return set(line.split(":", 1)[1].split())
    except OSError:
        pass
    return set()


def instruction_set_of_function(mangled):
    """avx512, avx2 or None, read from the first name in the mangled name
    after selsort::internal, which holds every target's namespace, as CI's
    instruction check reads it: there the function's namespace, or its own
    name, comes first (after the Z of a local entity such as a lambda, whose
    function comes first)."""
    if not mangled.startswith("_Z"):
        return None
    s = mangled[2:]
    s = s[1:] if s.startswith("Z") else s
    s = s[1:] if s.startswith("L") else s
    s = re.sub(r"^N[rVK]*", "", s)
    if s.startswith("7selsort8internal"):
        s = s[len("7selsort8internal"):]
    if s.startswith("12_GLOBAL__N_1"):
        s = s[len("12_GLOBAL__N_1"):]
    length = re.match(r"[0-9]+", s)
    if not length:
        return None
    name = s[length.end():length.end() + int(length.group())]
    return instruction_set_of_name(name)


def instruction_set_of_name(name):
    for isa in TARGETS:
        if name == isa or name.endswith("_" + isa):
            return isa
    return None


def instruction_set_of_file(name):
    """A target or None: a file of src/ named *_avx512 or *_avx2 holds only
    that target's code. (simd/avx512.h and simd/avx2.h hold what every CPU
    builds too.)"""
    stem = os.path.splitext(os.path.basename(name))[0]
    for isa in TARGETS:
        if stem.endswith("_" + isa):
            return isa
    return None


def gcno_functions(gcno, cwd):
    """The functions of an object file in the order gcov reads them, each as
    (mangled name, its start (file, line), its last line, the (file, line)
    pairs its blocks are on), from gcov-dump."""
    out = subprocess.run(["gcov-dump", "-l", gcno], check=True, capture_output=True,
                         text=True).stdout
    heading = re.compile(r"FUNCTION ident=.*`([^']+)' (.+):([0-9]+):[0-9]+-([0-9]+):[0-9]+$")
    block = re.compile(r"block [0-9]+:`([^']+)':([0-9, ]+)$")
    functions = []
    for line in out.splitlines():
        found = heading.search(line)
        if found:
            start = (os.path.normpath(os.path.join(cwd, found.group(2))), int(found.group(3)))
            functions.append((found.group(1), start, int(found.group(4)), set()))
            continue
        found = block.search(line)
        if found and functions:
            path = os.path.normpath(os.path.join(cwd, found.group(1)))
            functions[-1][3].update((path, int(n)) for n in found.group(2).split(","))
    return functions


def gcov_records(build_dir):
    """Yields gcov's JSON record of each object file with coverage data, with
    the object's functions in gcov's order (gcno_functions)."""
    for root, _, names in os.walk(build_dir):
        for name in sorted(names):
            if not name.endswith(".gcda"):
                continue
            out = subprocess.run(
                ["gcov", "--json-format", "--stdout", "--branch-probabilities",
                 os.path.join(root, name)],
                cwd=root, check=True, capture_output=True, text=True).stdout
            gcno = os.path.join(root, name[:-len(".gcda")] + ".gcno")
            for line in out.splitlines():
                if line.strip():
                    record = json.loads(line)
                    yield record, gcno_functions(gcno, record["current_working_directory"])


def owners_of_shared_lines(functions):
    """For the lines that gcov gives without a function, {(file, line): the
    functions whose edges it holds, in order}. Those are the lines of a
    function that lie outside the range gcov has for it (gcov 12 ends a
    lambda's range on its first line), and gcov lists the edges of all of a
    line's functions in one list, one function after another in the order
    it reads them. A function shares its range with the other instances of
    its template; a line within such a range is the instance's own."""
    starts = defaultdict(int)
    for _, start, _, _ in functions:
        starts[start] += 1
    owners = defaultdict(list)
    for name, start, last, on in functions:
        for path, n in on:
            own = starts[start] > 1 and path == start[0] and start[1] <= n <= last
            if not own:
                owners[(path, n)].append(name)
    return owners


class LeftOut:
    """What a CPU lacking some instruction sets leaves out: whole files and
    the lines of functions, with the instruction set of each."""

    def __init__(self, lacking):
        self.lacking = lacking
        self.files = {}  # file: instruction set
        self.lines = defaultdict(set)  # (file, instruction set): lines

    def __contains__(self, isa):
        return isa in self.lacking

    def holds(self, name, snippet, text_of):
        """Whether the code left out of `name`, whose lines text_of(name)
        gives, has a line holding `snippet`."""
        if name in self.files:
            return True
        return any(snippet in text_of(name)[n - 1]
                   for (file, _), numbers in self.lines.items() if file == name
                   for n in numbers)


def collect(build_dir, source_root, left_out):
    """Per file of src/ and include/: {line: count} and {(line, edge):
    count}, without what `left_out` leaves out, which it notes."""
    lines = defaultdict(lambda: defaultdict(int))
    branches = defaultdict(lambda: defaultdict(int))
    roots = tuple(os.path.join(source_root, folder) + os.sep for folder in ("src", "include"))
    for record, functions in gcov_records(build_dir):
        cwd = record["current_working_directory"]
        # A target's code in the reading and listing needs what those need
        # on top.
        unit = os.path.basename(record["data_file"])[:-len(".gcda")]
        byte_code = unit.startswith(BYTE_CODE)

        def needed(isa):
            return isa + " reading and listing" if isa and byte_code else isa

        owners = None
        for f in record["files"]:
            path = os.path.normpath(os.path.join(cwd, f["file"]))
            if not path.startswith(roots):
                continue
            name = os.path.relpath(path, source_root)
            file_isa = needed(instruction_set_of_file(name))
            if file_isa in left_out:
                left_out.files[name] = file_isa
                continue
            for line in f["lines"]:
                n = line["line_number"]
                function = line.get("function_name")
                if function:
                    isa = needed(instruction_set_of_function(function))
                    if isa in left_out:
                        if any(not e["throw"] for e in line["branches"]):
                            left_out.lines[(name, isa)].add(n)
                        continue
                    kept = [line["branches"]]
                else:
                    if owners is None:
                        owners = owners_of_shared_lines(functions)
                    kept, dropped = split_edges(
                        line["branches"], owners.get((path, n), []),
                        lambda owner: needed(instruction_set_of_function(owner)) in left_out)
                    for owner in dropped:
                        left_out.lines[(name, needed(instruction_set_of_function(owner)))].add(n)
                    if not kept:
                        continue
                lines[name][n] += line["count"]
                for edges in kept:
                    for edge, b in enumerate(e for e in edges if not e["throw"]):
                        branches[name][(n, edge)] += b["count"]
    return lines, branches


def calls_alone(edges):
    """Whether `edges` are pairs of a call's edges: a return, then a throw."""
    return len(edges) % 2 == 0 and all(
        not edges[i]["throw"] and edges[i + 1]["throw"] for i in range(0, len(edges), 2))


def split_edges(edges, owners, is_left_out):
    """The edges of a line that gcov gives without a function, as one list
    for each of its `owners` (so that the instances of a template add up
    edge by edge) that is not left out, and the owners left out whose part
    holds a branch. Edges that do not split evenly among the owners are kept
    as one list, but for a line of calls alone: each call's pair of edges,
    its return and its throw, is then a list of its own. GCC at -O0 gives
    a call those edges only where it has not yet found the callee cannot
    throw, which depends on the order it compiles the instances in, so
    some owners may have none."""
    if owners and len(edges) % len(owners) != 0 and calls_alone(edges):
        return [edges[i:i + 2] for i in range(0, len(edges), 2)], []
    if not owners or len(edges) % len(owners) != 0:
        return [edges], []
    each = len(edges) // len(owners)
    kept, dropped = [], []
    for i, owner in enumerate(owners):
        part = edges[i * each:(i + 1) * each]
        if not is_left_out(owner):
            kept.append(part)
        elif any(not e["throw"] for e in part):
            dropped.append(owner)
    return kept, dropped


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


def lacking_instruction_sets(flags):
    """{instruction set: the flags it needs that are not in `flags`}, for the
    instruction sets whose code cannot run."""
    lacking = {}
    for isa, needs in NEEDS.items():
        missing = [flag for flag in needs if flag not in flags]
        if missing:
            lacking[isa] = missing
    return lacking


def report_left_out(left_out):
    """One line for each file, or each file's code of one instruction set,
    that the check leaves out."""
    lacks = left_out.lacking
    for name, isa in sorted(left_out.files.items()):
        print(f"left out: {name}, all of it ({isa}: this CPU lacks {', '.join(lacks[isa])})")
    for (name, isa), numbers in sorted(left_out.lines.items()):
        if name not in left_out.files:
            print(f"left out: {name}, the branches of its {isa} code on {len(numbers)} lines "
                  f"({isa}: this CPU lacks {', '.join(lacks[isa])})")


def main():
    parser = argparse.ArgumentParser(
        description="Line and branch coverage of src/ and include/, and every branch of the checked "
                    "files taken both ways or excused.",
        epilog="--cpu-lacks pretends that the CPU lacks the flags named, as "
               "/proc/cpuinfo spells them: avx512f for a CPU without AVX-512, "
               "avx512_vbmi2 for one without VBMI2, avx2,avx512f for one with neither.")
    parser.add_argument("--cpu-lacks", metavar="FLAG,...", default="",
                        help="leave out the code that these CPU flags are needed for")
    parser.add_argument("build_dir", metavar="BUILD_DIR")
    parser.add_argument("exceptions_path", metavar="EXCEPTIONS_FILE")
    args = parser.parse_args()
    build_dir, exceptions_path = args.build_dir, args.exceptions_path
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    flags = cpu_flags()
    pretended = {flag for flag in args.cpu_lacks.split(",") if flag}
    if pretended:
        print(f"pretending that this CPU lacks {', '.join(sorted(pretended))}")
    left_out = LeftOut(lacking_instruction_sets(flags - pretended))
    if not left_out.lacking:
        every_flag = dict.fromkeys(flag for needs in NEEDS.values() for flag in needs)
        print("every instruction set's code checked: this CPU has " + ", ".join(every_flag))
    lines, branches = collect(os.path.abspath(build_dir), source_root, left_out)
    if not lines:
        sys.exit(f"no coverage data under {build_dir}: run the suite there first")
    report_left_out(left_out)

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

    def text_of(name):
        if name not in source_text:
            with open(os.path.join(source_root, name), encoding="utf-8") as f:
                source_text[name] = f.read().splitlines()
        return source_text[name]

    for name, n in sorted(set(untaken)):
        text = text_of(name)[n - 1]
        matches = [e for e in exceptions if e[0] == name and e[1] in text]
        if matches:
            used.update(e[3] for e in matches)
        else:
            failures.append(f"{name}:{n}: a branch not taken both ways: {text.strip()}")
    # An exception for code that was left out cannot match, and is not stale.
    with_left_out = 0
    for file, snippet, _, number in exceptions:
        if number in used:
            continue
        if left_out.holds(file, snippet, text_of):
            with_left_out += 1
        else:
            failures.append(f"{exceptions_path}:{number}: no untaken branch in {file} "
                            f"on a line holding `{snippet}`")
    print(f"\n{len(set(untaken))} lines of the checked files with a branch not taken both "
          f"ways; {len(used)} exceptions used"
          + (f", {with_left_out} left out with the code they excuse" if with_left_out else ""))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
