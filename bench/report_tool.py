#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tables and SVG charts for bench/report.sh, and its peak-memory runs.

Python's standard library only, so that the report needs nothing the
machine does not already have. Subcommands:

  peak-rss DIR PROGRAM         run PROGRAM in DIR; print its peak resident
                               set (VmHWM, KiB) once it has listed its input
  curve JSON TSV               table of the time over n(n+1)/2 from the _curve
                               cases; TSV gets the chart's points
  groups JSON                  tables of time per pass from the group/ cases
  phases JSON                  tables of each phase's time per pass from the
                               phases/ cases, a table per kernel
  switch JSON                  table of the _switch and _switch_huge cases
  whole-points MEDIANS TSV     random input's whole-run medians as points
  pattern-ratios MEDIANS TSV   each pattern's whole-run median over random's
  summary MEDIANS              the key ratios of the whole runs, a line each
  io JSON                      table of reading and listing time per value,
                               by implementation, from io_bench's _run cases
  worst JSON                   table of the fast_worst/ cases, each over
                               random's time at the same n
  counters JSON                table of the group counters of each case, from
                               a build with -DSELSORT_GROUP_COUNTERS=ON
  contenders JSON              table of the sort alone against the fastest
                               sorts, from contenders_bench
  lines TSV SVG TITLE XLABEL YLABEL STAMP
                               log-log chart of series<TAB>x<TAB>y
  bars TSV SVG TITLE XLABEL STAMP
                               horizontal bars of category<TAB>series<TAB>value,
                               with a line at 1
"""

import json
import math
import os
import re
import subprocess
import sys
from collections import OrderedDict, defaultdict
from xml.sax.saxutils import escape

COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b",
           "#e377c2", "#17becf"]


def peak_rss(directory, program):
    # The program's own high-water mark, VmHWM, read once it has written its
    # listing and waits for its character: getrusage would count the copy of
    # this interpreter that the child was before it ran the program.
    with subprocess.Popen([program], cwd=directory, stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE) as child:
        for lines, _ in enumerate(child.stdout, start=1):
            if lines == 4:
                break
        with open(f"/proc/{child.pid}/status", encoding="utf-8") as status:
            peak = next(line.split()[1] for line in status if line.startswith("VmHWM:"))
        child.stdin.close()
        child.stdout.read()
        if child.wait() != 0:
            sys.exit(f"{program} exited with {child.returncode}")
    print(peak)


def benchmark_results(path):
    """Each case's median over the repetitions, or its single run."""
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    medians = [r for r in runs if r.get("aggregate_name") == "median"]
    chosen = medians if medians else [r for r in runs if r.get("run_type") != "aggregate"]
    # In the order the cases were registered, whatever order they ran in.
    chosen.sort(key=lambda r: (r.get("family_index", 0), r.get("per_family_instance_index", 0)))
    results = OrderedDict()
    for r in chosen:
        name = r["run_name"].removesuffix("/manual_time")
        results[name] = r
    return results


def size_of(name, key="n"):
    found = re.search(rf"/{key}:(\d+)", name)
    return int(found.group(1)) if found else None


def microseconds(result):
    scale = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[result.get("time_unit", "ns")]
    return result["real_time"] * scale


def table(header, rows, align=None):
    align = align or ["---"] + ["---:"] * (len(header) - 1)
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join(align) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def grouped(n):
    return f"{n:,}"


CONTENDERS = [("textbook", "textbook loop"), ("single_pass", "single-pass sort"),
              ("fast", "selsort")]


def curve(json_path, tsv_path):
    results = benchmark_results(json_path)
    per_cmp = defaultdict(dict)
    for name, r in results.items():
        contender, _, rest = name.partition("_curve/")
        if rest and "per_cmp" in r:
            per_cmp[contender][size_of(name)] = r["per_cmp"] * 1e12
    sizes = sorted({n for points in per_cmp.values() for n in points})
    rows = []
    for n in sizes:
        row = [grouped(n)]
        for contender, _ in CONTENDERS:
            ps = per_cmp[contender].get(n)
            row.append(f"{ps:.3g}" if ps is not None else "-")
        fast = per_cmp["fast"].get(n)
        for contender, _ in CONTENDERS[:2]:
            other = per_cmp[contender].get(n)
            row.append(f"{other / fast:.1f}x" if other and fast else "-")
        rows.append(row)
    print(table(["n", "textbook loop (ps)", "single-pass sort (ps)", "selsort (ps)",
                 "textbook loop / selsort", "single-pass sort / selsort"], rows))
    with open(tsv_path, "w", encoding="utf-8") as f:
        for contender, label in CONTENDERS:
            for n, ps in sorted(per_cmp[contender].items()):
                f.write(f"{label}\t{n}\t{ps}\n")


