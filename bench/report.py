#!/usr/bin/env python3
"""Prints one table from the benchmarks' JSON: each measure at its small and large size, the
ratio, and the target it must meet. Exits 1 when a target is missed.

  report.py [--missed-out FILE] JSON...

With --missed-out the missed measures go to FILE, one a line, for the window benchmark's
verdict to name them with its own; the table then ends without a verdict of its own."""

import json
import sys


def plain_name(b):
    """The benchmark's family and argument, without the suffixes Google Benchmark adds for
    its run options (min_time:, iterations:, repeats:, manual_time, real_time)."""
    name = b.get("run_name", b["name"])
    parts = [p for p in name.split("/")
             if p not in ("manual_time", "real_time", "process_time")
             and not p.startswith(("min_time:", "iterations:", "repeats:", "threads:"))]
    return "/".join(parts)


def load(paths):
    runs = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type", "iteration") != "iteration":
                    continue
                runs[plain_name(b)] = b
    return runs


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def fmt(s):
    if s is None:
        return "-"
    for unit, f in (("s", 1), ("ms", 1e3), ("us", 1e6), ("ns", 1e9)):
        if s * f >= 1:
            return f"{s * f:.3g} {unit}"
    return f"{s * 1e9:.3g} ns"


rows = []  # measure, small, large, ratio text, target text, ok


def scaling(runs, family, small, large, limit, per_item=False, label=None):
    a, b = runs.get(f"{family}/{small}"), runs.get(f"{family}/{large}")
    name = label or family.removeprefix("BM_")
    if not a or not b:
        rows.append((name, None, None, "missing", f"<= {limit}", False))
        return
    sa, sb = seconds(a), seconds(b)
    if per_item:
        sa, sb = sa / small, sb / large
        name += " (per line)"
    ratio = sb / sa
    rows.append((f"{name} {small} -> {large}", sa, sb, f"{ratio:.2f}", f"<= {limit}", ratio <= limit))


def counter_pair(runs, bench, small_key, large_key, limit, name, unit=1e-3):
    b = runs.get(bench)
    if not b or small_key not in b or large_key not in b:
        rows.append((name, None, None, "missing", f"< {limit}", False))
        return
    small, large = b[small_key] * unit, b[large_key] * unit
    ratio = large / small
    rows.append((name, small, large, f"{ratio:.2f}", f"<= {limit}", ratio <= limit))


def single(runs, bench, name):
    b = runs.get(bench)
    rows.append((name, seconds(b) if b else None, None, "-", "measured", b is not None))


def main():
    args = sys.argv[1:]
    missed_out = None
    if args[:1] == ["--missed-out"]:
        missed_out, args = args[1], args[2:]
    runs = load(args)
    single(runs, "BM_PriceEditWithFullRecalc", "invoice cell edit with full recomputation")
    scaling(runs, "BM_FillArticleLookup", 2000, 20000, 2, per_item=True)
    scaling(runs, "BM_FillClientLookup", 2000, 20000, 2, per_item=True)
    for family in ("BM_FillGrid", "BM_StoreGrid", "BM_SortGridByColumn", "BM_ClipboardText"):
        scaling(runs, family, 2000, 20000, 15)
    counter_pair(runs, "BM_LoadStoreVsRawRead", "load_raw_ms", "load_store_ms", 3,
                 "load 100 000 invoices: raw read -> store")
    counter_pair(runs, "BM_SaveStoreVsRawWrite", "save_raw_ms", "save_store_ms", 3,
                 "save 100 000 invoices: raw write -> store")
    counter_pair(runs, "BM_RegisterIntoFullVsEmptyStore", "empty_us", "full_us", 2,
                 "register one invoice: empty -> 100 000 store", unit=1e-6)
    scaling(runs, "BM_FillFiltersAndArticleRange", 10000, 100000, 15)

    startup = runs.get("BM_Startup/large")
    empty = runs.get("BM_Startup/empty")
    raw = runs.get("BM_ReadDataFilesRaw/large")
    if startup and empty and raw:
        se, sl, sr = seconds(empty), seconds(startup), seconds(raw)
        budget = 1.5 * se + sr
        rows.append(("start-up: empty -> large folder", se, sl, f"{sl / se:.2f}",
                     f"<= 1.5 x empty + raw read ({fmt(budget)})", sl <= budget))
    else:
        rows.append(("start-up: empty -> large folder", None, None, "missing", "", False))
    # A start-up on a good folder shows no message; the benchmark answers any and counts it.
    for size in ("empty", "large"):
        b = runs.get(f"BM_Startup/{size}")
        if b is not None:
            shown = int(b.get("dialogs", 0))
            rows.append((f"messages shown at start-up ({size})", None, None, str(shown), "0",
                         shown == 0))
    peak = runs.get("BM_Startup/large", {}).get("peak_rss_bytes")
    data = runs.get("BM_Startup/large", {}).get("data_bytes")
    if peak and data:
        ratio = peak / data
        rows.append(("peak memory / data on disk (large)", None, None, f"{ratio:.2f}", "< 10", ratio < 10))

    widths = [44, 10, 10, 8, 34, 4]
    head = ("measure", "small", "large", "ratio", "target", "ok")
    print("  ".join(h.ljust(w) for h, w in zip(head, widths)))
    print("  ".join("-" * w for w in widths))
    for name, small, large, ratio, target, ok in rows:
        cells = (name, fmt(small), fmt(large), ratio, target, "yes" if ok else "NO")
        print("  ".join(str(c).ljust(w) for c, w in zip(cells, widths)))
    missed = [f"{r[0]}: {r[3]}, target {r[4]}" for r in rows if not r[5]]
    if missed_out:
        with open(missed_out, "w", encoding="utf-8") as f:
            f.writelines(f"{m}\n" for m in missed)
        return 0 if not missed else 1
    print()
    print("every target met" if not missed else f"targets missed: {', '.join(missed)}")
    return 0 if not missed else 1


if __name__ == "__main__":
    sys.exit(main())
