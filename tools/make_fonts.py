#!/usr/bin/python3
"""Makes the game's four fonts from DejaVu Sans Mono and Symbola (Debian's fonts-dejavu-core and
fonts-symbola), with fontTools:

- "dat/fonts/VGA437.ttf": the font of every window, DejaVu Sans Mono cut down to code page 437,
  Latin-1 and Cyrillic;
- three symbol fonts under "dat/fonts/symbolic/", one per map layer: "main" (tiles), "items" and
  "mobs" (creatures and the player). Each is DejaVu Sans Mono in which every character that the
  game draws on the map is replaced by a picture, so the map reads as pictures while any other
  text drawn in these fonts still reads as letters.

The characters come from the data: the tile glyphs of "dat/eid/tiles.eid" (named through the tile
definitions they point at), the item sprites of the item definitions, and the letters that the
map view itself draws (creatures, the player, water, rain, splashes, the alarm mark and the tops of
tall objects). PICTURES below says which picture each of these names gets; a name the data uses
without a picture, or two names that want one character to show different pictures, stop the
script with a message.

Every picture is drawn into the same cell: all glyphs keep DejaVu Sans Mono's advance width, so
the map grid stays even, and a picture may reach into the spacing between cells. Tall objects
(trees, cattails, cacti) are one picture two cells high, cut at the cell edge: the base glyph
holds the lower half and the letter the map view draws above it holds the upper half.

Run from anywhere: tools/make_fonts.py. Deterministic: the same inputs give the same files.
"""

import math
import os
import sys

from fontTools import subset
from fontTools.pens.basePen import BasePen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SYMBOLA = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"
LICENCES = {
    "DejaVu": "/usr/share/doc/fonts-dejavu-core/copyright",
    "Symbola": "/usr/share/doc/fonts-symbola/copyright",
}

# The code points the engine loads from every font: "☺", then Latin-1 and the Cyrillic blocks.
ENGINE_RANGES = [(0x263A, 0x263A), (0x0020, 0x00FF), (0x0400, 0x052F), (0x2DE0, 0x2DFF),
                 (0xA640, 0xA69F)]
# Code page 437 beyond Latin-1: the symbols, box drawing and block elements of the "ui" font.
CP437_EXTRA = ("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
               "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■")

# ---------------------------------------------------------------------------------------------
# Cell geometry, in font units of DejaVu Sans Mono (2048 to the em). Dear ImGui scales a font so
# that ascent minus descent is its pixel size; a map cell is one advance plus the 8 pixels of
# item spacing wide and one line (16 pixels) plus 4 of spacing less the default 2 of row pull-up
# high. A picture fills that cell less a thin margin.

ADVANCE = 1233
ASCENT, DESCENT = 1901, -483
UNITS_PER_PIXEL = (ASCENT - DESCENT) / 16.0
CELL_WIDTH = ADVANCE + 8 * UNITS_PER_PIXEL
CELL_HEIGHT = 18 * UNITS_PER_PIXEL
CELL_TOP = ASCENT
CELL_BOTTOM = ASCENT - CELL_HEIGHT
MARGIN = 1.2 * UNITS_PER_PIXEL
CENTER_X = ADVANCE / 2.0

# ---------------------------------------------------------------------------------------------
# Outlines: a list of closed polygons, each a list of (x, y) points. Curves of the source fonts
# are flattened into short lines; at map size the difference cannot be seen, and it makes
# scaling, combining and cutting pictures plain polygon work.


class FlatteningPen(BasePen):
    """Collects a glyph's contours as polygons, its curves cut into straight pieces."""

    STEPS = 8

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.polygons = []
        self.current = []

    def _moveTo(self, pt):
        self.current = [pt]

    def _lineTo(self, pt):
        self.current.append(pt)

    def _qCurveToOne(self, pt1, pt2):
        x0, y0 = self.current[-1]
        for i in range(1, self.STEPS + 1):
            t = i / self.STEPS
            a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
            self.current.append((a * x0 + b * pt1[0] + c * pt2[0], a * y0 + b * pt1[1] + c * pt2[1]))

    def _curveToOne(self, pt1, pt2, pt3):
        x0, y0 = self.current[-1]
        for i in range(1, self.STEPS + 1):
            t = i / self.STEPS
            a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
            self.current.append((a * x0 + b * pt1[0] + c * pt2[0] + d * pt3[0],
                                 a * y0 + b * pt1[1] + c * pt2[1] + d * pt3[1]))

    def _closePath(self):
        if len(self.current) > 2:
            self.polygons.append(self.current)
        self.current = []

    _endPath = _closePath