def groups(json_path):
    results = benchmark_results(json_path)
    by_kernel = OrderedDict()
    for name, r in results.items():
        parts = name.split("/")
        if parts[0] != "group" or "ns_per_pass" not in r:
            continue
        size = (size_of(name, "k"), size_of(name, "length"))
        by_kernel.setdefault(parts[1], OrderedDict()).setdefault(parts[2], {})[size] = \
            r["ns_per_pass"]
    for kernel, patterns in by_kernel.items():
        sizes = sorted({s for cells in patterns.values() for s in cells})
        header = ["pattern"] + [f"k = {k:,}, {grouped(length)}" for k, length in sizes]
        rows = []
        for pattern, cells in patterns.items():
            rows.append([pattern] + [f"{cells[s]:.1f}" if s in cells else "-" for s in sizes])
        random = patterns.get("random", {})
        worst = ["slowest / random"]
        for s in sizes:
            slowest = max(patterns, key=lambda p, s=s: patterns[p].get(s, 0))
            ratio = patterns[slowest][s] / random[s] if s in random else float("nan")
            worst.append(f"{ratio:.2f} ({slowest})")
        rows.append(worst)
        print(f"Kernel `{kernel}`, ns per pass:\n")
        print(table(header, rows))
        print()


def per_pass(ns):
    """Nanoseconds a pass, to three figures or so."""
    return f"{ns:.2f}" if ns < 10 else f"{ns:.1f}" if ns < 100 else f"{ns:.0f}"


def phases(json_path):
    """A table for each kernel: each phase's nanoseconds a pass, by pattern,
    group size and suffix, with the read against its floor and the total of
    the phases a group runs."""
    by_kernel = OrderedDict()
    for name, r in benchmark_results(json_path).items():
        found = re.match(r"phases/([a-z0-9]+)/([a-z_]+)/k:(\d+)/length:(\d+)$", name)
        if found and "read" in r:
            kernel, pattern, k, length = found.groups()
            by_kernel.setdefault(kernel, []).append((pattern, int(k), int(length), r))
    for kernel, cases in by_kernel.items():
        groups_timed = f"{cases[0][3].get('groups', 12):g}"
        rows = []
        for pattern, k, length, r in cases:
            total = sum(r[phase] for phase in ("read", "exact", "fill", "sort", "passes"))
            ratio = f"{r['read'] / r['floor']:.2f}" if r["floor"] > 0 else "-"
            rows.append([pattern, grouped(k), grouped(length), per_pass(r["floor"]),
                         per_pass(r["blocks"]), per_pass(r["read"]), ratio,
                         f"{per_pass(r['exact']) if r['exact_groups'] else '-'} "
                         f"({r['exact_groups']:g})",
                         per_pass(r["exact_forced"]), per_pass(r["fill"]),
                         per_pass(r["sort"]), per_pass(r["passes"]), per_pass(total)])
        print(f"Kernel `{kernel}`, ns per pass:\n")
        print(table(["pattern", "k", "suffix", "floor", "blocks", "read", "read / floor",
                     f"exact as taken (of {groups_timed} groups)", "exact forced", "fill",
                     "sort", "passes", "total"], rows))
        print()


