#!/usr/bin/python3
"""Draws the picture font of the mood tiles: 52 faces, one for each of A-Z and a-z.

Every face is drawn here from circles, arcs, lines and polygons (our own drawings, no
outside artwork): a round head outline, then eyes, brows, a mouth and extras (a wink, tears,
a tongue, glasses, hats, sleeping zz ...). The outlines are monochrome; the tiles colour
them. The result is a TrueType font of the family "Wendrake Moods" that resources/fonts.conf
binds to the game's second picture face.

Needs FontForge's Python module (Debian: python3-fontforge), run with the system Python:

    /usr/bin/python3 tools/make_mood_font.py [resource directory]   (default: resources/)

It writes fonts/WendrakeMoods.ttf in the resource directory. The drawing is fixed and the
font carries a fixed date, so running it again writes the same file.
"""
import math
import os
import sys
from pathlib import Path

# FontForge takes the times it writes into the font from here.
os.environ["SOURCE_DATE_EPOCH"] = "1767225600"  # 2026-01-01

import fontforge  # noqa: E402
import psMat  # noqa: E402

FAMILY = "Wendrake Moods"
FONT_NAME = "WendrakeMoods-Regular"
FILE_NAME = "WendrakeMoods.ttf"
EM = 1000
ASCENT, DESCENT = 800, 200
ADVANCE = 1000
# The head's centre in the em square. The tiles set their picture a little below the middle
# of the line box, so the head sits that much above the box's centre (300) to look centred.
CENTRE_X, CENTRE_Y = 500, 364
R = 370        # head radius (to the middle of its outline)
LINE = 56      # the outline's width
EYE_X, EYE_Y = 130, 80
# Nothing rises higher above the head's centre than this: a tile's rim begins a little above.
TOP = 510


# ---- shapes: each returns a fontforge.layer of filled outlines, centred on the head ----

def _arc_points(cx, cy, r, a0, a1):
    """Cubic segments of a circular arc from angle a0 to a1 (degrees, either way round)."""
    steps = max(1, int(math.ceil(abs(a1 - a0) / 90.0)))
    da = math.radians(a1 - a0) / steps
    k = 4.0 / 3.0 * math.tan(da / 4.0)
    segs = []
    a = math.radians(a0)
    for _ in range(steps):
        b = a + da
        p0 = (cx + r * math.cos(a), cy + r * math.sin(a))
        p3 = (cx + r * math.cos(b), cy + r * math.sin(b))
        c1 = (p0[0] - k * r * math.sin(a), p0[1] + k * r * math.cos(a))
        c2 = (p3[0] + k * r * math.sin(b), p3[1] - k * r * math.cos(b))
        segs.append((c1, c2, p3))
        a = b
    start = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    return start, segs


def _layer(*contours):
    layer = fontforge.layer()
    for c in contours:
        layer += c
    return layer


def _closed(c):
    c.closed = True
    if not c.isClockwise():
        c.reverseDirection()
    return c


def disc(cx, cy, r):
    return ellipse(cx, cy, r, r)


def _oval(cx, cy, rx, ry, angle=0.0):
    """The closed outline of an ellipse, turned by angle degrees."""
    start, segs = _arc_points(0, 0, 1, 0, 360)
    c = fontforge.contour()
    c.moveTo(*start)
    for c1, c2, p in segs[:-1]:
        c.cubicTo(c1, c2, p)
    c1, c2, _ = segs[-1]
    c.cubicTo(c1, c2, start)
    c.closed = True
    m = psMat.compose(psMat.scale(rx, ry), psMat.rotate(math.radians(angle)))
    c.transform(psMat.compose(m, psMat.translate(cx, cy)))
    return c


def ellipse(cx, cy, rx, ry, angle=0.0):
    return _layer(_closed(_oval(cx, cy, rx, ry, angle)))


def polygon(points):
    c = fontforge.contour()
    c.moveTo(*points[0])
    for p in points[1:]:
        c.lineTo(*p)
    return _layer(_closed(c))