_source_fonts = {}


def source_outline(path, codepoint):
    """The outline of a character of a Debian font, in that font's units."""
    if path not in _source_fonts:
        _source_fonts[path] = TTFont(path)
    font = _source_fonts[path]
    name = font.getBestCmap().get(codepoint)
    if name is None:
        sys.exit("make_fonts: %s has no U+%04X" % (path, codepoint))
    glyph_set = font.getGlyphSet()
    pen = FlatteningPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.polygons


def symbola(text):
    return source_outline(SYMBOLA, ord(text))


def dejavu(text):
    return source_outline(DEJAVU_SANS, ord(text))


def bounds(outline):
    xs = [x for poly in outline for x, _ in poly]
    ys = [y for poly in outline for _, y in poly]
    return min(xs), min(ys), max(xs), max(ys)


def fit(outline, box, anchor="center", stretch=1.0):
    """Scales an outline into box (x0, y0, x1, y1), centred across; "center" or "bottom".
    The height may grow up to `stretch` times more than the width, to make a picture tall."""
    x0, y0, x1, y1 = bounds(outline)
    bx0, by0, bx1, by1 = box
    scale_x = min((bx1 - bx0) / (x1 - x0), (by1 - by0) / (y1 - y0))
    scale_y = min(scale_x * stretch, (by1 - by0) / (y1 - y0))
    dx = (bx0 + bx1) / 2 - (x0 + x1) / 2 * scale_x
    if anchor == "bottom":
        dy = by0 - y0 * scale_y
    else:
        dy = (by0 + by1) / 2 - (y0 + y1) / 2 * scale_y
    return [[(x * scale_x + dx, y * scale_y + dy) for x, y in poly] for poly in outline]


def signed_area(poly):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1])) / 2


def filled(poly):
    """A polygon turned clockwise, the direction of a filled TrueType contour."""
    return poly if signed_area(poly) < 0 else poly[::-1]


def hole(poly):
    """A polygon turned counter-clockwise: it cuts a hole in a filled one around it."""
    return poly if signed_area(poly) > 0 else poly[::-1]


def ellipse(cx, cy, rx, ry, steps=24, start=0.0, sweep=2 * math.pi):
    return [(cx + rx * math.cos(start + sweep * i / steps), cy + ry * math.sin(start + sweep * i / steps))
            for i in range(steps + (0 if sweep >= 2 * math.pi else 1))]