def switch(json_path):
    results = benchmark_results(json_path)
    times = defaultdict(dict)  # (family, n) -> {(contender, pattern): us}
    for name, r in results.items():
        head, _, rest = name.partition("/")
        contender, _, family = head.partition("_switch")
        if not head.endswith(("_switch", "_switch_huge")) or not rest:
            continue
        pattern = rest.split("/")[0]
        times[("_switch" + family, size_of(name))][(contender, pattern)] = microseconds(r)
    rows = []
    for (family, n), cells in sorted(times.items(), key=lambda item: item[0][1]):
        fast = {p: t for (c, p), t in cells.items() if c == "fast"}
        single = {p: t for (c, p), t in cells.items() if c == "single_pass"}
        ratios = sorted((single[p] / fast[p], p) for p in fast if p in single)
        slow = max(fast, key=lambda p: fast[p])
        row = [grouped(n), f"{fast.get('random', float('nan')):.1f}",
               f"{fast[slow] / fast['random']:.2f} ({slow})" if "random" in fast else "-"]
        if ratios:
            row += [f"{ratios[0][0]:.2f} ({ratios[0][1]})",
                    f"{ratios[len(ratios) // 2][0]:.2f}",
                    f"{ratios[-1][0]:.2f} ({ratios[-1][1]})"]
        else:
            row += ["-", "-", "-"]
        rows.append(row)
    print(table(["n", "selsort, random (us)", "slowest pattern / random",
                 "single-pass sort / selsort, lowest", "median", "highest"], rows))


def io(json_path):
    """Nanoseconds per value of every run parser and formatter, random and
    one-digit values, at each n."""
    rows = OrderedDict()
    for name, r in benchmark_results(json_path).items():
        found = re.match(r"(read|list)_run/([a-z0-9]+)/n:(\d+)/small:([01])$", name)
        if not found:
            continue
        what, implementation, n, small = found.groups()
        key = (what, implementation, int(n))
        rows.setdefault(key, ["-", "-"])[int(small)] = f"{r['per_value'] * 1e9:.2f}"
    print(table(["", "implementation", "n", "random (ns a value)", "one digit (ns a value)"],
                [["reading" if what == "read" else "listing", impl, grouped(n)] + times
                 for (what, impl, n), times in rows.items()],
                ["---", "---", "---:", "---:", "---:"]))


def contenders(json_path):
    """Milliseconds of each sort at each n, and each over selsort's."""
    times = OrderedDict()
    for name, r in benchmark_results(json_path).items():
        found = re.match(r"contenders/([a-z0-9_]+)/n:(\d+)/real_time$", name)
        if found:
            times.setdefault(found.group(1), {})[int(found.group(2))] = microseconds(r) / 1e3
    mine = times.pop("selsort", {})
    names = list(times)
    labels = {"std_sort": "std::sort"}
    header = ["n", "selsort (ms)"] + [f"{labels.get(c, c)} (ms)" for c in names]
    header += [f"{labels.get(c, c)} / selsort" for c in names]
    rows = []
    for n in sorted(mine):
        row = [grouped(n), f"{mine[n]:.3g}"]
        row += [f"{times[c][n]:.3g}" if n in times[c] else "-" for c in names]
        row += [f"{times[c][n] / mine[n]:.2f}" if n in times[c] else "-" for c in names]
        rows.append(row)
    print(table(header, rows))


def read_medians(path):
    with open(path, encoding="utf-8") as f:
        return [line.split() for line in f if line.strip()]


LABELS = {"textbook": "textbook program", "single_pass": "single-pass sort",
          "std_sort": "std::sort program", "no_sort": "no sort (reading and listing)",
          "sort": "sort -n --parallel=1", "pdqsort": "pdqsort program",
          "ips4o": "ips4o program", "vqsort": "vqsort program", "selsort": "selsort"}


def whole_points(medians_path, tsv_path):
    points = OrderedDict()
    for table_name, pattern, n, contender, us in read_medians(medians_path):
        if table_name in ("runs", "sort") and pattern == "random":
            points.setdefault((contender, int(n)), float(us) / 1000)
    with open(tsv_path, "w", encoding="utf-8") as f:
        for (contender, n), ms in sorted(points.items(), key=lambda item: (
                list(LABELS).index(item[0][0]), item[0][1])):
            f.write(f"{LABELS.get(contender, contender)}\t{n}\t{ms}\n")