def segment(cx, cy, r, a0, a1):
    """A filled piece of a disc: the arc from a0 to a1 and the chord back."""
    start, segs = _arc_points(cx, cy, r, a0, a1)
    c = fontforge.contour()
    c.moveTo(*start)
    for c1, c2, p in segs:
        c.cubicTo(c1, c2, p)
    c.lineTo(*start)
    return _layer(_closed(c))


def _stroked(contour, width):
    layer = _layer(contour)
    layer.stroke("circular", width, "round", "round")
    return layer


def line(points, width=LINE):
    c = fontforge.contour()
    c.moveTo(*points[0])
    for p in points[1:]:
        c.lineTo(*p)
    return _stroked(c, width)


def arc(cx, cy, r, a0, a1, width=LINE):
    start, segs = _arc_points(cx, cy, r, a0, a1)
    c = fontforge.contour()
    c.moveTo(*start)
    for c1, c2, p in segs:
        c.cubicTo(c1, c2, p)
    return _stroked(c, width)


def curve(p0, c1, c2, p3, width=LINE):
    c = fontforge.contour()
    c.moveTo(*p0)
    c.cubicTo(c1, c2, p3)
    return _stroked(c, width)


def ring(cx, cy, r, width=LINE, ry=None):
    return _stroked(_oval(cx, cy, r, r if ry is None else ry), width)


def both(make):
    """The same part at the left and the right eye: make(x, y, side) with side -1 or 1."""
    return [make(-EYE_X, EYE_Y, -1), make(EYE_X, EYE_Y, 1)]


def heart(cx, cy, s):
    return [disc(cx - 0.5 * s, cy + 0.25 * s, 0.55 * s), disc(cx + 0.5 * s, cy + 0.25 * s, 0.55 * s),
            polygon([(cx - 1.02 * s, cy + 0.05 * s), (cx, cy - 1.1 * s), (cx + 1.02 * s, cy + 0.05 * s),
                     (cx, cy + 0.4 * s)])]


def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = math.radians(90 + 36 * i)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return [polygon(pts[::-1])]


def drop(cx, cy, r):
    """A drop with its point up, its round end centred on (cx, cy)."""
    return [disc(cx, cy, r), polygon([(cx - 0.93 * r, cy + 0.35 * r), (cx, cy + 2.3 * r), (cx + 0.93 * r, cy + 0.35 * r)])]


def zed(cx, cy, s, width=36):
    return [line([(cx - s, cy + s), (cx + s, cy + s), (cx - s, cy - s), (cx + s, cy - s)], width)]


def spiral(cx, cy, r, turns=2.2, width=30):
    pts = []
    n = 60
    for i in range(n + 1):
        t = i / n
        a = t * turns * 2 * math.pi
        pts.append((cx + r * t * math.cos(a), cy + r * t * math.sin(a)))
    return [line(pts, width)]


# ---- the parts of a face ----

def eyes_dot(rx=42, ry=58):
    return both(lambda x, y, s: ellipse(x, y, rx, ry))


def eyes_happy():
    return both(lambda x, y, s: arc(x, y - 40, 70, 20, 160, 46))


def eyes_closed():
    return both(lambda x, y, s: arc(x, y + 40, 70, 200, 340, 46))


def eyes_line():
    return both(lambda x, y, s: line([(x - 60, y), (x + 60, y)], 44))


def eyes_x():
    return both(lambda x, y, s: line([(x - 48, y + 48), (x + 48, y - 48)], 40)) + \
        both(lambda x, y, s: line([(x - 48, y - 48), (x + 48, y + 48)], 40))


def eyes_wide(dx=0, dy=0, pupil=30):
    return both(lambda x, y, s: ring(x, y, 68, 36)) + both(lambda x, y, s: disc(x + dx, y + dy, pupil))


def eyes_wink():
    return [ellipse(-EYE_X, EYE_Y, 42, 58), arc(EYE_X, EYE_Y - 40, 70, 20, 160, 46)]


