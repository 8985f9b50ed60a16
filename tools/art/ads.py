"""The house-ad creatives: one portrait picture per creative and interface language, promoting
a mode of the game, the hint workshop or the knowledge cards, in the game's own look. Drawn by
make_art.py; the list the ads code reads is assets/ads/creatives.txt."""

import math
import os

from PIL import Image, ImageDraw

import art
from art import BOLD, BOOK, Canvas, rgba

W, H = 720, 1280
BUDGET = 120 * 1024
LANGS = ("tr", "eng", "german")
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# The texts end above this line; the pictures below start under it.
TEXT_BOTTOM = 500
CTA = {"tr": "HEMEN OYNA", "eng": "PLAY NOW", "german": "JETZT SPIELEN"}
# The game's own item names, as the puzzle scene labels them.
ITEMS = {
    "tr": dict(diploma="DİPLOMA", brain="BEYİN", meaning="ANLAM", hint="İPUCU", card="KART"),
    "eng": dict(diploma="DIPLOMA", brain="BRAIN", meaning="MEANING", hint="HINT", card="CARD"),
    "german": dict(diploma="DIPLOM", brain="GEHIRN", meaning="SINN", hint="TIPP", card="KARTE"),
}
CHANCE = {"tr": "ŞANS", "eng": "CHANCE", "german": "CHANCE"}

# Each creative: its colour (the mode's button colour in the menu), a description for the list,
# and per language a tag, a headline and one line.
CREATIVES = [
    ("modNormal", art.RIBBON,
     "Normal mode: Turkish puzzles in 12 chapters of 4 to 24 letters", {
         "tr": ("NORMAL MOD", "Harfleri birleştir, kelimeyi bul!",
                "4 harften 24 harfe, 12 bölümlük Türkçe kelime bulmacası."),
         "eng": ("NORMAL MODE", "Link the letters, find the word!",
                 "A Turkish word puzzle in 12 chapters, from 4 to 24 letters."),
         "german": ("NORMALER MODUS", "Buchstaben verbinden, Wort finden!",
                    "Ein türkisches Worträtsel in 12 Kapiteln, von 4 bis 24 Buchstaben."),
     }),
    ("modKarma", art.ITEM_OFFER,
     "KARMA mode: mixed Turkish puzzles that pay knowledge cards", {
         "tr": ("KARMA MOD", "Karışık bulmacalar, kart ödülleri!",
                "KARMA modunda bulmacaları çöz, bilgi kartlarını kazan."),
         "eng": ("KARMA MODE", "Mixed puzzles, card prizes!",
                 "Solve KARMA puzzles and win knowledge cards."),
         "german": ("KARMA-MODUS", "Gemischte Rätsel, Karten als Preis!",
                    "Löse KARMA-Rätsel und gewinne Wissenskarten."),
     }),
    ("modIngilizce", art.FREE_LETTER,
     "English mode: honeycomb puzzles with English words and clues", {
         "tr": ("İNGİLİZCE MOD", "Oynarken İngilizce öğren!",
                "İngilizce bulmacalarla kelime dağarcığını geliştir."),
         "eng": ("ENGLISH MODE", "Play in English!",
                 "Honeycomb puzzles with English words and clues."),
         "german": ("ENGLISCH-MODUS", "Spielend Englisch lernen!",
                    "Wabenrätsel mit englischen Wörtern und Hinweisen."),
     }),
    ("modAlmanca", art.BRAIN,
     "German mode: honeycomb puzzles with German words and clues", {
         "tr": ("ALMANCA MOD", "Oynarken Almanca öğren!",
                "Almanca bulmacalarla kelime dağarcığını geliştir."),
         "eng": ("GERMAN MODE", "Learn German as you play!",
                 "Honeycomb puzzles with German words and clues."),
         "german": ("DEUTSCH-MODUS", "Spiel auf Deutsch!",
                    "Wabenrätsel mit deutschen Wörtern und Hinweisen."),
     }),
    ("ipucuAtolyesi", art.BRAIN,
     "Hint workshop: diplomas, brains and meaning points crafted into hints", {
         "tr": ("İPUCU ATÖLYESİ", "Kendi ipucunu üret!",
                "Diploma, beyin ve anlam puanlarını birleştir, şansını dene."),
         "eng": ("HINT WORKSHOP", "Craft your own hints!",
                 "Combine diplomas, brains and meaning points, then try your luck."),
         "german": ("TIPP-WERKSTATT", "Stell deine eigenen Tipps her!",
                    "Kombiniere Diplome, Gehirne und Sinnpunkte und versuch dein Glück."),
     }),
    ("bilgiKartlari", art.DIPLOMA,
     "Knowledge cards: 18 cards on famous names of Turkey to collect", {
         "tr": ("BİLGİ KARTLARI", "18 bilgi kartını topla!",
                "Bilimden sanata, spordan tarihe ünlü isimleri tanı."),
         "eng": ("KNOWLEDGE CARDS", "Collect all 18 cards!",
                 "Meet famous names of Turkey from science, arts, sport and history."),
         "german": ("WISSENSKARTEN", "Sammle alle 18 Karten!",
                    "Lerne berühmte Namen der Türkei aus Wissenschaft, Kunst, Sport und "
                    "Geschichte kennen."),
     }),
]