def pattern_ratios(medians_path, tsv_path):
    times = OrderedDict()
    for table_name, pattern, n, _, us in read_medians(medians_path):
        if table_name == "patterns":
            times[(pattern, int(n))] = float(us)
    with open(tsv_path, "w", encoding="utf-8") as f:
        for (pattern, n), us in times.items():
            f.write(f"{pattern}\tn = {grouped(n)}\t{us / times[('random', n)]}\n")


def summary(medians_path):
    times = defaultdict(dict)  # (table, pattern, n) -> {contender: us}
    for table_name, pattern, n, contender, us in read_medians(medians_path):
        times[(table_name, pattern, int(n))][contender] = float(us)
    for (table_name, output, n), cells in times.items():
        if table_name == "copy":
            print(f"- reading and listing, n = {grouped(n)}, output to {output}: the no-sort "
                  f"driver {cells['no_sort'] / 1000:.1f} ms, {cells['no_sort'] / cells['copy']:.2f} "
                  f"times the copy's {cells['copy'] / 1000:.1f} ms")
    for (table_name, pattern, n), cells in times.items():
        if table_name in ("patterns", "copy") or "+" in table_name or "selsort" not in cells:
            continue
        ratios = ", ".join(f"{LABELS[c]} {us / cells['selsort']:.2f}"
                           for c, us in cells.items() if c != "selsort")
        print(f"- whole runs, {pattern}, n = {grouped(n)}: selsort "
              f"{cells['selsort'] / 1000:.1f} ms; each over selsort: {ratios}")
    # Beside a neighbour, a line for each table and pattern: the std::sort
    # program over selsort at each n, and on the quiet machine where the
    # same table has the case.
    beside = OrderedDict()
    for (table_name, pattern, n), cells in times.items():
        found = re.fullmatch(r"(runs|sort)\+neighbour(\d+)", table_name)
        if found and "selsort" in cells and "std_sort" in cells:
            beside.setdefault(found.groups() + (pattern,), []).append((n, cells))
    for (quiet_table, threads, pattern), cases in beside.items():
        ratios = []
        for n, cells in cases:
            ratio = f"{cells['std_sort'] / cells['selsort']:.2f} at n = {grouped(n)}"
            quiet = times.get((quiet_table, pattern, n), {})
            if "selsort" in quiet and "std_sort" in quiet:
                ratio += f" ({quiet['std_sort'] / quiet['selsort']:.2f} without it)"
            ratios.append(ratio)
        print(f"- whole runs beside a memory-heavy neighbour ({threads} "
              f"thread{'s' if threads != '1' else ''}), {pattern}: the std::sort program "
              f"over selsort {', '.join(ratios)}")
    sizes = sorted({n for t, _, n in times if t == "patterns"})
    for n in sizes:
        ratios = {p: c["selsort"] / times[("patterns", "random", n)]["selsort"]
                  for (t, p, m), c in times.items() if t == "patterns" and m == n}
        slowest = max(ratios, key=ratios.get)
        print(f"- patterns, n = {grouped(n)}: the slowest, {slowest}, "
              f"{ratios[slowest]:.2f} times random's time")


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def si(value):
    for scale, suffix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if value >= scale:
            return f"{value / scale:g}{suffix}"
    return f"{value:g}"


def svg_document(width, height, title, stamp, body):
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="sans-serif" font-size="12">',
        f'<rect width="{width}" height="{height}" fill="white"/>',
        f'<text x="{width / 2}" y="22" text-anchor="middle" font-size="15">'
        f'{escape(title)}</text>',
        *body,
        f'<text x="8" y="{height - 8}" font-size="10" fill="#555">{escape(stamp)}</text>',
        "</svg>", ""])


def log_ticks(low, high):
    """Decades spanning [low, high], and 2 and 5 times each within it."""
    first, last = math.floor(math.log10(low)), math.ceil(math.log10(high))
    major = [10.0 ** e for e in range(first, last + 1)]
    minor = [m * d for d in major for m in (2, 5) if low <= m * d <= high]
    return major, minor


# Grid line colour and tick label attributes, for minor (False) and major
# (True) ticks.
GRID = {False: ("#e4e4e4", ' font-size="10" fill="#666"'), True: ("#bbb", "")}