def brows_raised():
    return both(lambda x, y, s: arc(x, y + 40, 95, 55, 125, 36))


def brows_worried():
    return both(lambda x, y, s: line([(x - 60 * s, y + 150), (x + 55 * s, y + 100)], 40))


def brows_angry():
    return both(lambda x, y, s: line([(x - 60 * s, y + 100), (x + 55 * s, y + 150)], 40))


def mouth_smile(w=190, y=-20):
    return [arc(0, y, w, 205, 335)]


def mouth_frown():
    return [arc(0, -330, 170, 45, 135)]


def mouth_flat(y=-170, w=120):
    return [line([(-w, y), (w, y)], LINE)]


def mouth_grin():
    return [segment(0, -90, 200, 180, 360)]


def mouth_open_sad():
    return [segment(0, -250, 140, 0, 180)]


def mouth_o(r=62, y=-180):
    return [ring(0, y, r, 44)]


def mouth_small_o():
    return [disc(0, -185, 42)]


def mouth_wavy(y=-175):
    pts = [(-150 + 10 * i, y + 28 * math.sin(i * math.pi / 7.5)) for i in range(31)]
    return [line(pts, 44)]


def mouth_smirk():
    return [curve((-140, -180), (-40, -200), (90, -190), (160, -110), LINE)]


def mouth_teeth(y0=-240, y1=-110, w=170):
    return [line([(-w, y0), (w, y0), (w, y1), (-w, y1), (-w, y0)], 36),
            line([(-w, (y0 + y1) / 2), (w, (y0 + y1) / 2)], 26)] + \
        [line([(x, y0), (x, y1)], 26) for x in (-w / 2, 0, w / 2)]


def mouth_pucker():
    return [arc(10, -140, 42, -110, 110, 36), arc(10, -222, 42, -110, 110, 36)]


def tongue():
    return [disc(40, -255, 62), polygon([(-22, -255), (102, -255), (102, -190), (-22, -190)])]


def head():
    return [ring(0, 0, R, LINE)]


# ---- the 52 faces ----

def face_upside_down():
    parts = head() + eyes_dot() + mouth_smile()
    turn = psMat.rotate(math.pi)
    for p in parts:
        p.transform(turn)
    return parts