def stroke(points, width):
    """A polyline drawn with a pen of the given width: one filled piece per segment and joint."""
    pieces = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0) or 1
        nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
        pieces.append(filled([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    for x, y in points[1:-1]:
        pieces.append(filled(ellipse(x, y, width / 2, width / 2, 12)))
    return pieces


def tapered(points, start_width, end_width):
    """A polyline whose width runs from start_width to end_width: a blade, a horn, a flame."""
    left, right = [], []
    count = len(points)
    for i, (x, y) in enumerate(points):
        ax, ay = points[max(i - 1, 0)]
        bx, by = points[min(i + 1, count - 1)]
        length = math.hypot(bx - ax, by - ay) or 1
        half = (start_width + (end_width - start_width) * i / (count - 1)) / 2
        nx, ny = -(by - ay) / length * half, (bx - ax) / length * half
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    return [filled(left + right[::-1])]


def rect(x0, y0, x1, y1):
    return filled([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])


def contains(poly, point):
    """Even-odd test: is the point inside the polygon?"""
    x, y = point
    inside = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def silhouette(outline):
    """Only the outermost contours, filled: a line drawing becomes its solid shape."""
    outer = [poly for poly in outline
             if not any(other is not poly and contains(other, poly[0]) for other in outline)]
    return [filled(poly) for poly in outer]


def mirrored(outline):
    return [[(-x, y) for x, y in poly][::-1] for poly in outline]


def translate(outline, dx, dy):
    return [[(x + dx, y + dy) for x, y in poly] for poly in outline]


def clip_below(poly, cut, keep_below):
    """Sutherland-Hodgman against the line y = cut; keeps the side below or above it."""
    def inside(p):
        return p[1] <= cut if keep_below else p[1] >= cut

    out = []
    for a, b in zip(poly, poly[1:] + poly[:1]):
        if inside(b):
            if not inside(a):
                out.append(crossing(a, b, cut))
            out.append(b)
        elif inside(a):
            out.append(crossing(a, b, cut))
    return out


def crossing(a, b, cut):
    t = (cut - a[1]) / (b[1] - a[1])
    return (a[0] + (b[0] - a[0]) * t, cut)


# ---------------------------------------------------------------------------------------------
# Pictures. Each is a function giving an outline in any units; place() fits it into the cell.
# `size` shrinks the box (small things stay small on the map: a grass tuft, a stick);
# "bottom" stands the picture on the floor of its box instead of centring it.


class Picture:
    """`solid` fills a line drawing in to its outline: at map size thin lines fade, shapes read.
    `whole_cell` makes the picture exactly one cell, so neighbouring cells join up (walls)."""

    def __init__(self, draw, size=1.0, anchor="center", tall=False, solid=False, whole_cell=False):
        self.draw, self.size, self.anchor, self.tall = draw, size, anchor, tall
        self.solid, self.whole_cell = solid, whole_cell

    def outline(self):
        outline = self.draw()
        return silhouette(outline) if self.solid else outline


def cell_box(size, rows=1):
    width = (CELL_WIDTH - 2 * MARGIN) * size
    height = (CELL_HEIGHT * rows - 2 * MARGIN) * size
    bottom = CELL_BOTTOM + MARGIN
    return (CENTER_X - width / 2, bottom, CENTER_X + width / 2, bottom + height)


def place(picture, half=None):
    """The picture's outline in glyph units; for a tall picture the lower or upper half."""
    if picture.whole_cell:
        box = (CENTER_X - CELL_WIDTH / 2, CELL_BOTTOM, CENTER_X + CELL_WIDTH / 2, CELL_TOP)
        return fit(picture.outline(), box, stretch=CELL_HEIGHT / CELL_WIDTH)
    if not picture.tall:
        box = cell_box(picture.size)
        if picture.anchor == "center":
            spare = (CELL_HEIGHT - 2 * MARGIN) * (1 - picture.size) / 2
            box = (box[0], box[1] + spare, box[2], box[3] + spare)
        return fit(picture.outline(), box, picture.anchor)
    outline = fit(picture.outline(), cell_box(picture.size, rows=2), "bottom", stretch=2.0)
    keep_below = half == "lower"
    parts = [clip_below(poly, CELL_TOP, keep_below) for poly in outline]
    parts = [p for p in parts if len(p) > 2 and abs(signed_area(p)) > 1]
    return parts if keep_below else translate(parts, 0, -CELL_HEIGHT)


def sym(text):
    def draw():
        return symbola(text)
    draw.__name__ = "symbola_%04X" % ord(text)
    return draw


def dv(text):
    def draw():
        return dejavu(text)
    draw.__name__ = "dejavu_%04X" % ord(text)
    return draw


# --- Drawn pictures, on a canvas of about 100 by 100 units, y up ---

def grass_tuft():
    blades = [[(50, 0), (44, 30), (36, 58)], [(50, 0), (52, 40), (50, 72)], [(50, 0), (58, 30), (68, 54)],
              [(42, 0), (30, 20), (20, 34)], [(58, 0), (72, 18), (82, 28)]]
    return [p for blade in blades for p in tapered(blade, 9, 1)]


def tall_grass():
    blades = [[(30, 0), (24, 50), (10, 96)], [(40, 0), (40, 60), (34, 118)], [(50, 0), (54, 70), (50, 130)],
              [(60, 0), (64, 60), (72, 112)], [(70, 0), (80, 50), (94, 90)], [(46, 0), (30, 40), (16, 60)],
              [(56, 0), (72, 36), (88, 50)]]
    return [p for blade in blades for p in tapered(blade, 10, 1)]


def walker_with_arms_out():
    """The walking figure turned round with its arms held out in front: a zombie."""
    figure = fit(mirrored(symbola("🚶")), (0, 0, 64, 100))
    arms = tapered([(30, 72), (60, 74), (86, 70)], 10, 7)
    return figure + arms


def sand_grains():
    grains = [(12, 16), (50, 8), (88, 22), (30, 52), (70, 48), (12, 88), (52, 90), (90, 84)]
    return [filled(ellipse(x, y, 9, 8, 10)) for x, y in grains]


def mud_puddles():
    return [filled(ellipse(30, 70, 26, 8)), filled(ellipse(70, 40, 28, 9)), filled(ellipse(28, 12, 22, 7)),
            filled(ellipse(80, 86, 14, 5))]


def rock_wall():
    """Rough-cut blocks in courses that meet the blocks of the next cell: walls join up."""
    courses = [(68, 100, [(0, 42), (48, 100)]), (35, 63, [(0, 18), (24, 76), (82, 100)]),
               (0, 30, [(0, 54), (60, 100)])]
    return [rect(x0, y0, x1, y1) for y0, y1, blocks in courses for x0, x1 in blocks]


def cobbles():
    stones = [(4, 54, 46, 96), (54, 60, 96, 100), (0, 4, 30, 46), (38, 0, 96, 50)]
    return [filled(ellipse((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 16))
            for x0, y0, x1, y1 in stones]


def water_waves():
    waves = []
    for row, y in enumerate((18, 50, 82)):
        shift = 8 if row % 2 else 0
        points = [(x, y + 7 * math.sin((x + shift) / 100 * 4 * math.pi)) for x in range(0, 101, 5)]
        waves += stroke(points, 9)
    return waves


def cattail():
    stalk = rect(47, 0, 53, 150)
    head = filled(ellipse(50, 122, 9, 22, 20))
    tip = rect(48.5, 140, 51.5, 180)
    leaf_left = tapered([(48, 0), (36, 40), (30, 80), (32, 110)], 8, 1)
    leaf_right = tapered([(52, 0), (62, 30), (72, 56), (80, 70)], 8, 1)
    return [stalk, head, tip] + leaf_left + leaf_right


def stick():
    return stroke([(10, 10), (90, 90)], 16) + tapered([(50, 50), (38, 76), (26, 86)], 11, 4)


def pebble():
    return [filled([(10, 30), (6, 56), (26, 80), (60, 84), (88, 66), (94, 38), (74, 16), (36, 12)]),
            hole(ellipse(34, 62, 9, 6, 12))]


def glass_shards():
    return [filled([(10, 10), (30, 80), (42, 20)]), filled([(50, 6), (62, 96), (76, 30)]),
            filled([(80, 12), (96, 60), (98, 10)])]


def hide():
    return [filled([(20, 0), (30, 18), (18, 40), (22, 64), (8, 90), (34, 80), (50, 92), (66, 80), (92, 90),
                    (78, 64), (82, 40), (70, 18), (80, 0), (50, 10)])]


def horn():
    points = [(12 + 76 * t, 10 + 80 * math.sin(t * math.pi * 0.55)) for t in (i / 10 for i in range(11))]
    return tapered(points, 26, 2)


def rag():
    """A piece of worn cloth: a slanted square with a frayed lower edge and one corner folded."""
    fray = [(90 - 10 * i, 14 + (8 if i % 2 else 0) - i) for i in range(9)]
    return [filled([(10, 6), (2, 80), (70, 96)] + [(96, 70)] + fray), hole([(70, 96), (96, 70), (74, 74)])]


def lilypad():
    return [filled(ellipse(50, 50, 48, 40, 28, start=math.radians(100), sweep=math.radians(340)) + [(50, 50)])]


def chest():
    body = rect(0, 0, 100, 56)
    lid = filled([(0, 60)] + ellipse(50, 60, 50, 24, 16, start=math.pi, sweep=-math.pi) + [(100, 60)])
    return [body, lid, hole(rect(42, 34, 58, 50))]


def match():
    return stroke([(16, 6), (66, 76)], 13) + [filled(ellipse(70, 82, 15, 17, 16))]


def canteen():
    body = filled(ellipse(50, 40, 40, 40, 28))
    neck = rect(40, 76, 60, 96)
    cap = rect(36, 94, 64, 104)
    return [body, neck, cap, hole(ellipse(50, 40, 26, 26, 24))] + [filled(ellipse(50, 40, 18, 18, 20))]


def spear():
    shaft = stroke([(6, 6), (72, 72)], 11)
    head = filled([(60, 84), (100, 100), (84, 60)])
    return shaft + [head]


def blade(handle_length):
    """A knife pointing up and to the right: a broad blade, a guard, a grip."""
    edge = filled([(38, 46), (96, 100), (54, 34)])
    guard = stroke([(26, 52), (52, 26)], 10)
    grip = stroke([(38, 38), (38 - handle_length, 38 - handle_length)], 14)
    return [edge] + guard + grip


def knife():
    return blade(30)


def dagger():
    return blade(22) + [filled(ellipse(12, 12, 9, 9, 12))]


def crystal_cluster():
    """Three pointed prisms growing from one foot."""
    def prism(cx, width, height, lean):
        return filled([(cx - width / 2, 0), (cx - width / 2 + lean, height * 0.8), (cx + lean, height),
                       (cx + width / 2 + lean, height * 0.8), (cx + width / 2, 0)])
    return [prism(50, 26, 100, 0), prism(26, 20, 64, -12), prism(74, 20, 70, 12)]


def saguaro():
    """A cactus: a trunk with two arms raised."""
    trunk = stroke([(50, 0), (50, 96)], 24) + [filled(ellipse(50, 96, 12, 12, 16))]
    left = stroke([(50, 44), (18, 44), (18, 74)], 16) + [filled(ellipse(18, 74, 8, 8, 12))]
    right = stroke([(50, 58), (82, 58), (82, 86)], 16) + [filled(ellipse(82, 86, 8, 8, 12))]
    return trunk + left + right


def frog():
    """A frog seen from above: a round body, two eyes on top, legs folded out."""
    body = filled(ellipse(50, 42, 30, 26, 28))
    eyes = [filled(ellipse(34, 68, 10, 10, 14)), filled(ellipse(66, 68, 10, 10, 14))]
    legs = (stroke([(26, 26), (8, 14), (14, 0)], 10) + stroke([(74, 26), (92, 14), (86, 0)], 10)
            + stroke([(28, 52), (10, 60), (6, 74)], 8) + stroke([(72, 52), (90, 60), (94, 74)], 8))
    return [body] + eyes + legs


def corner_arrow():
    """An arrow that comes up and turns right; the other corners are its mirror images."""
    path = stroke([(28, 0), (28, 60), (66, 60)], 16)
    head = filled([(62, 84), (100, 60), (62, 36)])
    return path + [head]


def flipped(draw, x, y):
    def mirrored_draw():
        return [filled([(px * x, py * y) for px, py in poly]) for poly in draw()]
    mirrored_draw.__name__ = "%s_%d_%d" % (draw.__name__, x, y)
    return mirrored_draw


def logs_and_fire():
    fire = fit(symbola("🔥"), (20, 26, 80, 100), "bottom")
    logs = stroke([(6, 6), (94, 26)], 12) + stroke([(6, 26), (94, 6)], 12)
    return fire + logs


def lighter():
    body = rect(20, 0, 80, 62)
    top = rect(20, 62, 52, 74)
    flame = fit(symbola("🔥"), (44, 66, 84, 104), "bottom")
    return [body, top] + flame


def glowing_mushroom():
    mushroom = fit(silhouette(symbola("🍄")), (16, 0, 84, 68), "bottom")
    sparks = [filled(ellipse(x, y, 5, 5, 10)) for x, y in ((10, 86), (50, 98), (90, 86), (4, 52), (96, 52))]
    return mushroom + sparks


PICTURES = {
    # Tiles ("main").
    "TILE_GRASS": Picture(grass_tuft, size=0.5, anchor="bottom"),
    "TILE_TALLGRASS": Picture(tall_grass, size=0.85, anchor="bottom"),
    "TILE_SAND": Picture(sand_grains, size=0.8),
    "TILE_MUD": Picture(mud_puddles, size=0.8),
    "TILE_STONE": Picture(rock_wall, whole_cell=True),
    "TILE_STONE_FLOOR": Picture(cobbles, size=0.55),
    "TILE_CRYSTAL": Picture(crystal_cluster, size=0.9, anchor="bottom"),
    "TILE_SAPLING": Picture(sym("🌱"), size=0.7, anchor="bottom", solid=True),
    "TILE_TREE_BASE": Picture(sym("🌳"), tall=True),
    "TILE_CATTAIL": Picture(cattail, size=0.85, tall=True),
    "TILE_CACTUS_BASE": Picture(saguaro, size=0.9, tall=True),
    "TILE_MOVER_UP": Picture(sym("⬆"), size=0.85),
    "TILE_MOVER_DOWN": Picture(sym("⬇"), size=0.85),
    "TILE_MOVER_LEFT": Picture(sym("⬅"), size=0.85),
    "TILE_MOVER_RIGHT": Picture(sym("⮕"), size=0.85),
    "TILE_MOVER_CORNER_DOWN_RIGHT": Picture(corner_arrow, size=0.8),
    "TILE_MOVER_CORNER_DOWN_LEFT": Picture(flipped(corner_arrow, -1, 1), size=0.8),
    "TILE_MOVER_CORNER_UP_RIGHT": Picture(flipped(corner_arrow, 1, -1), size=0.8),
    "TILE_MOVER_CORNER_UP_LEFT": Picture(flipped(corner_arrow, -1, -1), size=0.8),
    # What the map view draws in the tile layer on its own.
    "WATER": Picture(water_waves, size=0.85),
    "SPLASH": Picture(sym("💦"), size=0.8, solid=True),
    "ALARM": Picture(sym("❗"), size=0.95),
    # Creatures and the player ("mobs").
    "PLAYER": Picture(dv("☻")),
    "ZOMBIE": Picture(walker_with_arms_out),
    "HUMAN": Picture(sym("🚶")),
    "CHICKEN": Picture(sym("🐔"), size=0.85, solid=True),
    "FROG": Picture(frog, size=0.8),
    "CAT": Picture(sym("🐈"), size=0.9, solid=True),
    "BULL": Picture(sym("🐂"), solid=True),
    # Items ("items").
    "LEATHER_HAT": Picture(sym("👒"), size=0.8, solid=True),
    "CLOTH_SHIRT": Picture(sym("👕"), size=0.8, solid=True),
    "RAINCOAT": Picture(sym("🧥"), size=0.85, solid=True),
    "LEATHER_PANTS": Picture(sym("👖"), size=0.85, solid=True),
    "LEATHER_BOOTS": Picture(sym("👢"), size=0.8, solid=True),
    "LEATHER_GLOVES": Picture(sym("🧤"), size=0.8, solid=True),
    "MEAT": Picture(sym("🥩"), size=0.8),
    "COOKED_MEAT": Picture(sym("🍖"), size=0.8, solid=True),
    "FLAT_MUSHROOM": Picture(sym("🍄"), size=0.7, anchor="bottom", solid=True),
    "GLOWING_MUSHROOM": Picture(glowing_mushroom, size=0.85, anchor="bottom"),
    "CACTUS_FLESH": Picture(sym("🥒"), size=0.75, solid=True),
    "GUTS": Picture(dv("❦"), size=0.7),
    "STICK": Picture(stick, size=0.7),
    "ROCK": Picture(pebble, size=0.55, anchor="bottom"),
    "SCRAP": Picture(dv("⚙"), size=0.7),
    "GLASS_SHARDS": Picture(glass_shards, size=0.65),
    "LEATHER": Picture(hide, size=0.7),
    "OLD_CLOTH": Picture(rag, size=0.7),
    "BULL_HORN": Picture(horn, size=0.7),
    "PLANT_FIBER": Picture(sym("🌿"), size=0.75),
    "LILYPAD": Picture(lilypad, size=0.7),
    "BASIC_FLOWER": Picture(sym("🌷"), size=0.8),
    "CRYSTAL": Picture(crystal_cluster, size=0.6),
    "CAMPFIRE": Picture(logs_and_fire, size=0.95, anchor="bottom"),
    "CHEST": Picture(chest, size=0.8),
    "MATCH": Picture(match, size=0.65),
    "LIGHTER": Picture(lighter, size=0.7),
    "BANDAGE": Picture(dv("✚"), size=0.6),
    "CANTEEN": Picture(canteen, size=0.7),
    "KNIFE": Picture(knife, size=0.75),
    "SPEAR": Picture(spear, size=0.95),
    "HORN_DAGGER": Picture(dagger, size=0.75),
}

# Letters that the map view draws itself (not read from data files).
MAP_VIEW_TILE_LETTERS = {"?": "WATER", "a": "SPLASH", "!": "ALARM"}
MAP_VIEW_ITEM_LETTERS = {"!": "ALARM"}  # an item without a sprite
TALL_TOP_LETTERS = {11: "G", 12: "J", 18: "Y"}
CREATURE_LETTERS = {"A": "PLAYER", "B": "ZOMBIE", "C": "HUMAN", "D": "CHICKEN", "F": "FROG", "G": "CAT",
                    "a": "BULL"}

# ---------------------------------------------------------------------------------------------
# Reading the game's data: a small reader of the .eid format, as the game reads it.


def tokenize(text):
    tokens, token, state = [], "", "outside"
    for ch in text:
        if state == "outside":
            if ch in " :;":
                if token:
                    tokens.append(token)
                    token = ""
            elif ch == '"':
                state = "quotes"
            elif ch == "[":
                state = "list"
            else:
                token += ch
        elif state == "quotes":
            if ch == '"':
                tokens.append(token)
                token, state = "", "outside"
            elif ch == "]":
                tokens.append(token)
                token = ""
            else:
                token += ch
        else:
            if ch == '"':
                tokens.append(token)
                token = ""
            elif ch == "]":
                tokens.append(token)
                token, state = "", "outside"
            elif ch not in " \t\n":
                token += ch
    tokens.append(token)
    return tokens


def read_section(file_name, section):
    path = os.path.join(ROOT, "dat", "eid", file_name)
    if not os.path.isfile(path):
        sys.exit("make_fonts: missing data file %s" % path)
    body, inside = "", False
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            squeezed = "".join(line.split())
            if squeezed == section + "{":
                inside = True
            elif inside:
                if squeezed == "}":
                    break
                body += line
    tokens = tokenize(body)
    return {tokens[i]: tokens[i + 1] for i in range(0, len(tokens) - 1, 2)}


def definitions(list_file, folder):
    """Yields (list file, section name) for every definition named by a list of definition files."""
    for key in sorted(read_section(list_file, "LISTS")):
        file_name = folder + "/" + key
        for name in read_section(file_name, "SECTIONS").get("sections", "").split(","):
            if name:
                yield file_name, name


def tile_names_by_id():
    names = {}
    for file_name, name in definitions("tiles/tile_lists.eid", "tiles"):
        names.setdefault(int(read_section(file_name, name)["id"]), name)
    return names


def main_font_characters():
    """Character -> picture name for the tile layer."""
    names = tile_names_by_id()
    wanted = {}
    for key, value in sorted(read_section("tiles.eid", "TILES").items()):
        elements = value.split(",")
        if len(elements) < 2 or not elements[1].isdigit():
            continue
        tile_id = int(elements[1])
        add_wanted(wanted, elements[0], names.get(tile_id, key), "tiles.eid " + key)
        if tile_id in TALL_TOP_LETTERS:
            add_wanted(wanted, TALL_TOP_LETTERS[tile_id], names.get(tile_id, key) + ":top",
                       "top of tile %d" % tile_id)
    for letter, name in MAP_VIEW_TILE_LETTERS.items():
        add_wanted(wanted, letter, name, "map view")
    return wanted


def item_font_characters():
    wanted = {}
    for file_name, name in definitions("items/item_lists.eid", "items"):
        sprite = read_section(file_name, name).get("sprite", "#")
        add_wanted(wanted, sprite, name, file_name)
    for letter, name in MAP_VIEW_ITEM_LETTERS.items():
        add_wanted(wanted, letter, name, "map view")
    return wanted


def mob_font_characters():
    wanted = {}
    for letter, name in CREATURE_LETTERS.items():
        add_wanted(wanted, letter, name, "map view")
    return wanted


def add_wanted(wanted, glyph, name, where):
    if len(glyph) != 1:
        sys.exit("make_fonts: %s: glyph %r of %s is not one character" % (where, glyph, name))
    base = name.split(":")[0]
    if base not in PICTURES:
        sys.exit("make_fonts: %s uses %s, which has no picture: add one to PICTURES" % (where, base))
    earlier = wanted.get(glyph)
    if earlier and earlier != name:
        sys.exit("make_fonts: %s: %r would show both %s and %s" % (where, glyph, earlier, name))
    wanted[glyph] = name


# ---------------------------------------------------------------------------------------------
# Writing the fonts.


def code_points(ranges, extra=""):
    points = set()
    for first, last in ranges:
        points.update(range(first, last + 1))
    points.update(ord(ch) for ch in extra)
    return points


def base_font(points):
    """DejaVu Sans Mono with only the given characters, without hinting or layout tables."""
    font = TTFont(DEJAVU_MONO, recalcTimestamp=False)
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "FFTM", "gasp", "kern"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(points))
    subsetter.subset(font)
    return font


def rename(font, family):
    """Gives the font a name of its own: the source licence asks that changed fonts be renamed."""
    names = {1: family, 2: "Regular", 3: family + " Regular", 4: family, 6: family.replace(" ", "")}
    table = font["name"]
    for name_id in (1, 2, 3, 4, 6, 16, 17, 21, 22):
        table.removeNames(nameID=name_id)
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)


def add_picture(font, glyph_name, outline):
    pen = TTGlyphPen(None)
    for poly in outline:
        pen.moveTo(tuple(round(v) for v in poly[0]))
        for point in poly[1:]:
            pen.lineTo(tuple(round(v) for v in point))
        pen.closePath()
    glyph = pen.glyph()
    glyf = font["glyf"]
    order = font.getGlyphOrder()
    if glyph_name not in order:
        font.setGlyphOrder(order + [glyph_name])
    glyf[glyph_name] = glyph
    glyph.recalcBounds(glyf)
    font["hmtx"][glyph_name] = (ADVANCE, getattr(glyph, "xMin", 0))


def map_character(font, character, glyph_name):
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[ord(character)] = glyph_name


def symbol_font(family, wanted):
    font = base_font(code_points(ENGINE_RANGES))
    rename(font, family)
    copyright_notice = font["name"].getDebugName(0)
    symbola_notice = "Some pictures are taken from Symbola, Copyright (C) 2007-2015 George Douros."
    font["name"].setName(copyright_notice + "\n" + symbola_notice, 0, 3, 1, 0x409)
    for character, name in sorted(wanted.items()):
        base, _, part = name.partition(":")
        picture = PICTURES[base]
        half = None
        if picture.tall:
            half = "upper" if part == "top" else "lower"
        glyph_name = "pic.%s%s" % (base.lower(), "." + part if part else "")
        add_picture(font, glyph_name, place(picture, half))
        map_character(font, character, glyph_name)
    return font


def save(font, relative):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    font["head"].created = font["head"].modified = 0x7C25B080  # a fixed date: same input, same file
    font.save(path, reorderTables=True)
    print("made " + relative)


def copy_licences(folder, sources):
    for source in sources:
        with open(LICENCES[source], encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(ROOT, folder, "LICENSE-%s.txt" % source), "w", encoding="utf-8") as f:
            f.write(text)


def main():
    ui = base_font(code_points(ENGINE_RANGES, CP437_EXTRA))
    rename(ui, "Caves VGA437")
    save(ui, "dat/fonts/VGA437.ttf")
    copy_licences("dat/fonts", ["DejaVu"])

    save(symbol_font("Caves Symbols Main", main_font_characters()),
         "dat/fonts/symbolic/symbolic_cattail_extended.ttf")
    save(symbol_font("Caves Symbols Items", item_font_characters()),
         "dat/fonts/symbolic/symbolic_items_extended.ttf")
    save(symbol_font("Caves Symbols Mobs", mob_font_characters()),
         "dat/fonts/symbolic/symbolic_mobs_extended.ttf")
    copy_licences("dat/fonts/symbolic", ["DejaVu", "Symbola"])


if __name__ == "__main__":
    main()