def lines(tsv_path, svg_path, title, xlabel, ylabel, stamp):
    series = OrderedDict()
    for name, x, y in read_tsv(tsv_path):
        series.setdefault(name, []).append((float(x), float(y)))
    xs = [x for points in series.values() for x, _ in points]
    ys = [y for points in series.values() for _, y in points]
    major_x, minor_x = log_ticks(min(xs), max(xs))
    major_y, minor_y = log_ticks(min(ys), max(ys))
    x0, x1 = math.log10(major_x[0]), math.log10(major_x[-1])
    y0, y1 = math.log10(major_y[0]), math.log10(major_y[-1])
    width, left, plot_w, top, plot_h = 900, 70, 560, 40, 400
    height = top + plot_h + 80

    def px(x):
        return left + (math.log10(x) - x0) / (x1 - x0) * plot_w

    def py(y):
        return top + plot_h - (math.log10(y) - y0) / (y1 - y0) * plot_h

    body = [f'<rect x="{left}" y="{top}" width="{plot_w}" height="{plot_h}" '
            'fill="none" stroke="#333"/>']
    # Grid lines across the plot, and tick labels under it and left of it.
    ticks = [(v, v in major_x, True) for v in major_x + minor_x]
    ticks += [(v, v in major_y, False) for v in major_y + minor_y]
    for value, major, vertical in ticks:
        grid, label = GRID[major]
        if vertical:
            ax = bx = lx = px(value)
            ay, by, ly, anchor = top, top + plot_h, top + plot_h + 16, "middle"
        else:
            ay = by = py(value)
            ax, bx, lx, ly, anchor = left, left + plot_w, left - 6, py(value) + 4, "end"
        body += [f'<line x1="{ax:.1f}" y1="{ay:.1f}" x2="{bx:.1f}" y2="{by:.1f}" '
                 f'stroke="{grid}"/>',
                 f'<text x="{lx:.1f}" y="{ly:.1f}" text-anchor="{anchor}"{label}>'
                 f'{si(value)}</text>']
    body.append(f'<text x="{left + plot_w / 2}" y="{top + plot_h + 36}" '
                f'text-anchor="middle">{escape(xlabel)}</text>')
    body.append(f'<text transform="translate(18 {top + plot_h / 2}) rotate(-90)" '
                f'text-anchor="middle">{escape(ylabel)}</text>')
    for i, (name, points) in enumerate(series.items()):
        colour = COLOURS[i % len(COLOURS)]
        path = " ".join(f"{px(x):.1f},{py(y):.1f}" for x, y in sorted(points))
        body.append(f'<polyline points="{path}" fill="none" stroke="{colour}" '
                    'stroke-width="2"/>')
        body += [f'<circle cx="{px(x):.1f}" cy="{py(y):.1f}" r="3" fill="{colour}"/>'
                 for x, y in points]
        ly = top + 10 + 20 * i
        body.append(f'<line x1="{left + plot_w + 16}" y1="{ly}" x2="{left + plot_w + 40}" '
                    f'y2="{ly}" stroke="{colour}" stroke-width="2"/>')
        body.append(f'<text x="{left + plot_w + 46}" y="{ly + 4}">{escape(name)}</text>')
    write(svg_path, svg_document(width, height, title, stamp, body))


