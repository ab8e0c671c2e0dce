#!/usr/bin/env python3
"""Runs the window benchmark: the real program started as a process on data folders of three
sizes, one user session per process (zenfa_window_bench), a few fresh processes per size, and
beside them their floors: an empty Qt window started and ended the same way, the data files
read with plain calls, fatture.dat's bytes written and synced. Each configuration is a kind of
folder (realistic: every client and article distinct, named with a skewed frequency; uniform:
a few hundred names spread evenly) and a way of running (on every core, or pinned to one).
Prints each measure with its median, its target and whether it is met, and the growth from the
middle size to the largest.

  window_runs.py BUILD_DIR WORK_DIR [--runs N] [--sizes 10000,100000,1000000]
                 [--configs realistic,realistic-pinned,uniform,uniform-pinned] [--core N]
                 [--core-missed FILE]

Run it under an X server (bench.sh uses xvfb-run). Ends with "every target met" or names the
missed targets with their figures, with those of --core-missed (one per line) first; exits 1
when any missed."""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import time

RECORD_BYTES = 442  # one invoice in fatture.dat
DATA_FILES = ("ALIQUOTE.TXT", "fatture.dat", "ZENFA.INI", "CLIENTI.TXT", "ARTICOLI.TXT")
# Articles and clients beside each number of invoices, as the lists grow with the business.
LISTS = {10000: 2000, 100000: 20000, 1000000: 200000}
REREADS = 10
ALL_CONFIGS = ("realistic", "realistic-pinned", "uniform", "uniform-pinned")

# step name in the driver's report -> measure as printed
ACTIONS = [
    ("summary_open", "summary window, first opening"),
    ("summary_from_list", 'summary: "dalla" list of "Fattura", first opening'),
    ("summary_to_list", 'summary: "alla" list of "Fattura", first opening'),
    ("summary_kind_client", 'summary: kind "Cliente" chosen'),
    ("summary_client_list", 'summary: "da" list of "Cliente", first opening'),
    ("summary_filter", "summary: Filtra on a client range"),
    ("summary_kind_article", 'summary: kind "Articolo" chosen'),
    ("summary_article_list", 'summary: "da" list of "Articolo", first opening'),
    ("articles_open", "articles window, first opening"),
    ("clients_open", "clients window, first opening"),
    ("print", '"Stampa" of the invoice (to a PDF)'),
    ("register", 'first "Registra"'),
    ("articles_sort", "articles sorted by Descrizione"),
    ("articles_ok", "articles window OK after the sort"),
]
SAVE = '"Esci e SALVA" until the process is gone'
STARTUP = "start-up until the invoice window is idle"
LOADED = "  (what the start reads beside it, in place after idle)"
MEMORY = "peak memory after every window"
REREAD_FIRST = f'memory after the {REREADS}th "Rileggi" Fatture, against the start'
REREAD_ONE = f'memory after the {REREADS}th "Rileggi" Fatture, against the first'


class SessionFailed(Exception):
    """A session that could not run to its end: its size gets no figures, only a missed row."""


def size_name(n):
    return {10000: "10k", 100000: "100k", 1000000: "1M"}.get(n, str(n))


def action_budget_ms(n):
    """What the user may wait for one action: 50 ms up to 100 000 invoices, 200 ms above."""
    return 50.0 if n <= 100000 else 200.0


def startup_factor(n):
    """A start may take this many times an empty Qt window's: 3 up to 100 000 invoices, 4 above."""
    return 3.0 if n <= 100000 else 4.0


def fmt_ms(ms):
    return f"{ms:.0f} ms" if ms >= 100 else f"{ms:.1f} ms"


def fmt_mb(kb):
    return f"{kb / 1024:.0f} MB"


def read_report(path):
    facts = {"step": {}, "dialog": [], "rss_reread": {}}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition(" ")
            if key == "step":
                name, ms = value.rsplit(" ", 1)
                facts["step"][name] = float(ms)
            elif key == "dialog":
                facts["dialog"].append(value)
            elif key == "rss_reread":
                n, kb = value.split()
                facts["rss_reread"][int(n)] = int(kb)
            else:
                facts[key] = value
    return facts


def data_bytes(folder):
    return sum(os.path.getsize(os.path.join(folder, n)) for n in DATA_FILES
               if os.path.exists(os.path.join(folder, n)))


def snapshot(folder):
    """The pristine files' identity: a run works on hard links to them and must only ever
    replace them, never write into them."""
    return {n: (s.st_ino, s.st_size, s.st_mtime_ns)
            for n in sorted(os.listdir(folder)) for s in [os.stat(os.path.join(folder, n))]}


