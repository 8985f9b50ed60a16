#!/usr/bin/env python3
"""Kills the real window with SIGKILL at random moments of scripted play, again and again, and
checks each time that the saved game is one the player could have reached.

On the X display it is given (tools/with-display starts a private one), each round starts petek
over the same saved game with `--write-log`, plays it with xdotool (buttons of every scene, the
first board's right words, wrong drags, hints, market grants, the back key) and kills it, either
at a random moment or a few milliseconds after a button that writes. Then:

- the saved state, read back by petek-sim, must be what the acknowledged writes of the log left,
  or that with the one write in progress at the kill (a write whose commit had not returned);
- it must keep the rules of the saved state (tools/soak/saved_state.py);
- opening it (petek-sim, then the next round's window) logs no store moved aside, no write not
  saved, no error but an ad's, and no sanitizer report.

Rounds go on until --kills kills have been made; a round whose window ends by itself with
status 0 (a click that landed on the exit dialog's yes) is checked the same way and counted
apart. A crash fails the test.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "soak"))
import saved_state  # noqa: E402

CANVAS_W, CANVAS_H = 720, 1280

# Buttons per scene that a round may press. Left out: whatever opens a browser (the store
# page, a card's page, rate the game) or reaches the network (the online record's dialogs).
BUTTONS = {
    0: ["objeler1", "objeler2", "objeler4", "objeler5", "objeler6", "modSecim_normal_B",
        "modSecim_tersine_B", "modSecim_eng_B", "modSecim_german_B", "kapat_B",
        "marketKapat_B", "urun_1_B", "urun_2_B", "urun_3_B", "urun_4_B", "sesAcik",
        "sesKapali", "dil_0_B", "dil_1_B", "dil_2_B", "basilanaGorePanel_yoldas_B",
        "cikisYapHayir_B", "oyunKayitlariniSifirla_B", "oyunuSifirlaHAYIR_B",
        "oyunuSifirlaEVET_B", "modlarKapat_B", "erisimAc_B", "harfBoyutu_0_B",
        "harfBoyutu_1_B", "yuksekKontrast_0_B", "yuksekKontrast_1_B", "dokunarakSec_0_B",
        "dokunarakSec_1_B", "erisimKapat_B"],
    1: ["ipucuKullan_B", "ipucuKullan_B", "ipucuKazan_B", "odulKazan_B", "geriTusu_B",
        "marketKapat_B", "urun_1_B", "urun_2_B", "urun_3_B", "urun_4_B",
        "ilkGostermePaneliniKapat_B", "oyunSonuAnamenu_B"],
    2: ["diplomaArti_B", "diplomaEksi_B", "beyinArti_B", "beyinEksi_B", "anlamArti_B",
        "anlamEksi_B", "ipucuOlustur_B", "ipucuOlustur_B", "kabulEt_B",
        "ayniSekildeTekrarla_B", "menuyeDon_B"],
    3: ["kart_%d_B" % k for k in range(18)] + ["tiklananiKapat_B", "kapat_B", "menuyeDon_B"],
}
# Where a press leads: the scene the play believes is on afterwards.
LEADS_TO = {"menuyeDon_B": 0, "geriTusu_B": 0, "oyunSonuAnamenu_B": 0, "objeler5": 3,
            "basilanaGorePanel_yoldas_B": 2, "modSecim_normal_B": 1, "modSecim_tersine_B": 1,
            "modSecim_eng_B": 1, "modSecim_german_B": 1}
# The menu's panels a button stands in, opened first as a player does.
OPENED_BY = {"modSecim": ["objeler4"], "urun_": ["objeler1"], "erisimAc_B": ["objeler2"],
             "harfBoyutu": ["objeler2", "erisimAc_B"], "yuksekKontrast": ["objeler2", "erisimAc_B"],
             "dokunarakSec": ["objeler2", "erisimAc_B"],
             "oyunuSifirla": ["objeler2", "oyunKayitlariniSifirla_B"]}
BOARD_CELLS = list(range(11, 42)) + list(range(50, 55))
# Presses that write the saved game in the frame they are handled.
WRITES_AT_ONCE = [(0, "sesAcik"), (0, "sesKapali"), (0, "objeler1"), (0, "objeler2"),
                  (0, "harfBoyutu_1_B"), (0, "dokunarakSec_0_B"),
                  (0, "urun_1_B"), (0, "urun_4_B"), (1, "ipucuKullan_B"), (1, "ipucuKullan_B"),
                  (1, "urun_2_B"), (2, "menuyeDon_B"), (3, "menuyeDon_B")]


def fail(message):
    print("kill: FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class Round:
    def __init__(self, args, env, rng, wid, positions, answers):
        self.args, self.env, self.rng, self.wid = args, env, rng, wid
        self.positions, self.answers = positions, answers

    def window_xy(self, x, y):
        w, h = self.args.size
        s = min(w / CANVAS_W, h / CANVAS_H)
        return round(w / 2 + x * s), round(h / 2 - y * s)

    def xdotool(self, *words):
        # The window may be gone (killed) at any moment: a failure here ends the round's play.
        try:
            out = subprocess.run(["xdotool"] + [str(w) for w in words], env=self.env,
                                 capture_output=True, text=True, timeout=30)
            return out.returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def click(self, scene, name, wait=True):
        """Presses the button; with wait=False returns the running xdotool at once (or None),
        so that the caller can watch what the press does while it is being made."""
        at = self.positions.get(scene, {}).get(name)
        if not at:
            return True if wait else None
        x, y = self.window_xy(*at)
        words = ["mousemove", "--window", self.wid, x, y, "click", 1]
        if wait:
            return self.xdotool(*words)
        return subprocess.Popen(["xdotool"] + [str(w) for w in words], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def drag(self, points):
        words = []
        for i, (x, y) in enumerate(self.window_xy(*p) for p in points):
            if i == 0:
                words += ["mousemove", "--window", self.wid, x, y, "sleep", "0.03",
                          "mousedown", 1]
            else:
                px, py = last
                for k in range(1, 4):  # through the shared edge in small steps
                    words += ["mousemove", "--window", self.wid, round(px + (x - px) * k / 3),
                              round(py + (y - py) * k / 3), "sleep", "0.02"]
            last = (x, y)
        words += ["sleep", "0.03", "mouseup", 1]
        return self.xdotool(*words)

    def back(self):
        return self.xdotool("key", "--window", self.wid, "Escape")


def probe(args, data, seed, scene):
    """Where the buttons of every scene stand, and the first board's answers when the window
    starts on the puzzle: petek-sim over a copy of the saved game, with the window's seed."""
    copy = os.path.join(args.work, "probe")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(data, copy)
    lines = ["seed %d" % seed, "scene %d" % scene]
    if scene == 1:
        lines += ["echo board"] + ["try print-position cell a%d.%d" % (a, k)
                                   for a in range(4) for k in range(25)]
    order = [scene] + [s for s in range(4) if s != scene]
    for s in order:
        if s != scene:
            lines.append("scene %d" % s)
        lines.append("echo scene %d" % s)
        lines += ["try print-position " + n for n in sorted(set(BUTTONS[s]))]
        if s == 1:
            lines += ["try print-position harfPozisyonu%d" % n for n in BOARD_CELLS]
    rc, out, err = saved_state.run_sim(args.sim, "\n".join(lines) + "\n", args.assets,
                                       data_dir=copy, env=args.sim_env)
    if rc != 0:
        fail("the probe failed (%d): %s" % (rc, err.strip()[-2000:]))
    positions, answers, current = {}, {}, None
    for line in out.splitlines():
        w = line.split()
        if line.startswith("scene "):
            current = int(w[1])
            positions[current] = {}
        elif line == "board":
            current = "board"
        elif current == "board" and w[0] == "cell" and len(w) == 4:
            a, k = (int(v) for v in w[1][1:].split("."))
            answers.setdefault(a, {})[k] = (float(w[2]), float(w[3]))
        elif isinstance(current, int) and len(w) == 3 and not line.startswith("try:"):
            positions[current][w[0]] = (float(w[1]), float(w[2]))
    words = [[cells[k] for k in sorted(cells)] for a, cells in sorted(answers.items())]
    return positions, words