# The boards shown by the mode creatives: a real puzzle of the mode's resource, its cells on a
# path of neighbours (axial hex coordinates), and how many letters the finger has traced.
BOARDS = {
    "modNormal": ("ÇALIŞKANLIĞIYLA BİLİNEN KÜÇÜK BÖCEK", "KARINCA",
                  [(-1, 0), (0, -1), (1, -1), (1, 0), (0, 1), (-1, 1), (-1, 2)], 4),
    "modKarma": ("EVDE BESLENEN, MİYAVLAYAN HAYVAN", "KEDİ",
                 [(-1, 0), (0, -1), (1, -1), (1, 0)], 3),
    "modIngilizce": ("KING OF THE JUNGLE", "LION", [(-1, 0), (0, 0), (1, -1), (1, 0)], 2),
    "modAlmanca": ("KÖNIG DER TIERE", "LÖWE", [(0, -1), (0, 0), (-1, 1), (0, 1)], 3),
}
# The rewards that fly off each mode's found word, as the game pays them: none in German.
REWARDS = {
    "modNormal": [("+4", art.DIPLOMA, "diploma"), ("+7", art.BRAIN, "brain")],
    "modIngilizce": [("+3", art.DIPLOMA, "diploma"), ("+5", art.BRAIN, "brain")],
    "modKarma": [("+1", art.DIPLOMA, "card")],
    "modAlmanca": [],
}


def wrap(cv, text, face, size, width):
    lines, cur = [], ""
    for word in text.split():
        trial = (cur + " " + word).strip()
        if cur and cv.text_size(trial, face, size)[0] > width:
            lines.append(cur)
            cur = word
        else:
            cur = trial
    return lines + ([cur] if cur else [])


def backdrop(cv):
    cv.gradient(art.BG_TOP, art.BG_BOTTOM)
    art.honeycomb(cv, 58, art.WHITE, 22, width=2, origin=(10, 0))
    cv.circle(360, 780, 330, fill=rgba(art.DIPLOMA, 30), blur=80)


def wordmark(cv, y):
    # The logo: the game's name in five letter cells, set like a strip of honeycomb.
    r = 46
    for i, ch in enumerate("PETEK"):
        x = 360 + (i - 2) * 1.5 * r
        art.letter_cell(cv, x, y + (r * art.SQRT3 / 4 if i % 2 else -r * art.SQRT3 / 4), r, ch,
                        size=40)


def pill(cv, cx, cy, text, fill, ink, size, pad=34, height=None):
    w = cv.text_size(text, BOLD, size, spacing=2)[0] + 2 * pad
    h = height or size * 1.9
    cv.rounded((cx - w / 2 + 3, cy - h / 2 + 6, cx + w / 2 + 3, cy + h / 2 + 6), h / 2,
               fill=(0, 0, 0, 90), blur=5)
    cv.rounded((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), h / 2, fill=rgba(fill))
    cv.text((cx, cy), text, BOLD, size, rgba(ink), spacing=2)


def token(cv, cx, cy, r, color, label):
    cv.circle(cx + 2, cy + 5, r, fill=(0, 0, 0, 90), blur=4)
    cv.circle(cx, cy, r, fill=rgba(color))
    cv.circle(cx, cy, r - 3, outline=rgba(art.WHITE, 120), width=3)
    cv.text((cx, cy), label, BOLD, r * 0.72, rgba(art.INK))


