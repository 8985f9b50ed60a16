"""Drawing helpers shared by the game's picture scripts: a supersampled canvas in logical
coordinates, the honeycomb of flat-topped hexagons, the DejaVu fonts, small emblems and the
palette-quantised PNG writer that keeps the committed pictures small and byte-stable."""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
BOLD = "DejaVuSans-Bold.ttf"
BOOK = "DejaVuSans.ttf"
CONDENSED_BOLD = "DejaVuSansCondensed-Bold.ttf"

# The game's palette, as the scenes use it.
BG_TOP = (0x1D, 0x27, 0x47)
BG_BOTTOM = (0x34, 0x40, 0x7A)
RIBBON = (0xF7, 0xB7, 0x33)
DIPLOMA = (0x9F, 0xD3, 0xFF)
BRAIN = (0xFF, 0xB3, 0xD1)
FREE_LETTER = (0x4F, 0xC3, 0xF7)
ITEM_OFFER = (0xBA, 0x68, 0xC8)
STORE = (0x81, 0xC7, 0x84)
CELL_RIM = (0xC9, 0x9A, 0x2E)
CELL_IDLE = (0xFF, 0xE0, 0x8A)
MEANING = (0xFF, 0xE0, 0x82)
SELECTED = (0x00, 0xE0, 0x00)
INK = (0x1D, 0x27, 0x47)
WHITE = (255, 255, 255)

SQRT3 = math.sqrt(3)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), max(1, int(round(size))))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def rgba(color, alpha=255):
    return tuple(color[:3]) + (alpha,)


def hex_points(cx, cy, r):
    """Corners of a flat-topped hexagon (a corner at 0 degrees), clockwise on screen."""
    return [(cx + r * math.cos(math.radians(60 * i)), cy + r * math.sin(math.radians(60 * i)))
            for i in range(6)]