def faces():
    f = {}
    f["A"] = eyes_dot() + mouth_smile()                                   # happy
    f["B"] = eyes_happy() + mouth_grin()                                  # beaming
    f["C"] = eyes_dot() + brows_worried() + mouth_frown()                 # sad
    f["D"] = eyes_dot() + mouth_flat()                                    # neutral
    f["E"] = eyes_wide() + brows_raised() + mouth_o()                     # surprised
    f["F"] = eyes_dot() + brows_angry() + mouth_frown()                   # angry
    f["G"] = eyes_wink() + mouth_smile()                                  # wink
    f["H"] = eyes_dot() + mouth_smile() + tongue()                        # tongue out
    f["I"] = eyes_x() + mouth_wavy()                                      # knocked out
    f["J"] = eyes_happy() + mouth_grin() + drop(-250, -40, 36) + drop(250, -40, 36)  # tears of joy
    f["K"] = eyes_closed() + mouth_pucker() + heart(220, -130, 42)        # kiss
    f["L"] = heart(-EYE_X, EYE_Y - 10, 62) + heart(EYE_X, EYE_Y - 10, 62) + mouth_smile()  # in love
    f["M"] = star(-EYE_X, EYE_Y, 78) + star(EYE_X, EYE_Y, 78) + mouth_grin()  # star-struck
    f["N"] = eyes_line() + mouth_small_o() + zed(330, 330, 50) + zed(450, 480, 34, 30)  # asleep
    f["O"] = eyes_dot() + brows_worried() + mouth_open_sad() + \
        [line([(-EYE_X, EYE_Y - 80), (-EYE_X - 10, -200)], 40), line([(EYE_X, EYE_Y - 80), (EYE_X + 10, -200)], 40)]  # crying
    f["P"] = [ellipse(-EYE_X, EYE_Y, 105, 72), ellipse(EYE_X, EYE_Y, 105, 72),
              line([(-EYE_X - 100, EYE_Y + 60), (EYE_X + 100, EYE_Y + 60)], 34)] + mouth_smirk()  # cool
    f["Q"] = both(lambda x, y, s: ring(x, y, 88, 34)) + eyes_dot(26, 34) + \
        [arc(0, EYE_Y - 10, 48, 30, 150, 30)] + mouth_smile()             # glasses
    f["R"] = eyes_wide(0, 34) + mouth_flat(-180, 100)                     # eyes rolled up
    f["S"] = eyes_wide(36, 0) + mouth_smirk()                             # side glance
    f["T"] = eyes_wide() + mouth_teeth()                                  # grimace
    f["U"] = None                                                         # upside down, below
    f["V"] = eyes_dot() + brows_angry() + mouth_grin() + \
        [polygon([(-290, 230), (-150, 330), (-330, 480)]), polygon([(290, 230), (330, 480), (150, 330)])]  # devil
    f["W"] = eyes_happy() + mouth_smile() + [ring(0, 520, 210, 40, 55)]   # angel
    f["X"] = eyes_dot() + [line([(-170, -170), (170, -170)], 44)] + \
        [line([(x, -205), (x, -135)], 26) for x in (-120, -60, 0, 60, 120)]  # zipped
    f["Y"] = spiral(-EYE_X, EYE_Y, 70) + spiral(EYE_X, EYE_Y, 70) + mouth_wavy()  # dizzy
    f["Z"] = eyes_dot() + mouth_teeth(-230, -130, 150) + drop(220, 210, 40)  # nervous

    f["a"] = eyes_dot() + mouth_smile() + [polygon([(-290, 300), (290, 300), (290, 360), (-290, 360)]),
                                           polygon([(-175, 355), (175, 355), (175, 590), (-175, 590)])]  # top hat
    f["b"] = eyes_happy() + mouth_grin() + [polygon([(-200, 270), (160, 310), (-40, 560)]), disc(-40, 575, 40)]  # party
    f["c"] = eyes_dot() + mouth_smile() + [polygon([(-200, 320), (200, 320), (230, 560), (115, 440), (0, 580),
                                                    (-115, 440), (-230, 560)])]  # crown
    f["d"] = eyes_dot() + [arc(-85, -10, 90, 200, 340, 60), arc(85, -10, 90, 200, 340, 60)] + \
        mouth_flat(-190, 70)                                              # moustache
    f["e"] = eyes_dot() + [ring(EYE_X, EYE_Y, 92, 32), line([(EYE_X + 70, EYE_Y - 60), (250, -260)], 22),
                           arc(EYE_X, EYE_Y + 60, 95, 55, 125, 36), line([(-EYE_X - 60, EYE_Y + 120), (-EYE_X + 60, EYE_Y + 120)], 36)] + \
        mouth_flat(-180, 90)                                              # monocle
    f["f"] = eyes_dot() + brows_worried() + \
        [line([(-200, -270), (200, -270), (220, -60), (-220, -60), (-200, -270)], 36),
         line([(-190, -130), (190, -130)], 24), line([(-195, -200), (195, -200)], 24),
         line([(-220, -80), (-350, 40)], 24), line([(220, -80), (350, 40)], 24)]  # mask
    f["g"] = eyes_closed() + mouth_smile() + [arc(0, 0, 450, 12, 168, 50),
                                              polygon([(-470, -70), (-370, -70), (-370, 130), (-470, 130)]),
                                              polygon([(370, -70), (470, -70), (470, 130), (370, 130)])]  # music
    f["h"] = [ellipse(-EYE_X, EYE_Y, 42, 58), ellipse(EYE_X, EYE_Y, 42, 58),
              line([(-EYE_X - 60, EYE_Y + 110), (-EYE_X + 60, EYE_Y + 110)], 36),
              arc(EYE_X, EYE_Y + 40, 95, 50, 130, 36)] + mouth_flat(-170, 90) + \
        [arc(420, 470, 60, 180, -60, 36), line([(450, 418), (420, 370), (420, 345)], 36), disc(420, 275, 24)]  # wondering
    f["i"] = eyes_wide() + mouth_o(48) + [line([(420, 540), (420, 360)], 46), disc(420, 275, 30)]  # startled
    f["j"] = eyes_dot() + brows_angry() + mouth_frown() + \
        [disc(-330, 330, 50), disc(-400, 390, 62), disc(-340, 450, 48),
         disc(330, 330, 50), disc(400, 390, 62), disc(340, 450, 48)]      # fuming
    f["k"] = eyes_closed() + [ellipse(0, -180, 85, 115)] + \
        [line([(-EYE_X - 60, EYE_Y + 120), (-EYE_X + 60, EYE_Y + 100)], 32)]  # yawning
    f["l"] = eyes_closed() + [segment(0, -120, 150, 180, 360)] + drop(90, -330, 34)  # drooling
    f["m"] = eyes_dot() + mouth_frown() + [line([(-230, 200), (-70, 320)], 70), line([(-230, 320), (-70, 200)], 70)]  # bandage
    f["n"] = both(lambda x, y, s: ring(x, y, 80, 44)) + eyes_dot(24, 30) + \
        [line([(-EYE_X + 80, EYE_Y), (EYE_X - 80, EYE_Y)], 40)] + mouth_smile(170, -40) + \
        [polygon([(-60, -210), (0, -210), (0, -290), (-60, -290)]), polygon([(10, -210), (70, -210), (70, -290), (10, -290)])]  # nerd
    f["o"] = eyes_line() + brows_worried() + mouth_small_o() + \
        [line([(30, -195), (260, -300)], 34), disc(260, -300, 36)]        # feverish
    f["p"] = eyes_happy() + mouth_smile(150, -40) + \
        [line([(x - 15, -30), (x + 15, 30)], 22) for x in (-270, -220, -170, 170, 220, 270)]  # blushing
    f["q"] = eyes_dot() + mouth_smile(140, -60) + [arc(0, 0, 315, 200, 340, 110)]  # bearded
    f["r"] = eyes_wink() + mouth_smile() + [polygon([(240, 360), (120, 450), (120, 270)]),
                                            polygon([(240, 360), (360, 270), (360, 450)]), disc(240, 360, 45)]  # bow
    f["s"] = eyes_closed() + [ring(-20, -185, 38, 34)] + \
        [line([(410, 60), (410, 250)], 30), ellipse(380, 60, 45, 33, 25), line([(410, 250), (465, 205)], 30)]  # whistling
    f["t"] = eyes_dot() + mouth_smile() + drop(EYE_X, -40, 32)            # touched
    f["u"] = [ellipse(-EYE_X, EYE_Y, 42, 58), disc(EYE_X, EYE_Y, 80),
              line([(-310, 230), (EYE_X, EYE_Y + 40)], 28), line([(EYE_X, EYE_Y), (340, -60)], 28)] + mouth_grin()  # pirate
    f["v"] = eyes_dot() + mouth_smile() + [segment(0, 170, 300, 25, 155), polygon([(-40, 140), (470, 140), (470, 220), (-40, 220)])]  # cap
    f["w"] = [ellipse(-EYE_X, EYE_Y, 48, 92, 40), ellipse(EYE_X, EYE_Y, 48, 92, -40)] + mouth_flat(-190, 45) + \
        [line([(-150, 340), (-220, 480)], 30), disc(-220, 485, 40), line([(150, 340), (220, 480)], 30), disc(220, 485, 40)]  # alien
    f["x"] = [polygon([(-EYE_X - 50, EYE_Y - 50), (-EYE_X + 50, EYE_Y - 50), (-EYE_X + 50, EYE_Y + 50), (-EYE_X - 50, EYE_Y + 50)]),
              polygon([(EYE_X - 50, EYE_Y - 50), (EYE_X + 50, EYE_Y - 50), (EYE_X + 50, EYE_Y + 50), (EYE_X - 50, EYE_Y + 50)])] + \
        mouth_teeth(-220, -130, 160) + [line([(0, 400), (0, 480)], 34), disc(0, 495, 42)]  # robot
    f["y"] = eyes_dot() + [polygon([(-20, -60), (20, -60), (0, -90)]), arc(-45, -95, 45, 200, 360, 34), arc(45, -95, 45, 180, 340, 34)] + \
        [line([(-140, -80), (-330, -40)], 22), line([(-140, -120), (-330, -140)], 22),
         line([(140, -80), (330, -40)], 22), line([(140, -120), (330, -140)], 22),
         polygon([(-320, 200), (-120, 340), (-330, 500)]), polygon([(320, 200), (330, 500), (120, 340)])]  # cat
    f["z"] = eyes_dot() + [disc(0, -30, 70)] + mouth_smile(230, -10) + \
        [disc(-400, 120, 60), disc(-440, 20, 52), disc(-400, 220, 52), disc(400, 120, 60), disc(440, 20, 52), disc(400, 220, 52)]  # clown
    return f


