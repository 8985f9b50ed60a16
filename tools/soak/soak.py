#!/usr/bin/env python3
"""The soak: random play of every scene of Petek through petek-sim, checked as it goes.

  soak.py script [--seed N] [--frames N]         writes the driver script to standard output
  soak.py run --sim PETEK_SIM [--seed N] ...     generates it, plays it, checks it

The script presses buttons of every scene, traces right and wrong words, taps cells, uses
hints and offers, takes market grants, crafts, opens cards, answers and closes ads, presses
the back key, pauses and loads scenes. It cannot know which scene is on, so every action is a
`try` line: one that finds nothing to act on says so and the play goes on. The same seed makes
the same script, and the same play.

`run` plays the script in segments, each a fresh petek-sim over the same saved game (so each
reopening of the store is checked too), every one under a time limit. It fails on a sanitizer
report, a crash, a hang, a script error, a store that did not open cleanly or a write it did
not save, fewer frames than asked for, and on any saved state, read at snapshots during play
and by a fresh process at the end, that breaks the rules of tools/soak/saved_state.py.
"""
import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import saved_state  # noqa: E402

SEGMENT_MARK = "# --- a new process from here ---"
SNAPSHOT_MARK = "snapshot"

BOARD_CELLS = list(range(11, 42)) + list(range(50, 55))
MODES = ("normal", "tersine", "eng", "german")
SCREENS = ((1080, 1920), (720, 1280), (1080, 2340), (1536, 2048), (480, 800))