def bars(tsv_path, svg_path, title, xlabel, stamp):
    categories = OrderedDict()
    for category, name, value in read_tsv(tsv_path):
        categories.setdefault(category, OrderedDict())[name] = float(value)
    names = list(OrderedDict.fromkeys(n for c in categories.values() for n in c))
    top_value = max(1.2, max(v for c in categories.values() for v in c.values()) * 1.08)
    width, left, plot_w, top, bar = 900, 120, 620, 40, 10
    row = bar * len(names) + 8
    plot_h = row * len(categories)
    height = top + plot_h + 80

    def px(v):
        return left + v / top_value * plot_w

    body = []
    step = 0.1 if top_value <= 2 else 0.5 if top_value <= 6 else 1
    tick = 0.0
    while tick <= top_value:
        body.append(f'<line x1="{px(tick):.1f}" y1="{top}" x2="{px(tick):.1f}" '
                    f'y2="{top + plot_h}" stroke="#e4e4e4"/>')
        body.append(f'<text x="{px(tick):.1f}" y="{top + plot_h + 16}" '
                    f'text-anchor="middle">{tick:g}</text>')
        tick = round(tick + step, 6)
    for i, (category, values) in enumerate(categories.items()):
        y = top + i * row + 4
        body.append(f'<text x="{left - 6}" y="{y + row / 2:.1f}" text-anchor="end">'
                    f'{escape(category)}</text>')
        for j, name in enumerate(names):
            if name not in values:
                continue
            v = values[name]
            body.append(f'<rect x="{left}" y="{y + j * bar}" width="{px(v) - left:.1f}" '
                        f'height="{bar - 1}" fill="{COLOURS[j % len(COLOURS)]}"/>')
            body.append(f'<text x="{px(v) + 4:.1f}" y="{y + j * bar + bar - 2}" '
                        f'font-size="9">{v:.2f}</text>')
    body.append(f'<line x1="{px(1):.1f}" y1="{top - 4}" x2="{px(1):.1f}" '
                f'y2="{top + plot_h}" stroke="#333" stroke-dasharray="4 3"/>')
    body.append(f'<rect x="{left}" y="{top}" width="{plot_w}" height="{plot_h}" '
                'fill="none" stroke="#333"/>')
    body.append(f'<text x="{left + plot_w / 2}" y="{top + plot_h + 36}" '
                f'text-anchor="middle">{escape(xlabel)}</text>')
    for j, name in enumerate(names):
        lx = left + j * 140
        body.append(f'<rect x="{lx}" y="{top + plot_h + 46}" width="12" height="10" '
                    f'fill="{COLOURS[j % len(COLOURS)]}"/>')
        body.append(f'<text x="{lx + 16}" y="{top + plot_h + 55}">{escape(name)}</text>')
    write(svg_path, svg_document(width, height, title, stamp, body))


def worst(json_path):
    """fast_worst/: each input's sort time over random's at the same n."""
    results = benchmark_results(json_path)
    random = {size_of(name): microseconds(r) for name, r in results.items()
              if name.startswith("fast_worst/random/")}
    rows = []
    for name, r in results.items():
        n = size_of(name)
        pattern = name.split("/")[1]
        if not name.startswith("fast_worst/") or n not in random:
            continue
        rows.append((n, pattern, f"{microseconds(r) / 1000:.2f}",
                     f"{microseconds(r) / random[n]:.2f}"))
    rows.sort(key=lambda row: row[0])
    print(table(["n", "input", "sort (ms)", "vs random"],
                [(grouped(n), f"`{p}`", ms, ratio) for n, p, ms, ratio in rows],
                ["---:", "---", "---:", "---:"]))


GROUP_COUNTERS = [("groups", "groups"), ("held", "held"), ("too_few", "too few below"),
                  ("over_budget", "over budget"), ("cuts", "cuts"),
                  ("exact_window", "exact, window"), ("exact_counted", "exact, counted"),
                  ("cand_pass", "candidates a pass"), ("read_pass", "read a pass"),
                  ("exact_read_pass", "exact path's a pass")]


def counters(json_path):
    """The group counters of a build with -DSELSORT_GROUP_COUNTERS=ON, a sort at a time."""
    results = benchmark_results(json_path)
    rows = []
    for name, r in results.items():
        if "groups" not in r:
            continue
        cells = [f"`{name.split('/')[1]}`", grouped(size_of(name))]
        for key, _ in GROUP_COUNTERS:
            value = r.get(key, 0)
            cells.append(f"{value:.2f}" if key.endswith("pass") else f"{value:.0f}")
        rows.append(cells)
    print(table(["input", "n"] + [label for _, label in GROUP_COUNTERS], rows,
                ["---"] + ["---:"] * (len(GROUP_COUNTERS) + 1)))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


COMMANDS = {"peak-rss": peak_rss, "curve": curve, "groups": groups, "phases": phases,
            "switch": switch,
            "whole-points": whole_points, "pattern-ratios": pattern_ratios,
            "summary": summary, "io": io, "worst": worst, "counters": counters,
            "contenders": contenders,
            "lines": lines, "bars": bars}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        sys.exit(__doc__)
    COMMANDS[sys.argv[1]](*sys.argv[2:])
