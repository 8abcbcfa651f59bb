#!/usr/bin/env python3
"""Prints the table of a QuillmarkBench JSON result: per export, picture size and thread count our
time, the time of each OpenCV peer on the same picture and threads, and their ratio.

Benchmark names are "quillmark/<export>/<W>x<H>/threads:<n>/..." and "opencv/<peer>/...", and the
context entry "peers.<export>" lists an export's peers. With repetitions the median is shown.
Standard library only."""

import json
import statistics
import sys

# Exports that make the very OpenCV call (or calls) their peer makes: the rest of their time is the
# frame's and the measurement's, so they may be this much slower before they count as slower.
SAME_CALL = {"BoxFilter", "GaussFilter", "MedianFilter", "Mosaic", "Inpaint", "Cartoon"}
SAME_CALL_BOUND = 1.05


def parse_name(name):
    """(kind, subject, size, threads) of a benchmark name, or None for another benchmark."""
    parts = name.split("/")
    if len(parts) < 4 or parts[0] not in ("quillmark", "opencv") or not parts[3].startswith("threads:"):
        return None
    return parts[0], parts[1], parts[2], int(parts[3][len("threads:"):])


def collect(benchmarks):
    """Maps (kind, subject, size, threads) to {'ms': median real time or None, 'mps', 'error'},
    keeping the order in which the benchmarks ran."""
    runs = {}
    for bench in benchmarks:
        if bench.get("run_type", "iteration") != "iteration":
            continue  # aggregates: the median is formed here from the repetitions
        key = parse_name(bench.get("run_name", bench["name"]))
        if key is None:
            continue
        entry = runs.setdefault(key, {"times": [], "rates": [], "error": None})
        if bench.get("error_occurred"):
            entry["error"] = bench.get("error_message", "error")
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench.get("time_unit", "ns")]
        entry["times"].append(bench["real_time"] * scale)
        if "MP/s" in bench:
            entry["rates"].append(bench["MP/s"])
    for entry in runs.values():
        entry["ms"] = statistics.median(entry["times"]) if entry["times"] else None
        entry["mps"] = statistics.median(entry["rates"]) if entry["rates"] else None
    return runs


def size_key(size):
    width, _, height = size.partition("x")
    return int(width) * int(height)


def fmt_ms(value):
    if value is None:
        return "-"
    return f"{value:.3f}" if value < 10 else f"{value:.1f}"


def status(entry):
    if entry is None:
        return "-"
    if entry["ms"] is not None:
        return fmt_ms(entry["ms"])
    return "not built" if entry["error"] == "not implemented" else "error"


def main(path):
    try:
        with open(path, encoding="utf-8") as file:
            data = json.load(file)
    except (OSError, ValueError) as error:
        sys.exit(f"table.py: no benchmark results in {path} ({error}); "
                 "did --benchmark_filter match nothing?")
    context = data.get("context", {})
    runs = collect(data.get("benchmarks", []))
    peers_of = {}
    for item in context.get("peers", "").split(";"):
        export, _, peers = item.partition(":")
        if export:
            peers_of[export] = [p for p in peers.split(",") if p]

    exports = []
    for kind, subject, _, _ in runs:
        if kind == "quillmark" and subject not in exports:
            exports.append(subject)

    header = ("export", "size", "threads", "ours ms", "ours MP/s", "peer", "peer ms", "ours/peer")
    rows = []
    errors = []
    slower = []
    for export in exports:
        peers = peers_of.get(export, [])
        keys = sorted((k for k in runs if k[0] == "quillmark" and k[1] == export),
                      key=lambda k: (size_key(k[2]), k[3]))
        for key in keys:
            ours = runs[key]
            if ours["ms"] is None and ours["error"] not in (None, "not implemented"):
                errors.append(f"{export} {key[2]} threads {key[3]}: {ours['error']}")
            mps = f"{ours['mps']:.1f}" if ours["mps"] is not None else "-"
            for peer in peers or [None]:
                theirs = runs.get(("opencv", peer, key[2], key[3])) if peer else None
                ratio = "-"
                if theirs and ours["ms"] is not None and theirs["ms"]:
                    ratio = f"{ours['ms'] / theirs['ms']:.2f}"
                    bound = SAME_CALL_BOUND if export in SAME_CALL else 1.0
                    if ours["ms"] / theirs["ms"] > bound:
                        slower.append(f"{export} {key[2]} threads {key[3]} vs {peer} {ratio}")
                rows.append((export, key[2], str(key[3]), status(ours), mps, peer or "-",
                             status(theirs) if peer else "-", ratio))

    widths = [max(len(header[i]), *(len(r[i]) for r in rows)) if rows else len(header[i])
              for i in range(len(header))]
    numeric = {2, 3, 4, 6, 7}

    def line(cells):
        return "  ".join(c.rjust(widths[i]) if i in numeric else c.ljust(widths[i])
                         for i, c in enumerate(cells)).rstrip()

    print(f"quillmark benchmark, {context.get('date', '')}, {context.get('num_cpus', '?')} cpus, "
          f"load {', '.join(f'{v:.1f}' for v in context.get('load_avg', []))}")
    print(line(header))
    print(line(["-" * w for w in widths]))
    previous = None
    for row in rows:
        print(line(row if row[0] != previous else ("",) + row[1:]))
        previous = row[0]
    print("slower than peer: " + (", ".join(slower) if slower else "none"))
    for error in errors:
        print("error:", error)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: table.py RESULTS.json")
    main(sys.argv[1])
