#!/usr/bin/env python3
"""Takes the screenshots of docs/screenshots: the accessibility settings and their effect, the
real-word line, the progress and the sync line, in the three languages.

Run it on an X display (tools/with-display gives a private one), from the repository root:
  tools/with-display python3 tools/a11y_screenshots.py --petek build/release/src/app/petek \
      --sim build/release/src/app/petek-sim --out docs/screenshots
Each shot writes its saved state with petek-sim into a fresh folder, starts the window on it,
clicks and drags with xdotool as a player would, and lets the game write the screenshot.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

CANVAS_W, CANVAS_H = 720, 1280
WIN_W, WIN_H = 540, 960


def to_window(x, y):
    s = min(WIN_W / CANVAS_W, WIN_H / CANVAS_H)
    return round(WIN_W / 2 + x * s), round(WIN_H / 2 - y * s)


def xdotool(*words):
    subprocess.run(["xdotool"] + [str(w) for w in words], check=True, timeout=30,
                   capture_output=True)


def click(win, x, y):
    wx, wy = to_window(x, y)
    xdotool("mousemove", "--window", win, wx, wy, "mousedown", "1")
    time.sleep(0.08)
    xdotool("mouseup", "1")
    time.sleep(0.35)


def press(win, x, y):
    wx, wy = to_window(x, y)
    xdotool("mousemove", "--window", win, wx, wy, "mousedown", "1")
    time.sleep(0.1)


def move(win, x, y):
    wx, wy = to_window(x, y)
    xdotool("mousemove", "--window", win, wx, wy)
    time.sleep(0.1)


def release(win):
    xdotool("mouseup", "1")
    time.sleep(0.05)


def cells_of(sim, data, assets, answer, seed):
    """Canvas positions of the letters of an answer on the board the seed draws."""
    script = "seed %d\nscene 1\n" % seed + "".join("print-position cell a%d.%d\n" % (answer, k)
                                   for k in range(12))
    out = subprocess.run([sim, "--data-dir", data, "--assets", assets, "-"], input=script,
                         capture_output=True, text=True, timeout=60)
    pts = []
    for line in out.stdout.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[0] == "cell":
            pts.append((float(parts[2]), float(parts[3])))
    return pts


def shot(args, name, keys, scene, actions, after, seed=3, lead=1.2):
    work = tempfile.mkdtemp(prefix="petek-shot-")
    try:
        data = os.path.join(work, "data")
        env = dict(os.environ, HOME=work, SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
        script = "".join(("set-string %s %s\n" if isinstance(v, str) else "set-int %s %d\n")
                         % (k, v) for k, v in keys.items())
        subprocess.run([args.sim, "--data-dir", data, "--assets", args.assets, "-"],
                       input=script, check=True, capture_output=True, text=True, timeout=60,
                       env=env)
        probe = os.path.join(work, "probe")
        shutil.copytree(data, probe)
        ctx = {"cells": lambda a: cells_of(args.sim, probe, args.assets, a, seed)}
        plan = actions(ctx) if callable(actions) else actions
        out = os.path.abspath(os.path.join(args.out, name + ".png"))
        t0 = time.monotonic()
        game = subprocess.Popen([args.petek, "--data-dir", data, "--assets", args.assets,
                                 "--seed", str(seed), "--scene", str(scene), "--window",
                                 "%dx%d" % (WIN_W, WIN_H), "--screenshot", out, "--after",
                                 str(after), "--quit-after", str(after + 0.3)],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        win = subprocess.run(["xdotool", "search", "--sync", "--name", "Petek"], check=True,
                             capture_output=True, text=True, timeout=30).stdout.split()[0]
        # The actions begin a fixed time after the start, so that a shot can catch a moment
        # as short as a refused word's half second.
        time.sleep(max(0.0, t0 + lead - time.monotonic()))
        for step in plan:
            step[0](win, *step[1:])
        game.wait(timeout=60)
        print("wrote", out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--petek", required=True)
    ap.add_argument("--sim", required=True)
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--out", default="docs/screenshots")
    ap.add_argument("--only", default="", help="only the shots whose name holds this")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    C = lambda x, y: (click, x, y)
    langs = [("tr", "tr"), ("en", "eng"), ("de", "german")]
    shots = []
    for code, dil in langs:
        # The settings with their new entry and the sync line, then the dialog open.
        shots.append(("settings-" + code, {"dil": dil}, 0, [C(155, -20)], 2.2))
        shots.append(("display-and-touch-" + code,
                      {"dil": dil, "harfBoyutu": 1, "dokunarakSec": 1}, 0,
                      [C(155, -20), C(0, 160)], 3.0))
        # A sync line after a failed upload (the record server's port is closed).
        shots.append(("sync-failed-" + code,
                      {"dil": dil, "oyun": "kayitli", "kullaniciAdi": "oyuncu"}, 0,
                      [C(155, -20)], 3.5))
    mod = {"tr": "normal", "en": "eng", "de": "german"}
    for code, dil in langs:
        keys = {"dil": dil, "Mod": mod[code], "IpucuMiktarim": 5}
        # Hint, selected and wrong cells side by side: a hint, then a drag held down.
        def held(ctx):
            a = ctx["cells"](0)
            return [C(-255, -491), (press, *a[1]), (move, *a[2])] if len(a) > 2 else []
        shots.append(("cells-" + code, keys, 1, held, 4.5))
        hc = dict(keys, yuksekKontrast=1, harfBoyutu=1)
        shots.append(("cells-high-contrast-" + code, hc, 1, held, 4.5))
    # The real-word line: LION's I, O, N make ION.
    for code, dil in langs:
        keys = {"dil": dil, "Mod": "eng", "sonBulmacaNoEng": 0}

        def ion(ctx):
            a = ctx["cells"](0)
            return [(press, *a[1]), (move, *a[2]), (move, *a[3]), (release,)]
        shots.append(("real-word-" + code, keys, 1, ion, 1.8, 1.5))
    # Progress: the Turkish mode panel in the middle of every mode; the play tile in English
    # and German; the chapter summary.
    mid = {"NormalKalinanBolum": 2, "sonBulmacaNo": 7, "sonBulmacaNoTersine": 40,
           "sonBulmacaNoEng": 12, "sonBulmacaNoGerman": 5}
    shots.append(("progress-tr", dict(mid, dil="tr"), 0, [C(0, 160)], 2.5))
    shots.append(("progress-en", dict(mid, dil="eng"), 0, [], 2.0))
    shots.append(("progress-de", dict(mid, dil="german"), 0, [], 2.0))
    for name, keys, scene, actions, after, *lead in shots:
        if args.only and args.only not in name:
            continue
        shot(args, name, keys, scene, actions, after, lead=lead[0] if lead else 1.2)


if __name__ == "__main__":
    sys.exit(main())
