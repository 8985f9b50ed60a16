#!/usr/bin/env python3
"""Figures of the browser build: the module's size (raw and gzipped), the time from navigation
to the first frame shown in Debian's headless chromium, and the CPU the page takes on a still
screen.

    /usr/bin/python3 bench/web/page_bench.py [--www build/web/www] [--loads 7] [--idle 10]

Each load runs in a fresh browser (empty cache, empty IndexedDB) against a page served on
loopback. The idle figure is the CPU time of every chromium process (renderer and GPU process,
which draws with SwiftShader here) over --idle seconds of the menu left alone, after it has
had two seconds to settle, with the frames the page drew in that time.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "web"))

import cdp  # noqa: E402
import serve  # noqa: E402


def process_tree(root):
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(pid))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def cpu_seconds(pids):
    tick = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total / tick


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--www", default=os.path.join("build", "web", "www"))
    ap.add_argument("--loads", type=int, default=7)
    ap.add_argument("--idle", type=float, default=10.0)
    args = ap.parse_args()

    for name in ("petek.wasm", "petek.js", "petek.data", "petek-words.data"):
        path = os.path.join(args.www, name)
        with open(path, "rb") as f:
            raw = f.read()
        print("%-16s %9d bytes, gzip -9: %9d bytes" % (name, len(raw),
                                                       len(gzip.compress(raw, 9))))

    server = serve.PageServer(args.www, port=0, quiet=True)
    firsts, marks = [], []
    try:
        for i in range(args.loads):
            browser = cdp.Browser()
            try:
                page = browser.new_page()
                page.navigate(server.url)
                firsts.append(page.wait_for(
                    "window.Module && Module.petekPage && Module.petekPage.firstFrameMs", 60,
                    "the first frame"))
                marks.append(page.eval("Module.petekPage.marks") or {})
                if i == args.loads - 1:
                    time.sleep(2)
                    pids = process_tree(browser.proc.pid)
                    frames0 = page.eval("Module.petekPage.frames")
                    cpu0, t0 = cpu_seconds(pids), time.monotonic()
                    time.sleep(args.idle)
                    cpu1, t1 = cpu_seconds(pids), time.monotonic()
                    frames1 = page.eval("Module.petekPage.frames")
            finally:
                browser.close()
    finally:
        server.close()
    print("first frame: median %.0f ms, min %.0f, max %.0f over %d cold loads" %
          (statistics.median(firsts), min(firsts), max(firsts), len(firsts)))
    for step in ("script", "preRun", "savedGameRead", "runtime"):
        values = [m[step] for m in marks if step in m]
        if values:
            print("  %-14s median %5.0f ms" % (step, statistics.median(values)))
    print("still menu: %.1f %% of one core (all chromium processes) over %.0f s, "
          "%d frames drawn" % (100 * (cpu1 - cpu0) / (t1 - t0), t1 - t0, frames1 - frames0))


if __name__ == "__main__":
    main()