class Runner:
    def __init__(self, build, work, pin_core):
        self.build, self.work, self.pin_core = build, work, pin_core

    def command(self, pinned, program, *args):
        cmd = [os.path.join(self.build, program), *args]
        return ["taskset", "-c", str(self.pin_core), *cmd] if pinned else cmd

    def io_floor(self, pinned, *args):
        out = subprocess.run(self.command(pinned, "zenfa_io_floor", *args), check=True,
                             capture_output=True, text=True).stdout
        return float(dict(l.split(" ", 1) for l in out.splitlines())["ms"])

    def session(self, pristine, tag, pinned, rereads=False):
        folder = os.path.join(self.work, f"run-{tag}")
        report = os.path.join(self.work, f"report-{tag}.txt")
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run(["cp", "-al", pristine, folder], check=True)
        before = snapshot(pristine)
        args = [folder, report] + (["--rereads"] if rereads else [])
        start = time.monotonic_ns()
        proc = subprocess.Popen(self.command(pinned, "zenfa_window_bench", *args),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            _, err = proc.communicate(timeout=600)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise SessionFailed(f"zenfa_window_bench on {pristine} hung and was killed")
        gone = time.monotonic_ns()
        facts = read_report(report) if os.path.exists(report) else {}
        if proc.returncode != 0 or "error" in facts:
            raise SessionFailed(f"zenfa_window_bench on {pristine} failed ({proc.returncode}): "
                                f"{facts.get('error', err.strip()[-300:])}")
        if snapshot(pristine) != before:
            raise SessionFailed(f"a run wrote into the generated folder {pristine}")
        facts["startup_ms"] = (int(facts["idle"]) - start) / 1e6
        facts["loaded_ms"] = (int(facts["loaded"]) - int(facts["idle"])) / 1e6
        if not rereads:
            invoices = int(facts["data_invoices"])
            saved = os.path.getsize(os.path.join(folder, "fatture.dat"))
            if saved != (invoices + 1) * RECORD_BYTES:
                raise SessionFailed(f"the save on {folder} left fatture.dat at {saved} bytes")
            facts["save_ms"] = (gone - int(facts["exit_click"])) / 1e6
            facts["save_floor_ms"] = self.io_floor(pinned, "write",
                                                   os.path.join(folder, "fatture.dat"))
        shutil.rmtree(folder)
        os.remove(report)
        return facts

    def empty_window(self, pinned, width, height):
        report = os.path.join(self.work, "report-empty.txt")
        start = time.monotonic_ns()
        subprocess.run(self.command(pinned, "zenfa_empty_window", report, str(width), str(height)),
                       check=True, timeout=120, stderr=subprocess.DEVNULL)
        gone = time.monotonic_ns()
        facts = read_report(report)
        os.remove(report)
        return {"startup": (int(facts["idle"]) - start) / 1e6,
                "exit": (gone - int(facts["exit_click"])) / 1e6,
                "peak_kb": int(facts["peak_kb"]), "platform": facts.get("platform", "?")}


def folder_for(runner, generator_build, mode, n):
    pristine = os.path.join(runner.work, f"data-{mode}-{size_name(n)}")
    lists = LISTS.get(n, n // 5)
    if not os.path.isdir(pristine):
        mode_args = ["--uniform"] if mode == "uniform" else []
        subprocess.run([os.path.join(generator_build, "zenfa_generate"), *mode_args, pristine,
                        str(n), str(lists), str(lists)], check=True, stdout=subprocess.DEVNULL)
    return pristine


def measure(runner, pristine, n, runs, pinned, tag):
    med = statistics.median
    sessions, empties = [], []
    for r in range(runs):
        s = runner.session(pristine, f"{tag}-{r}", pinned)
        width, height = s["window"].split()
        sessions.append(s)
        # The floor right after, on the same moment of the machine.
        empties.append(runner.empty_window(pinned, width, height))
    reread = runner.session(pristine, f"{tag}-rereads", pinned, rereads=True)
    return {
        "invoices": n,
        "platform": sessions[0]["platform"],
        "floor_platform": empties[0]["platform"],
        "steps": {k: med([s["step"][k] for s in sessions]) for k, _ in ACTIONS},
        "startup": med([s["startup_ms"] for s in sessions]),
        "loaded": med([s["loaded_ms"] for s in sessions]),
        "save": med([s["save_ms"] for s in sessions]),
        "save_floor": med([s["save_floor_ms"] for s in sessions]),
        "empty_startup": med([e["startup"] for e in empties]),
        "empty_exit": med([e["exit"] for e in empties]),
        "empty_peak_kb": med([e["peak_kb"] for e in empties]),
        "peak_kb": med([int(s["peak_kb"]) for s in sessions]),
        "data_bytes": data_bytes(pristine),
        "rss_start": int(reread["rss_start"]),
        "rss_first": reread["rss_reread"][1],
        "rss_last": reread["rss_reread"][REREADS],
        "filtered": sessions[0]["filtered"],
        "dialogs": sorted({d for s in sessions for d in s["dialog"]}),
    }


def rows_of(results, failures):
    rows = []  # measure, size text, figure text, target text, ok

    def add(measure, size, figure, target, ok):
        rows.append((measure, size, figure, target, ok))

    def growth(measure, values):
        by = {r["invoices"]: v for r, v in zip(results, values)}
        if 100000 in by and 1000000 in by and by[100000] > 0:
            ratio = by[1000000] / by[100000]
            limit = 10 * math.log(1e6) / math.log(1e5)
            add(measure, "100k->1M", f"x{ratio:.1f}", f"<= x{limit:.1f} (n log n)", ratio <= limit)

    for key, measure in ACTIONS:
        for r in results:
            ms, budget = r["steps"][key], action_budget_ms(r["invoices"])
            add(measure, size_name(r["invoices"]), fmt_ms(ms), f"<= {fmt_ms(budget)}",
                ms <= budget)
        growth(measure, [r["steps"][key] for r in results])

    for r in results:
        limit = 1.3 * r["save_floor"] + r["empty_exit"]
        add(SAVE, size_name(r["invoices"]), fmt_ms(r["save"]),
            f"<= 1.3 x synced write {fmt_ms(r['save_floor'])} + empty window's end "
            f"{fmt_ms(r['empty_exit'])}", r["save"] <= limit)
    growth(SAVE, [r["save"] for r in results])

    for r in results:
        factor = startup_factor(r["invoices"])
        add(STARTUP, size_name(r["invoices"]), fmt_ms(r["startup"]),
            f"<= {factor:.0f} x empty window {fmt_ms(r['empty_startup'])}",
            r["startup"] <= factor * r["empty_startup"])
    growth(STARTUP, [r["startup"] for r in results])
    for r in results:
        add(LOADED, size_name(r["invoices"]), fmt_ms(r["loaded"]), "for the record", None)

    for r in results:
        data_kb = r["data_bytes"] / 1024
        limit = 2 * data_kb + r["empty_peak_kb"]
        # The goal speaks of a business's folders; below them Qt's own memory is most of it.
        add(MEMORY, size_name(r["invoices"]), fmt_mb(r["peak_kb"]),
            f"< 2 x data {fmt_mb(data_kb)} + empty window {fmt_mb(r['empty_peak_kb'])}"
            if r["invoices"] >= 100000 else "for the record",
            r["peak_kb"] < limit if r["invoices"] >= 100000 else None)
    growth(MEMORY, [r["peak_kb"] for r in results])

    for measure, base in ((REREAD_FIRST, "rss_start"), (REREAD_ONE, "rss_first")):
        for r in results:
            grown = r["rss_last"] / r[base] - 1
            what = "the start" if base == "rss_start" else "the first"
            add(measure, size_name(r["invoices"]), f"{fmt_mb(r['rss_last'])} ({100 * grown:+.1f} %)",
                f"<= {what} {fmt_mb(r[base])} + 5 %", grown <= 0.05)

    # A session meets no message: any means it did not go as a user's would.
    others = [d for r in results for d in r["dialogs"]]
    add("messages shown", "all", str(len(others)), "0", not others)
    for n, _ in failures:
        add("window session", size_name(n), "failed", "runs to its end", False)
    return rows, others


def print_table(config, results, failures, rows, others, runs):
    print()
    platform = results[0]["platform"] if results else "?"
    floor_platform = results[0]["floor_platform"] if results else "?"
    print(f"window rows, {config} folders" +
          (", the program and its floors pinned to one core" if config.endswith("pinned") else "") +
          f": platform {platform} (virtual X server), empty window on {floor_platform}; "
          f"median of {runs} fresh processes per size")
    widths = [58, 9, 16, 64, 3]
    head = ("measure", "size", "figure", "target", "ok")
    print("  ".join(h.ljust(w) for h, w in zip(head, widths)))
    print("  ".join("-" * w for w in widths))
    last = None
    for measure, size, figure, target, ok in rows:
        shown = measure if measure != last else ""
        last = measure
        cells = (shown, size, figure, target, "" if ok is None else "yes" if ok else "NO")
        print("  ".join(str(c).ljust(w) for c, w in zip(cells, widths)).rstrip())
    for r in results:
        got, total = (int(x) for x in r["filtered"].split())
        print(f"  Filtra at {size_name(r['invoices'])} kept {got} of {total} invoices "
              f"({100 * got / total:.0f} %)")
    for d in others:
        print(f"  message: {d}")
    for n, why in failures:
        print(f"  session at {size_name(n)} failed: {why}")


RECEIPTS_SIZE = 100000
RECEIPTS_OPEN = "summary window, first opening, a receipt per invoice"


def measure_receipts(runner, runs):
    """The summary's first opening on a folder with the electronic invoice on and a delivery
    receipt per invoice, the last of them come since the summary was last opened: the median
    of fresh processes, each on hard links to the folder's files (its receipts reached
    through a link to the folder), and the new receipt found in RICEVUTE.TXT after each."""
    pristine = os.path.join(runner.work, f"data-{size_name(RECEIPTS_SIZE)}-receipts")
    lists = LISTS.get(RECEIPTS_SIZE, RECEIPTS_SIZE // 5)
    if not os.path.isdir(pristine):
        subprocess.run([os.path.join(runner.build, "zenfa_generate"), pristine,
                        str(RECEIPTS_SIZE), str(lists), str(lists), "--receipts"], check=True,
                       stdout=subprocess.DEVNULL)
    book = os.path.getsize(os.path.join(pristine, "RICEVUTE.TXT"))
    times, dialogs = [], []
    for r in range(runs):
        folder = os.path.join(runner.work, f"run-receipts-{r}")
        report = os.path.join(runner.work, f"report-receipts-{r}.txt")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name in os.listdir(pristine):
            source = os.path.join(pristine, name)
            if os.path.isdir(source):
                os.symlink(source, os.path.join(folder, name))
            else:
                os.link(source, os.path.join(folder, name))
        proc = subprocess.run(runner.command(False, "zenfa_window_bench", folder, report,
                                             "--receipts"), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True, timeout=600)
        facts = read_report(report) if os.path.exists(report) else {}
        if proc.returncode != 0 or "error" in facts:
            raise SessionFailed(f"zenfa_window_bench --receipts failed ({proc.returncode}): "
                                f"{facts.get('error', proc.stderr.strip()[-300:])}")
        if os.path.getsize(os.path.join(folder, "RICEVUTE.TXT")) <= book:
            raise SessionFailed("the new receipt did not reach RICEVUTE.TXT")
        times.append(facts["step"]["summary_open_receipts"])
        dialogs += facts["dialog"]
        shutil.rmtree(folder)
        os.remove(report)
    return statistics.median(times), dialogs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("work")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--sizes", default="10000,100000,1000000")
    ap.add_argument("--configs", default=",".join(ALL_CONFIGS))
    ap.add_argument("--core", type=int, default=0, help="the core a pinned run is kept to")
    ap.add_argument("--core-missed")
    a = ap.parse_args()
    sizes = [int(s) for s in a.sizes.split(",")]
    configs = a.configs.split(",")
    runner = Runner(a.build, a.work, a.core)
    missed = []
    if a.core_missed and os.path.exists(a.core_missed):
        with open(a.core_missed, encoding="utf-8") as f:
            missed += [l.strip() for l in f if l.strip()]
    for config in configs:
        mode = config.split("-")[0]
        pinned = config.endswith("-pinned")
        results, failures = [], []
        for n in sizes:
            print(f"window benchmark, {config}: {n} invoices, {a.runs} fresh processes...",
                  file=sys.stderr)
            pristine = folder_for(runner, a.build, mode, n)
            try:
                results.append(measure(runner, pristine, n, a.runs, pinned,
                                       f"{config}-{size_name(n)}"))
            except SessionFailed as e:
                failures.append((n, str(e)))
        rows, others = rows_of(results, failures)
        print_table(config, results, failures, rows, others, a.runs)
        missed += [f"{m.strip()} at {s} ({config}): {fig}, target {t}"
                   for m, s, fig, t, ok in rows if ok is False]
    if RECEIPTS_SIZE in sizes:
        print(f"window benchmark: {RECEIPTS_SIZE} invoices with receipts, {a.runs} fresh "
              "processes...", file=sys.stderr)
        budget = action_budget_ms(RECEIPTS_SIZE)
        try:
            ms, dialogs = measure_receipts(runner, a.runs)
            print()
            print(f"{RECEIPTS_OPEN} at {size_name(RECEIPTS_SIZE)}: {fmt_ms(ms)}, target "
                  f"<= {fmt_ms(budget)}")
            for d in dialogs:
                print(f"  message: {d}")
            if ms > budget:
                missed.append(f"{RECEIPTS_OPEN} at {size_name(RECEIPTS_SIZE)}: {fmt_ms(ms)}, "
                              f"target <= {fmt_ms(budget)}")
            if dialogs:
                missed.append(f"messages shown with receipts: {len(dialogs)}, target 0")
        except SessionFailed as e:
            missed.append(f"{RECEIPTS_OPEN}: failed: {e}")
    print()
    if missed:
        print("targets missed:")
        for m in missed:
            print(f"  {m}")
    else:
        print("every target met")
    return 0 if not missed else 1


if __name__ == "__main__":
    sys.exit(main())