class Generator:
    """Builds the script. `floor` counts the frames the script runs for certain (waits, frame
    runs, key presses and scene loads never fail), so the script is made long enough."""

    def __init__(self, seed, frames, segments, keys, catalogue):
        self.r = random.Random(seed)
        self.target = frames
        self.segments = segments
        self.keys = keys
        self.cat = catalogue
        self.lines = []
        self.floor = 0
        self.scene = 0  # the scene the play believes is on; only steers the choice of actions
        self.actions = 0

    # -- helpers
    def emit(self, *lines):
        self.lines.extend(lines)

    def tr(self, command):
        self.emit("try " + command)

    def wait(self, seconds):
        frames = math.floor(seconds * 60 + 0.5)  # as the driver rounds (half away from 0)
        self.emit("wait %g" % seconds)
        self.floor += frames

    def short_wait(self):
        # Mostly a few frames, as a quick player's next touch; now and then long enough for
        # the game's own waits (a board's second, the crafting draw, an offer's cooldown).
        r = self.r.random()
        if r < 0.70:
            self.emit("frames %d" % self.r.randint(1, 6))
            self.floor += int(self.lines[-1].split()[1])
        elif r < 0.92:
            self.wait(round(self.r.uniform(0.1, 0.4), 2))
        elif r < 0.98:
            self.wait(round(self.r.uniform(0.4, 1.5), 2))
        else:
            self.wait(round(self.r.uniform(1.5, 5), 1))

    def click(self, name):
        self.tr("click " + name)

    def load(self, scene):
        self.emit("scene %d" % scene)
        self.floor += 1
        self.scene = scene

    def snapshot(self):
        self.emit("echo " + SNAPSHOT_MARK)
        self.emit(*saved_state.state_script(self.keys))

    # -- every scene
    def anywhere(self):
        r = self.r
        pick = r.random()
        if pick < 0.05:
            self.load(r.choice((0, 1, 1, 2, 3)))
        elif pick < 0.33:
            self.emit("back")
            self.floor += 1
            if self.scene != 0:
                self.scene = 0
        elif pick < 0.43:
            self.emit("pause")
            self.floor += 1
            self.short_wait()
            if r.random() < 0.9:
                self.emit("resume")
                self.floor += 1
        elif pick < 0.70:
            self.tr(r.choice(("ads fill", "ads fill", "ads fail-load", "ads fail-show",
                              "ads close", "ads close", "ads show")))
        elif pick < 0.75:
            self.emit("print-ads")
        elif pick < 0.80:
            self.emit("touchscreen " + r.choice(("on", "off")))
        elif pick < 0.84:
            self.emit("screen %d %d" % r.choice(SCREENS))
        elif pick < 0.88:
            self.emit("system-language " + r.choice(("tr", "de", "en", "fr")))
        elif pick < 0.91:
            self.emit("browser " + r.choice(("on", "off")))
        elif pick < 0.95:
            self.emit("print-log")
        else:
            n = r.randint(1, 30)
            self.emit("frames %d" % n)
            self.floor += n

    # -- the menu (0)
    def menu(self):
        r = self.r
        if r.random() < 0.25:
            # The back key closes the panel opened last, so the menu's buttons take presses
            # again (or asks whether to quit, which the next back closes).
            self.emit("back")
            self.floor += 1
            self.wait(0.3)
        pick = r.random()
        if pick < 0.18:
            # Play: the mode panel in Turkish, the mode at once in the other languages.
            self.click("objeler4")
            self.wait(0.3)
            self.click("modSecim_%s_B" % r.choice(("normal", "tersine", "eng", "german")))
            self.wait(1.2)
            self.scene = 1
        elif pick < 0.30:
            self.click(r.choice(("objeler1", "objeler1", "objeler2", "objeler6", "objeler0",
                                 "objeler3")))
            self.wait(0.3)
            for _ in range(r.randint(0, 3)):
                self.click(r.choice(("urun_1_B", "urun_2_B", "urun_3_B", "urun_4_B",
                                     "urun_%d_B" % r.randint(0, 6))))
        elif pick < 0.36:
            self.click(r.choice(("dil_0_B", "dil_1_B", "dil_2_B", "dil_%d_B" % r.randint(0, 4))))
        elif pick < 0.40:
            # Display and touch: letter size, contrast, tap-to-select.
            self.click("objeler2")
            self.wait(0.3)
            self.click("erisimAc_B")
            self.wait(0.3)
            for _ in range(r.randint(1, 3)):
                self.click("%s_%d_B" % (r.choice(("harfBoyutu", "yuksekKontrast",
                                                   "dokunarakSec")), r.randint(0, 1)))
            if r.random() < 0.7:
                self.click("erisimKapat_B")
        elif pick < 0.50:
            self.click(r.choice(("sesAcik", "sesKapali", "kapat_B", "marketKapat_B",
                                 "modlarKapat_B", "oyunuSifirlaHAYIR_B", "cikisYapHayir_B")))
        elif pick < 0.54:
            self.click("objeler2")
            self.wait(0.3)
            self.click("oyunKayitlariniSifirla_B")
            self.wait(0.3)
            # The reset itself, now and then: it must leave a state the rules allow.
            self.click("oyunuSifirlaEVET_B" if r.random() < 0.1 else "oyunuSifirlaHAYIR_B")
        elif pick < 0.62:
            # The online record's dialogs, with the password never typed: no request leaves.
            self.click("objeler2")
            self.wait(0.3)
            self.click(r.choice(("oyunKayitAltinaAl_B", "kayitliOyunYukle_B",
                                 "kayitliOyunBilgilerim_B")))
            self.wait(0.3)
            if r.random() < 0.5:
                self.tr("type %s oyuncu%d" % (r.choice(("kullaniciAdi_IF", "kullaniciAdi_KO")),
                                              r.randint(0, 99)))
            self.click(r.choice(("oyunuKaydetKabul_B", "oyunuKaydetIptal_B",
                                 "kayitliOyunYukle_Onay_B", "kayitliOyunYukleIptal_B", "tmm_B")))
        elif pick < 0.70:
            self.click("basilanaGorePanel_yoldas_B")
            self.scene = 2
        elif pick < 0.78:
            self.click("objeler5")
            self.scene = 3
        elif pick < 0.84:
            self.click("basilanaGorePanel_cikisYap_B")
            self.wait(0.3)
            # Never the yes: that ends the game.
            self.click("cikisYapHayir_B")
        else:
            self.click("objeler%d" % r.randint(0, 6))

    # -- the puzzle (1)
    def word_wrong(self):
        r = self.r
        a = r.choice((0, 0, 0, 1, 1, 2))
        kind = r.random()
        if kind < 0.25:  # a part of the answer: its first letters
            cells = ["a%d.%d" % (a, k) for k in range(r.randint(1, 4))]
        elif kind < 0.45:  # the answer backwards
            cells = ["a%d.%d" % (a, k) for k in reversed(range(r.randint(2, 6)))]
        elif kind < 0.65:  # along the path across two answers
            cells = ["a%d.%d" % (a, k) for k in range(r.randint(1, 3), r.randint(3, 5))]
            cells += ["a%d.%d" % (a + 1, k) for k in range(r.randint(1, 3))]
        else:  # random cells of the board, neighbours or not
            cells = [str(r.choice(BOARD_CELLS)) for _ in range(r.randint(2, 7))]
        self.tr("drag " + " ".join(cells))

    def interrupted_drag(self):
        """A word being traced when something else happens: a second finger, the back key,
        a pause, an ad, a hint, the scene changing under the finger."""
        r = self.r
        self.tr("press cell a0.0")
        self.tr("enter cell a0.1")
        what = r.random()
        if what < 0.25:
            self.emit("pointer 1")
            self.tr("press cell a0.%d" % r.randint(0, 3))
            self.tr("enter cell a0.%d" % r.randint(0, 3))
            self.emit("release", "pointer 0")
            self.floor += 1
        elif what < 0.4:
            self.emit("back")
            self.floor += 1
            self.scene = 0
        elif what < 0.55:
            self.emit("pause")
            self.wait(round(r.uniform(0.05, 1), 2))
            self.emit("resume")
            self.floor += 2
        elif what < 0.7:
            self.tr("ads show")
            self.tr(r.choice(("ads fill", "ads close", "ads fail-load")))
        elif what < 0.85:
            self.click("ipucuKullan_B")
        else:
            self.load(r.choice((0, 1, 1, 2, 3)))
        self.tr("enter cell a0.2")
        self.emit("release")
        self.floor += 1

    def puzzle(self):
        r = self.r
        pick = r.random()
        if pick < 0.30:
            # A board played through: its words in order, some wrong ones between.
            # Most boards have one or two answers; a drag of an answer the board lacks finds
            # nothing and takes no frame.
            for a in range(4):
                if a and r.random() < 0.5:
                    break
                if r.random() < 0.25:
                    self.word_wrong()
                self.tr("drag a%d" % a)
                if r.random() < 0.3:
                    self.wait(round(r.uniform(0.1, 0.6), 2))
            self.wait(1.2)
            if r.random() < 0.3:
                self.click("ilkGostermePaneliniKapat_B")
        elif pick < 0.45:
            self.word_wrong()
            if r.random() < 0.5:
                self.wait(0.6)
        elif pick < 0.52:
            # A tap: one cell pressed and let go; now and then with a second finger down.
            second = r.random() < 0.3
            if second:
                self.emit("pointer 1")
            self.tr("press cell a%d.%d" % (r.randint(0, 1), r.randint(0, 3)))
            if r.random() < 0.4:
                self.tr("enter cell a0.%d" % r.randint(0, 3))
            self.emit("release")
            self.floor += 1
            if second:
                self.emit("pointer 0")
        elif pick < 0.55:
            self.interrupted_drag()
        elif pick < 0.58:
            # Tap-to-select (on when dokunarakSec is 1; else each tap is a press and release):
            # the letters of an answer one tap each, then the check button or the last again.
            a = r.choice((0, 0, 1))
            for k in range(r.choice((2, 4, 8))):
                self.tr("tap cell a%d.%d" % (a, k))
            if r.random() < 0.5:
                self.click("kelimeyiGonder_B")
            else:
                self.tr("tap cell a%d.%d" % (a, r.randint(0, 3)))
        elif pick < 0.64:
            for _ in range(r.randint(1, 3)):
                self.click("ipucuKullan_B")
        elif pick < 0.74:
            self.click(r.choice(("ipucuKazan_B", "odulKazan_B")))
        elif pick < 0.82:
            # The scene's market: it opens half a second after a hint asked for with none.
            self.wait(0.6)
            self.click(r.choice(("urun_1_B", "urun_2_B", "urun_3_B", "urun_4_B")))
            if r.random() < 0.6:
                self.click("marketKapat_B")
        elif pick < 0.86:
            self.click("ilkGostermePaneliniKapat_B")
        elif pick < 0.90:
            self.click(r.choice(("geriTusu_B", "oyunSonuAnamenu_B")))
            self.scene = 0
        elif pick < 0.93:
            self.click("googlePlay_B")
        else:
            self.emit("print-board")

    # -- hint crafting (2)
    def crafting(self):
        r = self.r
        pick = r.random()
        if pick < 0.45:
            for _ in range(r.randint(1, 5)):
                self.click(r.choice(("diplomaEksi_B", "diplomaArti_B", "beyinEksi_B",
                                     "beyinArti_B", "anlamEksi_B", "anlamArti_B")))
        elif pick < 0.80:
            self.click("ipucuOlustur_B")
            # Now and then the result is taken before the draw, or the scene left under it.
            self.wait(r.choice((0.5, 1.5, 3.2, 3.2, 3.5)))
            if r.random() < 0.1:
                self.emit("back")
                self.floor += 1
                self.scene = 0
                return
            self.click(r.choice(("kabulEt_B", "kabulEt_B", "ayniSekildeTekrarla_B")))
        elif pick < 0.92:
            self.click(r.choice(("kabulEt_B", "ayniSekildeTekrarla_B", "ipucuOlusturSon_B")))
        else:
            self.click("menuyeDon_B")
            self.scene = 0

    # -- knowledge cards (3)
    def cards(self):
        r = self.r
        pick = r.random()
        if pick < 0.45:
            self.click("kart_%d_B" % r.randint(0, 19))
        elif pick < 0.60:
            self.tr("swipe bilgiMetni_Gorunum 0 %d" % r.randint(-600, 900))
        elif pick < 0.72:
            self.click(r.choice(("bilgi_I", "kapat_B", "buyutulen_I")))
        elif pick < 0.80:
            self.click("sayfayaGit_B")
        elif pick < 0.92:
            self.click("tiklananiKapat_B")
        else:
            self.click("menuyeDon_B")
            self.scene = 0

    def play_from_menu(self):
        """Into the puzzle scene as a player goes: the menu, now and then Turkish first (the
        only language with the mode panel), play, a mode."""
        r = self.r
        self.load(0)
        if r.random() < 0.5:
            self.click("objeler6")
            self.wait(0.3)
            self.click("dil_0_B")
            self.wait(0.3)
        self.click("objeler4")
        self.wait(0.3)
        self.click("modSecim_%s_B" % r.choice(MODES))
        self.wait(1.2)
        self.scene = 1

    def episode(self):
        """A stretch of play in one scene, opened by a scene load so that its actions find
        their objects; an action that leaves the scene steers the rest of the stretch."""
        r = self.r
        kind = r.random()
        if kind < 0.20:
            self.play_from_menu()
        elif kind < 0.38:
            self.load(1)
        elif kind < 0.62:
            self.load(0)
        elif kind < 0.78:
            self.load(2)
        elif kind < 0.92:
            self.load(3)
        # else: go on wherever the last stretch ended
        for _ in range(r.randint(3, 40)):
            self.actions += 1
            if r.random() < 0.1:
                self.anywhere()
            else:
                (self.menu, self.puzzle, self.crafting, self.cards)[self.scene]()
            self.short_wait()
            if self.actions % 200 == 0:
                # The log is kept for print-log; a long play forgets it now and then.
                self.emit("clear-log")
            if self.actions % 100 == 0:
                self.snapshot()

    def far_along(self):
        """A game saved far along, as a player who played long leaves it: a mode's end or a
        chapter's end a few boards away, so that a stretch of play reaches them. Each write
        leaves a state the rules allow (the puzzle number goes to 0 before the chapter moves)."""
        r = self.r
        cat = self.cat
        for mode, key in sorted(cat.modes.items()):
            if key is None or mode == "normal" or r.random() < 0.4:
                continue
            n = cat.puzzles[mode]
            self.emit("set-int %s %d" % (key, r.choice((n - 1, n - 2, n - 3, r.randrange(n)))))
        if r.random() < 0.7:
            chapter = r.randrange(len(cat.chapters))
            n = cat.chapters[chapter]
            self.emit("set-int sonBulmacaNo 0", "set-int NormalKalinanBolum %d" % chapter,
                      "set-int sonBulmacaNo %d" % r.choice((n - 1, n - 2, r.randrange(n))))
        self.emit("set-int ilkGosterim %d" % r.randint(0, 1))

    def script(self):
        r = self.r
        # The game's own draws (layouts, rewards, crafting) are seeded too, per process.
        self.emit("# Petek soak: random play, generated by tools/soak/soak.py.",
                  "seed %d" % r.randint(0, 2**31 - 1), "touchscreen on")
        if self.cat:
            self.far_along()
        self.load(0)
        per_segment = self.target / self.segments
        segment = 1
        while self.floor < self.target:
            if self.floor >= per_segment * segment and segment < self.segments:
                # The game ends here and a fresh one opens the same saved game.
                self.snapshot()
                self.emit("print-frames", SEGMENT_MARK, "seed %d" % r.randint(0, 2**31 - 1),
                          "touchscreen on")
                if self.cat and r.random() < 0.5:
                    self.far_along()
                self.load(r.choice((0, 0, 1, 2, 3)))
                segment += 1
            self.episode()
        self.snapshot()
        self.emit("print-frames")
        return "\n".join(self.lines) + "\n"