def board(cv, name, lang):
    topic, word, path, traced = BOARDS[name]
    cx, cy, r = 360, 800, 52
    # The topic ribbon, the clue the eye finds second.
    size = cv.fit(topic, BOLD, 30, 560)
    cv.rounded((70 + 3, 516 + 6, 650 + 3, 580 + 6), 32, fill=(0, 0, 0, 90), blur=5)
    cv.rounded((70, 516, 650, 580), 32, fill=rgba(art.RIBBON))
    cv.text((360, 548), topic, BOLD, size, rgba(art.INK))

    def pos(q, s):
        return cx + 1.5 * r * q, cy + art.SQRT3 * r * (s + q / 2)

    # The faint honeycomb of the whole board behind the letters: every cell within two steps.
    for q in range(-2, 3):
        for s in range(-2, 3):
            if abs(q + s) <= 2:
                art.letter_cell(cv, *pos(q, s), r, None, state="ghost")
    letters = list(word)
    for i, (q, s) in enumerate(path):
        art.letter_cell(cv, *pos(q, s), r, letters[i], "selected" if i < traced else "idle")
    # The finger on the last traced cell.
    fx, fy = pos(*path[traced - 1])
    cv.circle(fx + 30, fy + 34, 24, fill=rgba(art.WHITE, 80))
    cv.circle(fx + 30, fy + 34, 24, outline=rgba(art.WHITE, 220), width=4)
    # The word being traced, letter-spaced in its light field under the board.
    cv.rounded((210, 1040, 510, 1096), 14, fill=rgba((0xEE, 0xF0, 0xF5)))
    cv.text((360, 1068), "".join(letters[:traced]), BOLD, 36, rgba(art.INK), spacing=8)
    for i, (amount, color, kind) in enumerate(REWARDS[name]):
        x, y = (74, 740) if i == 0 else (646, 860)
        if kind == "card":
            # A card credit flies as a small card with its amount.
            cv.rounded((x - 34 + 3, y - 46 + 6, x + 34 + 3, y + 46 + 6), 10, fill=(0, 0, 0, 90),
                       blur=4)
            cv.rounded((x - 34, y - 46, x + 34, y + 46), 10, fill=rgba(art.WHITE),
                       outline=rgba(art.CELL_RIM), width=4)
            cv.text((x, y - 8), amount, BOLD, 30, rgba(art.INK))
            cv.text((x, y + 24), ITEMS[lang]["card"], BOLD, 15, rgba(art.ITEM_OFFER))
        else:
            token(cv, x, y, 40, color, amount)


def workshop(cv, lang):
    items = ITEMS[lang]
    # Eight diplomas and eight brains make six hints on the crafting screen; meaning points
    # raise the chance of the draw.
    row = [(art.DIPLOMA, "8", items["diploma"]), (art.BRAIN, "8", items["brain"]),
           (art.MEANING, "5", items["meaning"])]
    for i, (color, amount, label) in enumerate(row):
        x = 160 + i * 200
        token(cv, x, 610, 64, color, amount)
        size = cv.fit(label, BOLD, 24, 170)
        cv.text((x, 702), label, BOLD, size, rgba(art.WHITE))
        if i < 2:
            cv.text((x + 100, 610), "+", BOLD, 56, rgba(art.WHITE, 220))
    cv.line([(360, 746), (360, 806)], rgba(art.WHITE, 220), 10)
    cv.polygon([(330, 802), (390, 802), (360, 840)], fill=rgba(art.WHITE, 220),
               alpha_layer=True)
    chance = CHANCE[lang] + " ↑"
    w = cv.text_size(chance, BOLD, 26)[0] + 44
    cv.rounded((560 - w / 2, 756, 560 + w / 2, 812), 28, fill=rgba(art.STORE))
    cv.text((560, 784), chance, BOLD, 26, rgba(art.INK))
    cx, cy, r = 360, 960, 112
    cv.circle(cx, cy, 190, fill=rgba(art.RIBBON, 60), blur=40)
    cv.polygon(art.hex_points(cx + 4, cy + 10, r), fill=(0, 0, 0, 110), blur=6)
    cv.polygon(art.hex_points(cx, cy, r), fill=rgba(art.CELL_RIM))
    cv.polygon(art.hex_points(cx, cy, r - 9), fill=rgba(art.RIBBON))
    cv.text((cx, cy - 20), "+6", BOLD, 76, rgba(art.INK))
    cv.text((cx, cy + 46), items["hint"], BOLD, cv.fit(items["hint"], BOLD, 30, 150),
            rgba(art.INK))
    # Sparks around the finished hints.
    for a, d, s in [(200, 160, 18), (330, 170, 13), (20, 160, 15), (150, 170, 11)]:
        x = cx + d * math.cos(math.radians(a))
        y = cy + d * math.sin(math.radians(a))
        cv.polygon(art.star_points(x, y, s, s * 0.4, 4), fill=rgba(art.RIBBON), alpha_layer=True)