def play(rnd, scene, deadline, kill_after_write):
    """Random play until the deadline (or until the window is gone). With kill_after_write,
    returns right after pressing a button that writes, for the caller to kill at once."""
    rng = rnd.rng
    words = list(rnd.answers)
    cells = rnd.positions.get(1, {})
    while time.monotonic() < deadline:
        pick = rng.random()
        ok = True
        if scene == 1 and words and pick < 0.35:
            ok = rnd.drag(words.pop(0))
        elif scene == 1 and pick < 0.5:
            anchors = [cells.get("harfPozisyonu%d" % n) for n in rng.sample(BOARD_CELLS, 4)]
            ok = rnd.drag([a for a in anchors if a] or [(0, 0)])
        elif pick < 0.55:
            ok = rnd.back()
            scene = 0
        elif scene == 0 and pick < 0.7:
            # The market: its bundle is four writes in a row.
            rnd.click(0, "objeler1")
            time.sleep(0.35)
            ok = rnd.click(0, rng.choice(("urun_1_B", "urun_2_B", "urun_3_B", "urun_4_B")))
        else:
            s = scene if rng.random() < 0.85 else rng.randrange(4)
            name = rng.choice(BUTTONS[s])
            if name == "oyunuSifirlaEVET_B" and rng.random() < 0.5:
                name = "oyunuSifirlaHAYIR_B"
            if s == 0:
                for prefix, panels in OPENED_BY.items():
                    if name.startswith(prefix) and rng.random() < 0.8:
                        for panel in panels:
                            rnd.click(0, panel)
                            time.sleep(0.35)
            ok = rnd.click(s, name)
            scene = LEADS_TO.get(name, scene)
        if not ok:
            return
        if kill_after_write and time.monotonic() > deadline - 0.5:
            # The last act: a button that writes, and the kill while it does.
            if scene == 1:
                rnd.click(1, "ipucuKullan_B")
            elif scene == 2:
                rnd.click(2, rng.choice(("ipucuOlustur_B", "kabulEt_B")))
            else:
                rnd.click(0, "objeler1")
                time.sleep(0.35)
                rnd.click(0, rng.choice(("urun_1_B", "urun_2_B", "urun_3_B", "urun_4_B")))
            return
        time.sleep(rng.choice((0.02, 0.05, 0.1, 0.2, 0.4, 0.8)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--petek", required=True)
    ap.add_argument("--sim", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--kills", type=int, default=50)
    ap.add_argument("--seed", type=int, default=None, help="the rounds' random (default: new)")
    ap.add_argument("--window", default="540x960")
    args = ap.parse_args()
    args.size = tuple(int(v) for v in args.window.split("x"))
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    if not os.environ.get("DISPLAY"):
        fail("no X display: run it through tools/with-display")

    shutil.rmtree(args.work, ignore_errors=True)
    data = os.path.join(args.work, "data")
    home = os.path.join(args.work, "home")
    os.makedirs(data)
    os.makedirs(home)
    write_log = os.path.join(args.work, "writes.log")
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software",
               SDL_AUDIODRIVER="dummy", HOME=home, XDG_DATA_HOME=os.path.join(home, "share"),
               LANG="tr_TR.UTF-8")
    env.pop("WAYLAND_DISPLAY", None)
    # The checks' petek-sim meets the same private home (and keyring) as the window.
    args.sim_env = dict(env)
    keys = saved_state.saved_keys()
    cat = saved_state.Catalogue(args.sim, args.assets)
    writes = saved_state.WriteLog()
    offset = 0
    stats = dict(rounds=0, kills=0, quit=0, in_flight=0, in_flight_landed=0, after_write=0)
    started = time.monotonic()
    print("kill: seed %d, %d kills wanted; %s" % (seed, args.kills, cat.describe()))

    while stats["kills"] < args.kills:
        stats["rounds"] += 1
        n = stats["rounds"]
        if n > args.kills * 3:
            fail("%d rounds made only %d kills" % (n - 1, stats["kills"]))
        round_seed = rng.randrange(1, 1 << 30)
        scene = rng.choice((0, 0, 1, 1, 2, 3))
        positions, answers = probe(args, data, round_seed, scene)
        log_path = os.path.join(args.work, "round%d.log" % n)
        with open(log_path, "w") as log:
            game = subprocess.Popen(
                [args.petek, "--data-dir", data, "--write-log", write_log, "--seed",
                 str(round_seed), "--scene", str(scene), "--window", args.window],
                env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                    str(game.pid), "--name", "^Petek$"], env=env,
                                   capture_output=True, text=True, timeout=60)
            wid = found.stdout.split()[0] if found.returncode == 0 and found.stdout else None
        except subprocess.TimeoutExpired:
            wid = None
        if wid is None:
            game.kill()
            game.wait()
            fail("round %d: no window appeared (log %s)" % (n, log_path))
        # How this round ends: at a random moment; a few milliseconds after a button that
        # writes; or the instant the write log shows a write begun, to land inside a commit.
        how = rng.choice(("while", "after-write", "at-write"))
        rnd = Round(args, env, rng, wid, positions, answers)
        deadline = time.monotonic() + rng.uniform(0.1, 2.5)
        play(rnd, scene, deadline, how == "after-write")
        if how == "after-write":
            time.sleep(rng.uniform(0, 0.03))
        elif how == "at-write":
            # Buttons that write at once, in whichever scene is on; the watch is a tight loop
            # so that the kill lands a few microseconds after the write's first line.
            for _ in range(10):
                grown = False
                log_size = os.path.getsize(write_log)
                press = rnd.click(*rng.choice(WRITES_AT_ONCE), wait=False)
                watch_until = time.monotonic() + 0.3
                while time.monotonic() < watch_until and game.poll() is None:
                    if os.path.getsize(write_log) > log_size:
                        grown = True
                        break
                if grown:
                    game.send_signal(signal.SIGKILL)
                if press:
                    press.wait()
                if grown or game.poll() is not None:
                    break
        if game.poll() is None:
            game.send_signal(signal.SIGKILL)
        after_write = how != "while"
        rc = game.wait()
        if rc == -signal.SIGKILL:
            stats["kills"] += 1
            stats["after_write"] += after_write
        elif rc == 0:
            stats["quit"] += 1
        else:
            fail("round %d: the window ended with %d before the kill (log %s)"
                 % (n, rc, log_path))
        with open(log_path, errors="replace") as f:
            window_log = f.read()
        bad = saved_state.sanitizer_lines(window_log) + saved_state.fault_lines(window_log)
        if bad:
            fail("round %d: the window's log (%s):\n%s" % (n, log_path, "\n".join(bad[:20])))

        with open(write_log, encoding="utf-8") as f:
            f.seek(offset)
            text = f.read()
            offset = f.tell()
        # A line cut short by the kill is not a line: the write it began to tell is pending.
        lines = text.split("\n")
        try:
            writes.feed(lines[:-1] if not text.endswith("\n") else lines)
        except ValueError as e:
            fail("round %d: the write log: %s" % (n, e))
        if writes.failed:
            fail("round %d: writes not saved: %s" % (n, writes.failed))
        pending = writes.pending is not None
        values, err = saved_state.read_state(args.sim, data, args.assets, keys,
                                             env=args.sim_env)
        bad = saved_state.sanitizer_lines(err) + saved_state.fault_lines(err)
        if bad:
            fail("round %d: reopening the saved game after the kill:\n%s" % (n, "\n".join(bad)))
        aside = [f for f in os.listdir(data) if ".corrupt-" in f]
        if aside:
            fail("round %d: the store was moved aside: %s" % (n, aside))
        possible = writes.possible()
        readable = [saved_state.as_read(s, keys) for s in possible]
        if values not in readable:
            diff = {k: (values[k], readable[0][k]) for k in values if values[k] != readable[0][k]}
            fail("round %d: the saved game is not what the acknowledged writes left; "
                 "read, acknowledged: %s%s (log %s, writes %s)"
                 % (n, diff, "; a write was in progress" if pending else "", log_path,
                    write_log))
        landed = readable.index(values) == 1
        if pending:
            stats["in_flight"] += 1
            stats["in_flight_landed"] += landed
        writes.settle(possible[readable.index(values)])
        bad = saved_state.violations(values, cat, keys)
        if bad:
            fail("round %d: the saved game breaks the rules:\n  %s" % (n, "\n  ".join(bad)))
        print("kill: round %d: scene %d, %s (%s); %d writes acknowledged so far%s"
              % (n, scene, "killed" if rc else "quit", how,
                 writes.saved, "; a write in flight, " + ("landed" if landed else "not landed")
                 if pending else ""))
    print("kill: OK: %d kills (%d of them at or right after a button that writes) in %d rounds, "
          "%d rounds "
          "ended by the game itself; %d writes acknowledged, %d kills with a write in flight "
          "(%d of them landed); every restart clean; %.0f s"
          % (stats["kills"], stats["after_write"], stats["rounds"], stats["quit"], writes.saved,
             stats["in_flight"], stats["in_flight_landed"], time.monotonic() - started))


if __name__ == "__main__":
    main()