def star_points(cx, cy, r_out, r_in, points=5, rotation=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Canvas:
    """An RGBA picture drawn at `scale` times its size and shrunk on `image()`, so edges come
    out smooth without any anti-aliasing of our own. Every coordinate is in final pixels."""

    def __init__(self, width, height, scale=3):
        self.w, self.h, self.s = width, height, scale
        self.img = Image.new("RGBA", (width * scale, height * scale), (0, 0, 0, 255))

    # Layers: shapes with transparency are drawn on a fresh layer and composited, so that
    # alpha blends with what lies beneath instead of replacing it.
    def layer(self):
        return Image.new("RGBA", self.img.size, (0, 0, 0, 0))

    def paste(self, layer, blur=0):
        box = layer.getbbox()
        if not box:
            return
        if blur:
            # Blur only around what was drawn, with room for the blur to spread.
            pad = int(blur * self.s * 3)
            box = (max(0, box[0] - pad), max(0, box[1] - pad), min(layer.width, box[2] + pad),
                   min(layer.height, box[3] + pad))
            part = layer.crop(box).filter(ImageFilter.GaussianBlur(blur * self.s))
        else:
            part = layer.crop(box)
        self.img.alpha_composite(part, dest=box[:2])

    def _p(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def _b(self, box):
        return [v * self.s for v in box]

    def gradient(self, top, bottom, box=None, radius=0):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        grad = Image.new("RGBA", (1, 256))
        for i in range(256):
            grad.putpixel((0, i), rgba(mix(top, bottom, i / 255)))
        size = (int((x1 - x0) * self.s), int((y1 - y0) * self.s))
        grad = grad.resize(size, Image.BILINEAR)
        mask = Image.new("L", size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1],
                                               radius * self.s, fill=255)
        self.img.paste(grad, (int(x0 * self.s), int(y0 * self.s)), mask)

    def polygon(self, pts, fill=None, outline=None, width=1, alpha_layer=False, blur=0):
        if alpha_layer or blur:
            lay = self.layer()
            ImageDraw.Draw(lay).polygon(self._p(pts), fill=fill)
            if outline:
                ImageDraw.Draw(lay).line(self._p(pts + pts[:1]), fill=outline,
                                         width=int(width * self.s), joint="curve")
            self.paste(lay, blur)
            return
        d = ImageDraw.Draw(self.img)
        d.polygon(self._p(pts), fill=fill)
        if outline:
            d.line(self._p(pts + pts[:1]), fill=outline, width=int(round(width * self.s)),
                   joint="curve")

    def ellipse(self, box, fill=None, outline=None, width=1, blur=0):
        lay = self.layer()
        ImageDraw.Draw(lay).ellipse(self._b(box), fill=fill, outline=outline,
                                    width=int(round(width * self.s)))
        self.paste(lay, blur)

    def circle(self, cx, cy, r, **kw):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), **kw)

    def rounded(self, box, radius, fill=None, outline=None, width=1, blur=0):
        lay = self.layer()
        ImageDraw.Draw(lay).rounded_rectangle(self._b(box), radius * self.s, fill=fill,
                                              outline=outline, width=int(round(width * self.s)))
        self.paste(lay, blur)

    def line(self, pts, fill, width, blur=0):
        lay = self.layer()
        ImageDraw.Draw(lay).line(self._p(pts), fill=fill, width=int(round(width * self.s)),
                                 joint="curve")
        r = width * self.s / 2
        for x, y in self._p([pts[0], pts[-1]]):
            ImageDraw.Draw(lay).ellipse([x - r, y - r, x + r, y + r], fill=fill)
        self.paste(lay, blur)

    def arc(self, box, start, end, fill, width):
        lay = self.layer()
        ImageDraw.Draw(lay).arc(self._b(box), start, end, fill=fill,
                                width=int(round(width * self.s)))
        self.paste(lay)

    def text_size(self, text, name, size, spacing=0):
        f = font(name, size * self.s)
        l, t, r, b = f.getbbox(text)
        return (r - l) / self.s + spacing * max(0, len(text) - 1), (b - t) / self.s

    def fit(self, text, name, size, max_width, spacing=0):
        """The largest font size up to `size` at which `text` is at most `max_width` wide."""
        while size > 8 and self.text_size(text, name, size, spacing)[0] > max_width:
            size -= 1
        return size

    def text(self, xy, text, name, size, fill, anchor="mm", spacing=0, shadow=None):
        """Text at (x, y) with a PIL anchor; `spacing` adds letter spacing in pixels."""
        f = font(name, size * self.s)
        x, y = xy[0] * self.s, xy[1] * self.s
        lay = self.layer()
        d = ImageDraw.Draw(lay)
        if spacing:
            total = sum(f.getlength(c) for c in text) + spacing * self.s * (len(text) - 1)
            if anchor[0] == "m":
                x -= total / 2
            elif anchor[0] == "r":
                x -= total
            for c in text:
                d.text((x, y), c, font=f, fill=fill, anchor="l" + anchor[1])
                x += f.getlength(c) + spacing * self.s
        else:
            d.text((x, y), text, font=f, fill=fill, anchor=anchor)
        if shadow:
            sh = Image.new("RGBA", lay.size, (0, 0, 0, 0))
            sh.putalpha(lay.getchannel("A").point(lambda a: a * shadow[2] // 255))
            sh = sh.filter(ImageFilter.GaussianBlur(3 * self.s))
            moved = Image.new("RGBA", lay.size, (0, 0, 0, 0))
            moved.paste(sh, (int(shadow[0] * self.s), int(shadow[1] * self.s)))
            self.img = Image.alpha_composite(self.img, moved)
        self.paste(lay)

    def image(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def honeycomb(cv, r, color, alpha, width=1.5, origin=(0, 0), fill_alpha=0, fill_every=0,
              rng=None, box=None):
    """The board's faint honeycomb over a region: flat-topped hexagons that touch edge to
    edge, columns 1.5 r apart, every other column half a cell lower. With `fill_every`, a
    random one cell in that many is also filled faintly, for texture."""
    x0, y0, x1, y1 = box or (0, 0, cv.w, cv.h)
    lay = cv.layer()
    d = ImageDraw.Draw(lay)
    h = SQRT3 * r
    col = 0
    x = origin[0] + x0 - 1.5 * r
    while x < x1 + 2 * r:
        y = origin[1] + y0 - h + (h / 2 if col % 2 else 0)
        while y < y1 + h:
            pts = cv._p(hex_points(x, y, r - width / 2))
            if fill_every and rng and rng.randrange(fill_every) == 0:
                d.polygon(pts, fill=rgba(color, fill_alpha))
            d.line(pts + pts[:1], fill=rgba(color, alpha), width=int(round(width * cv.s)))
            y += h
        x += 1.5 * r
        col += 1
    if box:
        mask = Image.new("L", lay.size, 0)
        ImageDraw.Draw(mask).rectangle(cv._b(box), fill=255)
        lay.putalpha(Image.composite(lay.getchannel("A"), mask, mask))
    cv.paste(lay)


def letter_cell(cv, cx, cy, r, letter, state="idle", size=None):
    """One letter cell as the board draws it: a hexagon with a darker rim and a soft shadow;
    idle cells are light with black letters, selected ones green with white letters."""
    fill, rim, ink = {
        "idle": (CELL_IDLE, CELL_RIM, (0, 0, 0)),
        "selected": (SELECTED, (0x00, 0x9A, 0x00), WHITE),
        "ghost": (None, None, None),
    }[state]
    if state == "ghost":
        cv.polygon(hex_points(cx, cy, r - 2), fill=rgba(WHITE, 20), outline=rgba(WHITE, 46),
                   width=2, alpha_layer=True)
        return
    cv.polygon(hex_points(cx + 2, cy + 5, r - 2), fill=(0, 0, 0, 90), blur=3)
    cv.polygon(hex_points(cx, cy, r - 2), fill=rgba(rim))
    cv.polygon(hex_points(cx, cy, r - 6), fill=rgba(fill))
    if letter:
        cv.text((cx, cy), letter, BOLD, size or r * 0.8, rgba(ink))


# Colours that must come out exact however small their patch: median cut alone would blend a
# lone token or badge into a neighbouring shade.
KEY_COLORS = [BG_TOP, BG_BOTTOM, RIBBON, DIPLOMA, BRAIN, FREE_LETTER, ITEM_OFFER, STORE, CELL_RIM,
              CELL_IDLE, MEANING, SELECTED, INK, WHITE, (0, 0, 0)]


def save_png(img, path, colors=128, keep=()):
    """Writes `img` as an 8-bit palette PNG: median cut finds the shades of the picture, the
    game's key colours (and `keep`) are added to them, and every pixel takes the nearest entry
    without dithering. All of it is deterministic, so a rerun writes the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rgb = img.convert("RGB")
    fixed = [tuple(c[:3]) for c in KEY_COLORS + list(keep)]
    shades = rgb.quantize(colors=colors - len(fixed), method=Image.Quantize.MEDIANCUT)
    palette = shades.getpalette()[:3 * (colors - len(fixed))]
    for c in fixed:
        palette += list(c)
    holder = Image.new("P", (1, 1))
    holder.putpalette(palette + [0] * (768 - len(palette)))
    rgb.quantize(palette=holder, dither=Image.Dither.NONE).save(path, optimize=True)
    return os.path.getsize(path)


# Emblems: small white-on-colour pictures of a field, drawn in a box of size s around (cx, cy).

def emblem(cv, kind, cx, cy, s, fg, bg):
    f = EMBLEMS[kind]
    f(cv, cx, cy, s, rgba(fg), rgba(bg))


def _dome(cv, cx, cy, s, fg, bg):
    # A domed mosque between two minarets: the architect's work.
    base = cy + 0.36 * s
    cv.rounded((cx - 0.34 * s, cy + 0.02 * s, cx + 0.34 * s, base), 0.02 * s, fill=fg)
    cv.ellipse((cx - 0.26 * s, cy - 0.26 * s, cx + 0.26 * s, cy + 0.26 * s), fill=fg)
    cv.line([(cx, cy - 0.26 * s), (cx, cy - 0.38 * s)], fg, 0.03 * s)
    for side in (-1, 1):
        mx = cx + side * 0.42 * s
        cv.rounded((mx - 0.04 * s, cy - 0.22 * s, mx + 0.04 * s, base), 0.01 * s, fill=fg)
        cv.polygon([(mx - 0.05 * s, cy - 0.22 * s), (mx + 0.05 * s, cy - 0.22 * s),
                    (mx, cy - 0.46 * s)], fill=fg, alpha_layer=True)
    cv.rounded((cx - 0.07 * s, cy + 0.16 * s, cx + 0.07 * s, base), 0.07 * s, fill=bg)


def _sigma(cv, cx, cy, s, fg, bg):
    cv.text((cx, cy - 0.02 * s), "∑", BOLD, 0.78 * s, fg)


def _dna(cv, cx, cy, s, fg, bg):
    n = 40
    a = [(cx + 0.26 * s * math.sin(i / n * 2 * math.pi), cy - 0.4 * s + 0.8 * s * i / n)
         for i in range(n + 1)]
    b = [(cx - 0.26 * s * math.sin(i / n * 2 * math.pi), y) for i, (_, y) in enumerate(a)]
    for i in range(2, n, 5):
        cv.line([a[i], b[i]], fg, 0.035 * s)
    cv.line(a, fg, 0.07 * s)
    cv.line(b, fg, 0.07 * s)


def _book(cv, cx, cy, s, fg, bg):
    # An open book seen from the front, its pages fanning from the spine.
    for side in (-1, 1):
        pts = [(cx, cy - 0.2 * s), (cx + side * 0.42 * s, cy - 0.28 * s),
               (cx + side * 0.42 * s, cy + 0.22 * s), (cx, cy + 0.3 * s)]
        cv.polygon(pts, fill=fg, alpha_layer=True)
        for k in range(3):
            y = cy - 0.1 * s + k * 0.12 * s
            cv.line([(cx + side * 0.08 * s, y - 0.005 * s), (cx + side * 0.33 * s, y - 0.04 * s)],
                    bg, 0.025 * s)
    cv.line([(cx, cy - 0.2 * s), (cx, cy + 0.3 * s)], bg, 0.03 * s)


def _compass(cv, cx, cy, s, fg, bg):
    cv.circle(cx, cy, 0.4 * s, outline=fg, width=0.05 * s)
    cv.polygon(star_points(cx, cy, 0.46 * s, 0.1 * s, 4, -90), fill=fg, alpha_layer=True)
    cv.polygon(star_points(cx, cy, 0.26 * s, 0.07 * s, 4, -45), fill=fg, alpha_layer=True)
    cv.circle(cx, cy, 0.05 * s, fill=bg)


def _palette(cv, cx, cy, s, fg, bg):
    cv.ellipse((cx - 0.44 * s, cy - 0.32 * s, cx + 0.44 * s, cy + 0.32 * s), fill=fg)
    cv.circle(cx + 0.16 * s, cy + 0.14 * s, 0.08 * s, fill=bg)
    for i, c in enumerate([(0xE5, 0x73, 0x73), RIBBON, (0x4F, 0xC3, 0xF7), STORE]):
        a = math.radians(200 + i * 42)
        cv.circle(cx + 0.26 * s * math.cos(a), cy + 0.17 * s * math.sin(a), 0.065 * s,
                  fill=rgba(c))


def _saz(cv, cx, cy, s, fg, bg):
    # A bağlama: a pear-shaped body, a long neck and the pegs at its head.
    ang = math.radians(-52)
    ux, uy = math.cos(ang), math.sin(ang)
    bx, by = cx - 0.17 * s, cy + 0.17 * s
    cv.line([(bx, by), (bx + ux * 0.66 * s, by + uy * 0.66 * s)], fg, 0.065 * s)
    for t in (0.56, 0.64):
        px, py = bx + ux * t * s, by + uy * t * s
        for side in (-1, 1):
            cv.line([(px, py), (px - side * uy * 0.07 * s, py + side * ux * 0.07 * s)], fg,
                    0.035 * s)
    cv.circle(bx, by, 0.22 * s, fill=fg)
    cv.circle(bx + ux * 0.17 * s, by + uy * 0.17 * s, 0.15 * s, fill=fg)
    cv.circle(bx - ux * 0.02 * s, by - uy * 0.02 * s, 0.055 * s, fill=bg)


def _globe(cv, cx, cy, s, fg, bg):
    r = 0.38 * s
    cv.circle(cx, cy, r, outline=fg, width=0.055 * s)
    cv.ellipse((cx - 0.16 * s, cy - r, cx + 0.16 * s, cy + r), outline=fg, width=0.045 * s)
    cv.line([(cx, cy - r), (cx, cy + r)], fg, 0.045 * s)
    for dy in (-0.19, 0, 0.19):
        half = math.sqrt(max(0.0, r * r - (dy * s) ** 2))
        cv.line([(cx - half, cy + dy * s), (cx + half, cy + dy * s)], fg, 0.04 * s)


def _barbell(cv, cx, cy, s, fg, bg):
    cv.line([(cx - 0.46 * s, cy), (cx + 0.46 * s, cy)], fg, 0.06 * s)
    for side in (-1, 1):
        for k, (w, h) in enumerate([(0.09, 0.56), (0.07, 0.4)]):
            x = cx + side * (0.27 + k * 0.1) * s
            cv.rounded((x - w / 2 * s, cy - h / 2 * s, x + w / 2 * s, cy + h / 2 * s), 0.025 * s,
                       fill=fg)


def _football(cv, cx, cy, s, fg, bg):
    r = 0.42 * s
    cv.circle(cx, cy, r, fill=fg)
    cv.polygon(star_points(cx, cy, 0.15 * s, 0.15 * s * 0.81, 5, -90)[::2], fill=bg,
               alpha_layer=True)
    for i in range(5):
        a = math.radians(-90 + i * 72)
        p = (cx + 0.15 * s * math.cos(a), cy + 0.15 * s * math.sin(a))
        q = (cx + 0.3 * s * math.cos(a), cy + 0.3 * s * math.sin(a))
        cv.line([p, q], bg, 0.03 * s)
        patch = [(q[0] + 0.12 * s * math.cos(a + math.radians(k * 72 + 36)),
                  q[1] + 0.12 * s * math.sin(a + math.radians(k * 72 + 36))) for k in range(5)]
        clipped = [(x, y) for x, y in patch]
        cv.polygon(clipped, fill=bg, alpha_layer=True)
    cv.circle(cx, cy, r, outline=fg, width=0.06 * s)
    # The patches stick out past the ball's edge; cover them with a ring of the badge colour.
    cv.circle(cx, cy, r + 0.09 * s, outline=bg, width=0.12 * s)
    cv.circle(cx, cy, r, outline=fg, width=0.035 * s)


def _basketball(cv, cx, cy, s, fg, bg):
    r = 0.42 * s
    cv.circle(cx, cy, r, fill=fg)
    w = 0.035 * s
    cv.line([(cx - r, cy), (cx + r, cy)], bg, w)
    cv.line([(cx, cy - r), (cx, cy + r)], bg, w)
    cv.arc((cx - 1.25 * r, cy - 0.8 * r, cx - 0.2 * r, cy + 0.8 * r), -60, 60, bg, w)
    cv.arc((cx + 0.2 * r, cy - 0.8 * r, cx + 1.25 * r, cy + 0.8 * r), 120, 240, bg, w)


def _target(cv, cx, cy, s, fg, bg):
    for k, r in enumerate([0.42, 0.3, 0.18, 0.07]):
        cv.circle(cx, cy, r * s, fill=fg if k % 2 == 0 else bg)
    # An arrow in the centre, shaft and fletching out to the upper right.
    tip = (cx + 0.02 * s, cy - 0.02 * s)
    tail = (cx + 0.44 * s, cy - 0.44 * s)
    cv.line([tip, tail], RIBBON + (255,), 0.045 * s)
    for d in (0.0, 0.07):
        bx, by = tail[0] - d * s, tail[1] + d * s
        cv.polygon([(bx, by), (bx - 0.02 * s, by - 0.12 * s), (bx - 0.08 * s, by - 0.06 * s)],
                   fill=RIBBON + (255,), alpha_layer=True)
        cv.polygon([(bx, by), (bx + 0.12 * s, by + 0.02 * s), (bx + 0.06 * s, by + 0.08 * s)],
                   fill=RIBBON + (255,), alpha_layer=True)


def _glove(cv, cx, cy, s, fg, bg):
    # A boxing glove from the front: the rounded fist, the thumb folded on its side, the cuff.
    cv.rounded((cx - 0.26 * s, cy - 0.44 * s, cx + 0.3 * s, cy + 0.2 * s), 0.25 * s, fill=fg)
    cv.ellipse((cx - 0.42 * s, cy - 0.2 * s, cx - 0.06 * s, cy + 0.16 * s), fill=fg)
    cv.arc((cx - 0.42 * s, cy - 0.2 * s, cx - 0.06 * s, cy + 0.16 * s), 250, 340, bg, 0.035 * s)
    cv.line([(cx - 0.22 * s, cy + 0.235 * s), (cx + 0.26 * s, cy + 0.235 * s)], bg, 0.04 * s)
    cv.rounded((cx - 0.22 * s, cy + 0.26 * s, cx + 0.26 * s, cy + 0.44 * s), 0.05 * s, fill=fg)


def _medal(cv, cx, cy, s, fg, bg):
    cv.polygon([(cx - 0.24 * s, cy - 0.46 * s), (cx - 0.08 * s, cy - 0.46 * s),
                (cx + 0.06 * s, cy - 0.08 * s), (cx - 0.08 * s, cy - 0.02 * s)], fill=fg,
               alpha_layer=True)
    cv.polygon([(cx + 0.24 * s, cy - 0.46 * s), (cx + 0.08 * s, cy - 0.46 * s),
                (cx - 0.06 * s, cy - 0.08 * s), (cx + 0.08 * s, cy - 0.02 * s)], fill=fg,
               alpha_layer=True)
    cv.circle(cx, cy + 0.16 * s, 0.27 * s, fill=fg)
    cv.circle(cx, cy + 0.16 * s, 0.2 * s, outline=bg, width=0.03 * s)
    cv.polygon(star_points(cx, cy + 0.16 * s, 0.14 * s, 0.06 * s), fill=bg, alpha_layer=True)


def _heart(cv, cx, cy, s, fg, bg):
    r = 0.2 * s
    cv.circle(cx - 0.18 * s, cy - 0.1 * s, r, fill=fg)
    cv.circle(cx + 0.18 * s, cy - 0.1 * s, r, fill=fg)
    cv.polygon([(cx - 0.37 * s, cy - 0.04 * s), (cx + 0.37 * s, cy - 0.04 * s),
                (cx, cy + 0.38 * s)], fill=fg, alpha_layer=True)
    cv.line([(cx - 0.3 * s, cy), (cx - 0.12 * s, cy), (cx - 0.05 * s, cy - 0.16 * s),
             (cx + 0.04 * s, cy + 0.14 * s), (cx + 0.1 * s, cy), (cx + 0.3 * s, cy)], bg,
            0.045 * s)


def _tree(cv, cx, cy, s, fg, bg):
    cv.rounded((cx - 0.05 * s, cy + 0.02 * s, cx + 0.05 * s, cy + 0.44 * s), 0.02 * s, fill=fg)
    cv.line([(cx, cy + 0.2 * s), (cx - 0.14 * s, cy + 0.06 * s)], fg, 0.04 * s)
    for dx, dy, r in [(0, -0.2, 0.22), (-0.2, -0.02, 0.17), (0.2, -0.02, 0.17),
                      (-0.1, 0.1, 0.13), (0.11, 0.1, 0.13)]:
        cv.circle(cx + dx * s, cy + dy * s, r * s, fill=fg)
    cv.line([(cx - 0.42 * s, cy + 0.44 * s), (cx + 0.42 * s, cy + 0.44 * s)], fg, 0.05 * s)


def _laurel_star(cv, cx, cy, s, fg, bg):
    # A wrestler's prize: a star in a small wreath.
    laurel(cv, cx, cy + 0.04 * s, 0.36 * s, fg, leaf=0.07 * s, count=6, sweep=130)
    cv.polygon(star_points(cx, cy, 0.24 * s, 0.1 * s), fill=fg, alpha_layer=True)


def _star(cv, cx, cy, s, fg, bg):
    cv.polygon(star_points(cx, cy, 0.42 * s, 0.18 * s), fill=fg, alpha_layer=True)


EMBLEMS = {
    "dome": _dome, "sigma": _sigma, "dna": _dna, "book": _book, "compass": _compass,
    "palette": _palette, "saz": _saz, "globe": _globe, "barbell": _barbell,
    "football": _football, "basketball": _basketball, "target": _target, "glove": _glove,
    "medal": _medal, "heart": _heart, "tree": _tree, "wreath": _laurel_star, "star": _star,
}


def laurel(cv, cx, cy, r, fg, leaf, count=7, sweep=150, sides=(-1, 1)):
    """Two laurel branches curving up around (cx, cy) at radius r, open at the top."""
    for side in sides:
        pts = []
        for i in range(count + 1):
            a = math.radians(90 + side * (10 + sweep * i / count))
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        cv.line(pts, fg, leaf * 0.35)
        for i in range(1, count + 1):
            a = math.radians(90 + side * (10 + sweep * i / count))
            px, py = cx + r * math.cos(a), cy + r * math.sin(a)
            tangent = a + side * math.pi / 2
            for off in (-0.55, 0.55):
                la = tangent + off * side
                lx, ly = px + leaf * 1.2 * math.cos(la), py + leaf * 1.2 * math.sin(la)
                cv.polygon(_leaf((px + lx) / 2, (py + ly) / 2, leaf * 1.45, leaf * 0.62, la),
                           fill=fg, alpha_layer=True)


def _leaf(cx, cy, length, width, angle):
    """A pointed leaf: a lens of two arcs along `angle`, centred on (cx, cy)."""
    pts = []
    for i in range(17):
        t = -1 + i / 8
        pts.append((t * length / 2, width / 2 * (1 - t * t)))
    pts += [(x, -y) for x, y in reversed(pts[1:-1])]
    ca, sa = math.cos(angle), math.sin(angle)
    return [(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in pts]