def cards(cv):
    # Three of the real cards, fanned as in a hand.
    keys = [("Degerliler", "mimarSinan", 13, 196, 830), ("Takdirlik", "hulusiBehcet", -13, 524, 830),
            ("Spor", "naimSuleymanoglu", 0, 360, 790)]
    for category, key, angle, x, y in keys:
        pic = Image.open(os.path.join(ASSETS, "Kartlar", category, key + ".png")).convert("RGBA")
        side = int(350 * cv.s)
        pic = pic.resize((side, side), Image.LANCZOS)
        mask = Image.new("L", (side, side), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, side - 1, side - 1], 28 * cv.s, fill=255)
        pic.putalpha(mask)
        pic = pic.rotate(angle, Image.BICUBIC, expand=True)
        shadow = Image.new("RGBA", pic.size, (0, 0, 0, 0))
        shadow.putalpha(pic.getchannel("A").point(lambda a: a * 130 // 255))
        px, py = int(x * cv.s - pic.width / 2), int(y * cv.s - pic.height / 2)
        lay = cv.layer()
        lay.paste(shadow, (px + 6 * cv.s, py + 12 * cv.s), shadow)
        cv.paste(lay, blur=8)
        lay = cv.layer()
        lay.paste(pic, (px, py), pic)
        cv.paste(lay)
    token(cv, 596, 600, 54, art.RIBBON, "18")


def headline_lines(cv, text):
    """One line at up to 60 px when it fits at 48 or more, else two balanced lines at the
    largest size that lets both fit."""
    size = cv.fit(text, BOLD, 60, 640)
    if size >= 48:
        return [text], size
    words = text.split()
    best = None
    for cut in range(1, len(words)):
        a, b = " ".join(words[:cut]), " ".join(words[cut:])
        s2 = min(cv.fit(a, BOLD, 56, 640), cv.fit(b, BOLD, 56, 640))
        if not best or s2 > best[1]:
            best = ([a, b], s2)
    return best


def creative(name, color, texts, lang):
    tag, headline, line = texts[lang]
    cv = Canvas(W, H, scale=2)
    backdrop(cv)
    wordmark(cv, 100)
    pill(cv, 360, 214, tag, color, art.INK, 26)
    lines, size = headline_lines(cv, headline)
    y = 258 + size * 0.6
    for ln in lines:
        cv.text((360, y), ln, BOLD, size, rgba(art.WHITE), shadow=(0, 3, 140))
        y += size * 1.08
    y += 4
    for ln in wrap(cv, line, BOOK, 30, 610):
        cv.text((360, y), ln, BOOK, 30, rgba(art.DIPLOMA))
        bottom = y + 20
        y += 38
    if name in BOARDS:
        board(cv, name, lang)
    elif name == "ipucuAtolyesi":
        workshop(cv, lang)
    else:
        cards(cv)
    pill(cv, 360, 1190, CTA[lang], art.RIBBON, art.INK, 40, pad=60, height=92)
    return cv.image(), bottom


def make_ads(only=None):
    made = []
    for name, color, description, texts in CREATIVES:
        if only and name not in only:
            continue
        for lang in LANGS:
            img, text_bottom = creative(name, color, texts, lang)
            if text_bottom > TEXT_BOTTOM:
                raise SystemExit(f"ads.py: the texts of {lang}/{name} run into the picture")
            path = os.path.join(ASSETS, "ads", lang, name + ".png")
            size = art.save_png(img, path, colors=160)
            if size > BUDGET:
                raise SystemExit(f"ads.py: {path} is {size} bytes, over the {BUDGET} budget")
            made.append((os.path.relpath(path, ROOT), size))
    if not only:
        with open(os.path.join(ASSETS, "ads", "creatives.txt"), "w", encoding="utf-8",
                  newline="\n") as f:
            f.write("".join(f"{n} - {d}\n" for n, _, d, _ in CREATIVES))
    return made