def generate(seed, frames, segments, keys, catalogue):
    return Generator(seed, frames, segments, keys, catalogue).script()


def fail(message):
    print("soak: FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def run(args):
    keys = saved_state.saved_keys()
    cat = saved_state.Catalogue(args.sim, args.assets)
    print("soak: seed %d, %d frames in %d processes; %s"
          % (args.seed, args.frames, args.segments, cat.describe()))
    gen = Generator(args.seed, args.frames, args.segments, keys, cat)
    text = gen.script()
    print("soak: %d actions, %d lines" % (gen.actions, len(gen.lines)))
    shutil.rmtree(args.work, ignore_errors=True)
    data = os.path.join(args.work, "data")
    os.makedirs(data)
    with open(os.path.join(args.work, "soak.sim"), "w", encoding="utf-8") as f:
        f.write(text)
    segments = text.split(SEGMENT_MARK + "\n")
    env = saved_state.sim_env()
    writes = saved_state.WriteLog()
    write_log = os.path.join(args.work, "writes.log")
    log_offset = 0
    kill_states = 0
    total_frames = 0
    started = time.monotonic()
    for i, part in enumerate(segments):
        name = os.path.join(args.work, "segment%d" % i)
        with open(name + ".sim", "w", encoding="utf-8") as f:
            f.write(part)
        t0 = time.monotonic()
        try:
            with open(name + ".out", "w") as out, open(name + ".err", "w") as err:
                proc = subprocess.run([args.sim, "--data-dir", data, "--assets", args.assets,
                                       "--write-log", write_log, name + ".sim"],
                                      stdout=out, stderr=err,
                                      timeout=args.timeout, env=env)
        except subprocess.TimeoutExpired:
            fail("segment %d did not end within %d s: a hang (script %s.sim)"
                 % (i, args.timeout, name))
        with open(name + ".out") as f:
            output = f.read()
        with open(name + ".err") as f:
            errors = f.read()
        where = "segment %d (%s.sim, output in %s.out/.err)" % (i, name, name)
        marks = saved_state.sanitizer_lines(errors)
        if marks:
            fail("sanitizer report in %s:\n%s" % (where, "\n".join(marks[:20])))
        if proc.returncode != 0:
            fail("%s ended with status %d:\n%s" % (where, proc.returncode, errors[-3000:]))
        faults = saved_state.fault_lines(errors)
        if faults:
            fail("the log of %s has lines a clean run does not write:\n%s" % (where, "\n".join(faults[:20])))
        lines = output.splitlines()
        if lines and lines[-1] == "quit":
            fail("%s quit the game before its end" % where)
        if not lines or not lines[-1].startswith("frames "):
            fail("%s did not reach its end: last line %r" % (where, lines[-1:]))
        total_frames += int(lines[-1].split()[1])
        snapshots = 0
        for block in output.split(SNAPSHOT_MARK + "\n")[1:]:
            snapshots += 1
            bad = saved_state.violations(saved_state.parse_values(block, keys), cat, keys)
            if bad:
                fail("snapshot %d of %s breaks the saved-state rules:\n  %s"
                     % (snapshots, where, "\n  ".join(bad)))
        # Every saved write is a moment the game could have been killed: the file then holds
        # the state after it, which must keep the rules as well.
        with open(write_log, encoding="utf-8") as f:
            f.seek(log_offset)
            new_lines = f.read()
            log_offset = f.tell()

        def at_kill(state):
            nonlocal kill_states
            kill_states += 1
            bad = saved_state.violations(saved_state.as_read(state, keys), cat, keys)
            if bad:
                fail("after saved write %d of %s the file would hold a state that breaks the "
                     "rules:\n  %s" % (writes.saved, where, "\n  ".join(bad)))

        try:
            writes.feed(new_lines.split("\n"), at_kill)
        except ValueError as e:
            fail("the write log of %s: %s" % (where, e))
        if writes.failed or writes.pending is not None:
            fail("%s: writes not saved %s, one left unanswered: %s"
                 % (where, writes.failed, writes.pending is not None))
        tries = sum(1 for l in lines if l.startswith("try: "))
        refused = sum(1 for l in lines if " refused: " in l)
        print("soak: segment %d: %s, %d snapshots checked; of its commands %d found nothing to "
              "act on and %d clicks were refused; %.1f s"
              % (i, lines[-1], snapshots, tries, refused, time.monotonic() - t0))
    values, errors = saved_state.read_state(args.sim, data, args.assets, keys, env=env)
    marks = saved_state.sanitizer_lines(errors) + saved_state.fault_lines(errors)
    if marks:
        fail("reading the saved state back:\n" + "\n".join(marks[:20]))
    bad = saved_state.violations(values, cat, keys)
    if bad:
        fail("the saved state breaks its rules:\n  " + "\n  ".join(bad))
    if values != saved_state.as_read(writes.state, keys):
        fail("the saved state read back is not what the saved writes left:\n  read %s\n  "
             "writes %s" % (values, saved_state.as_read(writes.state, keys)))
    if total_frames < args.frames:
        fail("played %d frames, fewer than %d" % (total_frames, args.frames))
    print("soak: saved state at the end: %s" % values)
    print("soak: OK: seed %d, %d frames, %d saved writes each checked as the state a kill "
          "would leave, %.1f s" % (args.seed, total_frames, kill_states,
                                   time.monotonic() - started))
    if not args.keep:
        shutil.rmtree(args.work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="command", required=True)
    for name in ("script", "run"):
        p = sub.add_parser(name)
        p.add_argument("--seed", type=int, default=1)
        p.add_argument("--frames", type=int, default=100000)
        p.add_argument("--segments", type=int, default=4,
                       help="fresh processes the play is split into (default 4)")
    for name in ("script", "run"):
        p = sub.choices[name]
        p.add_argument("--sim", required=name == "run",
                       help="the petek-sim program (for script: asked for the catalogues' "
                       "sizes, so that the play starts far along some modes)")
        p.add_argument("--assets", default=os.path.join(saved_state.SOURCE, "assets"))
    r = sub.choices["run"]
    r.add_argument("--work", default=os.path.join("build", "soak-work"),
                   help="folder for the script, its output and "
                   "the saved game (emptied first)")
    r.add_argument("--timeout", type=int, default=900, help="seconds each process may take")
    r.add_argument("--keep", action="store_true", help="keep the work folder after a pass")
    args = ap.parse_args()
    if args.frames <= 0 or args.segments <= 0:
        ap.error("--frames and --segments are positive")
    if args.command == "script":
        cat = saved_state.Catalogue(args.sim, args.assets) if args.sim else None
        sys.stdout.write(generate(args.seed, args.frames, args.segments,
                                  saved_state.saved_keys(), cat))
    else:
        run(args)


if __name__ == "__main__":
    main()