def fit_in_tile(layer):
    """A face whose hat, halo or sign rises past TOP is drawn that much smaller, its chin
    kept in place, so that nothing reaches the rim of the tile it lies on."""
    _, _, _, top = layer.boundingBox()
    if top <= TOP:
        return psMat.identity()
    chin = -R - LINE / 2
    k = (TOP - chin) / (top - chin)
    return psMat.compose(psMat.compose(psMat.translate(0, -chin), psMat.scale(k)), psMat.translate(0, chin))


def build(out_dir):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.fontname = FONT_NAME
    font.familyname = FAMILY
    font.fullname = FAMILY + " Regular"
    font.weight = "Regular"
    font.version = "1.0"
    font.copyright = "Our own drawings, made by tools/make_mood_font.py of the Wendrake game."
    font.em = EM
    font.ascent, font.descent = ASCENT, DESCENT
    font.hhea_ascent, font.hhea_descent, font.hhea_linegap = ASCENT, -DESCENT, 0
    font.os2_typoascent, font.os2_typodescent, font.os2_typolinegap = ASCENT, -DESCENT, 0
    font.os2_winascent, font.os2_windescent = ASCENT + 200, DESCENT + 100
    font.hhea_ascent_add = font.hhea_descent_add = False
    font.os2_typoascent_add = font.os2_typodescent_add = False
    font.os2_winascent_add = font.os2_windescent_add = False
    font.os2_vendor = "WDRK"
    font.appendSFNTName("English (US)", "UniqueID", FONT_NAME + " 1.0")
    font.appendSFNTName("English (US)", "License", "Our own drawings; free to use, change and share with the game.")

    notdef = font.createChar(-1, ".notdef")
    notdef.width = ADVANCE
    space = font.createChar(32, "space")
    space.width = ADVANCE

    table = faces()
    to_place = psMat.translate(CENTRE_X, CENTRE_Y)
    for letter in [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [chr(c) for c in range(ord("a"), ord("z") + 1)]:
        parts = face_upside_down() if letter == "U" else head() + table[letter]
        g = font.createChar(ord(letter), letter)
        layer = fontforge.layer()
        for p in parts:
            layer += p
        layer.transform(fit_in_tile(layer))
        layer.transform(to_place)
        g.foreground = layer
        g.removeOverlap()
        g.correctDirection()
        g.addExtrema()
        g.round()
        g.width = ADVANCE

    out_dir.mkdir(parents=True, exist_ok=True)
    # Fixed times in the head table: no "now" goes into the file.
    font.generate(str(out_dir / FILE_NAME), flags=("opentype", "omit-instructions", "no-FFTM-table"))
    font.close()


if __name__ == "__main__":
    resources = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    build(resources / "fonts")
