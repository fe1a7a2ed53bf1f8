#!/usr/bin/env python3
"""Writes the level pieces it owns (data/templates/: zone, wall, barrier, crate, start, fence) and
the 40 levels (data/levels/easy|hard/NN.json), each named by its set and place. The templates that carry models (runners, guards,
cars, tower) are kept by hand beside data/models and never written here.

Run from the repository root: python3 tools/make_levels.py
The layouts below are the designs; everything else (runner queues, fences, scenery, names) is laid
out the same way in every level so that the levels read alike. See docs/levels.md.
"""
import argparse
import json
import math
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "data")
# Each level's winning play, as the solver found it (make_levels.py --bake): the tutorial's route.
ROUTES = os.path.join(ROOT, "tools", "level_routes.json")

# ---------------------------------------------------------------------------------------------
# Look
# ---------------------------------------------------------------------------------------------
CONCRETE = "#9a9ea6"
CONCRETE_TOP = "#b9bcc2"
BAY = "#19e6b3"
YARD = "#6f7681"
CRATE_COLOURS = ["#b5793a", "#8c5a2b", "#c99a5b", "#6f8f3a"]


def mesh(shape, color, **extra):
    m = {"color": color}
    m.update(extra)
    return {"type": "MeshRenderer", "mesh": shape, "material": m}


def obj(name, position=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def placed(template, name, position, **extra):
    o = {"template": template, "name": name, "position": [round(v, 3) for v in position]}
    o.update(extra)
    return o


# ---------------------------------------------------------------------------------------------
# Shared pieces (data/templates/)
# ---------------------------------------------------------------------------------------------
def templates():
    """The pieces this tool owns. The runners, guards, cars and tower (templates/runner.json,
    runner_lead.json, guard.json, car.json, tower.json) refer to the models of data/models and are
    kept by hand beside them; this tool only places them and never writes them."""
    t = {}
    t["zone.json"] = obj("Bay", tag="park", components=[
        {"type": "BoxCollider", "size": [1, 0.2, 1], "center": [0, 0.1, 0], "trigger": True, "body": "static"},
    ], children=[
        obj("Floor", [0, 0.02, 0], [mesh("box", BAY + "99", texture="stripes", emission=0.6, textureScale=[3, 1])],
            scale=[1, 0.04, 1]),
        obj("Glow", [0, 0.05, 0], [mesh("box", "#7dffe0", unlit=True, emission=1)], scale=[0.55, 0.01, 0.55]),
    ])
    # The yard's pieces are models laid along their stretched length (ModelRenderer "tile").
    t["wall.json"] = obj("Wall", tag="Obstacle", components=[
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0], "body": "static"},
    ], children=[
        obj("Blocks", components=[{"type": "ModelRenderer", "model": "models/wall.glb", "tile": 1.0}]),
    ])
    t["barrier.json"] = obj("Barrier", tag="Obstacle", components=[
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0], "body": "static"},
    ], children=[
        obj("Boards", components=[{"type": "ModelRenderer", "model": "models/barrier.glb", "tile": 1.25}]),
    ])
    t["crate.json"] = obj("Crates", tag="Obstacle", components=[
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0], "body": "static"},
    ], children=[
        obj("Box", components=[{"type": "ModelRenderer", "model": "models/crates.glb", "tile": 1.0},
                               {"type": "ChangeMaterial", "material": "Paint", "materials": [
                                   {"color": c} for c in CRATE_COLOURS]}]),
    ])
    t["start.json"] = obj("Start", tag="Stay", components=[
        {"type": "BoxCollider", "size": [1.6, 0.1, 1.6], "center": [0, 0.05, 0], "trigger": True, "body": "static"},
    ], children=[
        obj("Pad", [0, 0.05, 0], [mesh("box", "#ffb347", texture="dots", emission=0.35, textureScale=[4, 4])],
            scale=[1.6, 0.1, 1.6]),
        obj("Ring", [0, 0.11, 0], [mesh("cylinder", "#fff1c9", unlit=True, emission=1)], scale=[0.7, 0.005, 0.7]),
    ])
    # The fence: steel as the model has it, and the chapters' other fences (wood, iron, a pale
    # painted fence for the snow), its materials recoloured.
    for name, colours in FENCES.items():
        panels = {"type": "ModelRenderer", "model": "models/fence.glb", "tile": 2.0}
        if colours:
            panels["materials"] = {k: {"color": v} for k, v in colours.items()}
        t[name] = obj("Fence", tag="Obstacle", components=[
            {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0], "body": "static"},
        ], children=[obj("Panels", components=[panels])])
    return t


FENCES = {
    "fence.json": {},
    "fence_wood.json": {"Post": "#6b4a2e", "Rail": "#8c6a45", "Wire": "#b8a98c8c", "Barb": "#3a2a1c"},
    "fence_iron.json": {"Post": "#2a3038", "Rail": "#3c444e", "Wire": "#a8bccc99", "Barb": "#161a1f"},
    "fence_white.json": {"Post": "#7c8894", "Rail": "#9aa6b2", "Wire": "#5a6470aa", "Barb": "#343a42"},
}


# ---------------------------------------------------------------------------------------------
# Layouts
# ---------------------------------------------------------------------------------------------
def wall(x1, z1, x2, z2, kind="wall", h=None):
    """An axis-aligned block from corner (x1, z1) to corner (x2, z2)."""
    return {"kind": kind, "x": (x1 + x2) / 2, "z": (z1 + z2) / 2, "w": abs(x2 - x1), "d": abs(z2 - z1), "h": h}


def hwall(z, x1, x2, kind="wall", t=0.5, h=None):
    return wall(x1, z - t / 2, x2, z + t / 2, kind, h)


def vwall(x, z1, z2, kind="wall", t=0.5, h=None):
    return wall(x - t / 2, z1, x + t / 2, z2, kind, h)


def bay(x, z, w=2.0, d=2.0):
    return (x, z, w, d)


def patrol(route, speed, end="pingpong"):
    """A guard walking its beat: a 0.9 m box."""
    return {"route": route, "speed": speed, "end": end, "size": (0.9, 0.9), "look": "guard"}


def gate(route, speed, w, d, end="pingpong"):
    """A sliding gate: a w x d barrier that slides to and fro along its route, closing a gap in turns."""
    return {"route": route, "speed": speed, "end": end, "size": (w, d), "look": "gate"}


def sweep(pivot, length, turn_seconds, clockwise=False):
    """A boom that turns round a post at `pivot`, `length` long, once every `turn_seconds`: the
    mover walks a small circle round the post facing along it, and the bar is held out ahead."""
    px, pz = pivot
    r = 0.2
    steps = 16
    sign = -1 if clockwise else 1
    route = [(round(px + r * math.cos(sign * 2 * math.pi * k / steps), 3),
              round(pz + r * math.sin(sign * 2 * math.pi * k / steps), 3)) for k in range(steps)]
    speed = 2 * math.pi * r / turn_seconds
    return {"route": route, "speed": speed, "end": "loop", "size": (0.3, length), "look": "boom",
            "pivot": pivot, "length": length}


# A trap's box is 1.4 tall; its top is under the runners' reach once it sits below this.
TRAP_HIDDEN_BELOW = -1.85


def trap(x, z, w, d, period, up_share=0.5):
    """A block that rises out of the ground and sinks again, every `period` seconds, standing up
    (within a runner's reach) for about `up_share` of the time."""
    depth = -TRAP_HIDDEN_BELOW / up_share
    return {"route": [(x, -depth, z), (x, 0.0, z)], "speed": 2 * depth / period, "end": "pingpong", "size": (w, d),
            "look": "trap"}


KIND_TEMPLATE = {"wall": "templates/wall.json", "barrier": "templates/barrier.json", "crate": "templates/crate.json"}
KIND_HEIGHT = {"wall": 0.9, "barrier": 0.6, "crate": 0.8}
KIND_NAME = {"wall": "Wall", "barrier": "Barrier", "crate": "Crates"}


# The inner edges of the full yard's fences.
FULL_YARD = (-5.15, 5.15, -8.15, 8.15)


def convoy(loop, speed, count):
    """New with chapter 6: a line of `count` carts driving one after another round one closed loop,
    evenly spaced. Each cart is a mover of its own on the same round, started `1/count` of the way
    further on; the player times each runner into a gap of the line."""
    pts = beat_points(loop, True)
    out = []
    for k in range(count):
        shift = round(k * len(pts) / count)
        out.append({"route": pts[shift:] + pts[:shift], "speed": speed, "end": "loop", "size": (0.9, 0.9),
                    "look": "cart", "beat": k == 0, "spaced": True})
    return out


def doors(x, z, gap, speed, depth=0.4):
    """New with chapter 7: double doors. Two barriers slide from the walls on either side of a gap
    of width `gap` (centred on x, z), meet in its middle and open again, the same rhythm for both:
    the gap is widest once a round and shut once a round."""
    w = gap / 2
    left = [(round(x - gap / 2 - w / 2 + 0.1, 3), z), (round(x - w / 2, 3), z)]
    right = [(round(x + gap / 2 + w / 2 - 0.1, 3), z), (round(x + w / 2, 3), z)]
    return [gate(left, speed, w, depth), gate(right, speed, w, depth)]


def level(runners, bays, blocks=(), movers=(), start=(0.0, -6.0), tower="left", cars=True, yard=FULL_YARD,
          queue="down", pace=1.0):
    """yard: the fences' inner edges (x0, x1, z0, z1), inside the playfield's bounds. queue: the side
    of the start pad the runners wait on ("down", "up", "left" or "right"), away from the way out.
    movers: patrols, gates, booms and traps, or lists of them (a convoy, a pair of doors). pace
    multiplies the speed of every mover."""
    flat = []
    for m in movers:
        flat.extend(m if isinstance(m, list) else [m])
    return {"runners": runners, "bays": list(bays), "blocks": list(blocks), "patrols": flat, "start": start,
            "tower": tower, "cars": cars, "yard": yard, "pace": pace, "queue": queue}


# ---------------------------------------------------------------------------------------------
# Building one level
# ---------------------------------------------------------------------------------------------
QUEUE_SIDES = {"down": ((0, -1), (1, 0)), "up": ((0, 1), (1, 0)), "left": ((-1, 0), (0, 1)), "right": ((1, 0), (0, 1))}


def queue_positions(n, sx, sz, queue="down"):
    """Runner 0 just behind the pad (on the `queue` side), the others alternating either side of it."""
    (bx, bz), (ax, az) = QUEUE_SIDES[queue]
    out = []
    for i in range(n):
        k = (i + 1) // 2
        side = -1 if i % 2 == 1 else 1
        out.append((sx + bx * 1.25 + ax * side * k * 0.8, sz + bz * 1.25 + az * side * k * 0.8))
    return out


def beat_points(route, closed):
    """A guard's round with waypoints about a metre apart, so that the mover's smooth curve keeps
    to the straight beats painted on the ground instead of bulging round the corners."""
    if len(route) <= 2 and not closed:
        return route
    out = []
    legs = list(zip(route, route[1:] + ([route[0]] if closed else [])))
    for (ax, az), (bx, bz) in legs:
        n = max(1, int(math.dist((ax, az), (bx, bz)) / 1.0))
        for k in range(n):
            out.append((round(ax + (bx - ax) * k / n, 3), round(az + (bz - az) * k / n, 3)))
    if not closed:
        out.append(route[-1])
    return out


# A guard's or gate's collider is a box that keeps its heading; a parked runner's capsule (radius
# 0.3) may stand at a bay's edge. A guard's beat keeps at least this far from every bay.
BAY_CLEARANCE = 0.35


def reach_outlines(p):
    """Where a mover's box can be, as (x, z, half width, half depth) rectangles along its round."""
    if p["look"] == "boom":
        (px, pz), r = p["pivot"], p["length"] + 0.2
        return [(px, pz, r, r)]
    hw, hd = p["size"][0] / 2, p["size"][1] / 2
    if p["look"] == "trap":
        x, _, z = p["route"][-1]
        return [(x, z, hw, hd)]
    pts = beat_points(p["route"], p["end"] == "loop")
    legs = list(zip(pts, pts[1:] + ([pts[0]] if p["end"] == "loop" else []))) or [(pts[0], pts[0])]
    out = []
    for (ax, az), (bx, bz) in legs:
        for k in range(41):
            t = k / 40
            out.append((ax + (bx - ax) * t, az + (bz - az) * t, hw, hd))
    return out


def check_guards_clear_of_bays(name, spec):
    """Refuses a level in which a mover reaches into a bay: a parked runner must be safe."""
    for p in spec["patrols"]:
        for (x, z, w, d) in spec["bays"]:
            for (px, pz, hw, hd) in reach_outlines(p):
                gap = max(abs(px - x) - w / 2 - hw, abs(pz - z) - d / 2 - hd)
                assert gap >= BAY_CLEARANCE, "%s: a mover comes %.2f from bay (%g, %g)" % (name, gap, x, z)


# ---------------------------------------------------------------------------------------------
# Chapter themes: the look of a chapter, as data. Each level takes its chapter's theme. EASY runs
# through a year's day outside (summer noon, a late-summer afternoon, an autumn dusk, a spring
# rain); HARD is the same yards after dark and in harsher weather (night under floodlights, snow at
# night, a thick fog, a storm at night), each darker and rougher than the EASY chapters.
#   Level objects: ground, groundTexture: the yard's floor; road: the getaway road; beat: the
#   painted rounds of the movers; cart: the convoy's carts; fence: the fence's template.
#   The theme object (ChapterTheme, its fields written as they are): sky: the background and the
#   haze far off; sun, sunDirection, skyLight, groundLight: the key light (sun or floodlights) and
#   the ambient from above and below; haze: [start, end] metres of the distance haze; land: the
#   land around the yard; near, far: its props; density: share of the land's cells with a prop;
#   lamps: floodlights along the sides; propColors: the props' model materials recoloured.
# The gameplay pieces keep their own colours on every theme (runners orange, bays teal, the pad
# yellow, walls and guards as they are); the light is never so dark that they lose their shape.
# ---------------------------------------------------------------------------------------------
LEVEL_FIELDS = ("ground", "groundTexture", "road", "beat", "cart", "fence")
PLAIN_DENSITY = 0.7  # YardScenery's own share of cells with a prop
THEME_FIELDS = ("sky", "sun", "sunDirection", "skyLight", "groundLight", "haze", "land", "near", "far", "density",
                "lamps", "propColors")

LEAFY = ["templates/scenery/pine.json", "templates/scenery/tree.json", "templates/scenery/bush.json",
         "templates/scenery/rocks.json", "templates/scenery/bush.json", "templates/scenery/pine.json"]
GROVES = ["templates/scenery/grove.json", "templates/scenery/grove.json", "templates/scenery/pine.json"]
BROADLEAF = ["templates/scenery/tree.json", "templates/scenery/bush.json", "templates/scenery/tree.json",
             "templates/scenery/rocks.json", "templates/scenery/bush.json"]
CONIFER = ["templates/scenery/pine.json", "templates/scenery/rocks.json", "templates/scenery/pine.json",
           "templates/scenery/pine.json"]
BARE = ["templates/scenery/rocks.json", "templates/scenery/bush.json", "templates/scenery/rocks.json",
        "templates/scenery/pine.json"]

THEMES = {
    # Summer noon: the scenery's own props and light, no floodlights by day.
    "day": {"ground": "#6f7681", "groundTexture": "checker", "road": "#3b3f46", "beat": "#ffe14a55",
            "cart": "#f2c230", "fence": "templates/fence.json",
            "sky": "#8fc8ee", "land": "#6a8f4e", "lamps": False},
    # Late summer: drier grass, broadleaf trees, a warm low sun from the left, a wooden fence.
    "afternoon": {"ground": "#7d7a6e", "groundTexture": "checker", "road": "#403c36", "beat": "#ffd84a60",
                  "cart": "#f2c230", "fence": "templates/fence_wood.json",
                  "sky": "#a9cde0", "land": "#86984c", "sun": "#a88c62", "sunDirection": [-0.9, 0.85, -0.35],
                  "skyLight": "#9aa2ae", "groundLight": "#6e6456", "near": BROADLEAF, "far": GROVES, "lamps": False,
                  "propColors": {"Leaves": "#6f9a38", "LeavesDark": "#587e2c"}},
    # Autumn dusk: orange woods, a red sun low in the west, the floodlights coming on.
    "dusk": {"ground": "#76665f", "groundTexture": "checker", "road": "#3a3033", "beat": "#ffc05a66",
             "cart": "#f2c230", "fence": "templates/fence_wood.json",
             "sky": "#d9906a", "land": "#8a7a44", "sun": "#b07a58", "sunDirection": [-1.0, 0.5, 0.15],
             "skyLight": "#8e8090", "groundLight": "#5e4a40", "haze": [40, 120], "near": BROADLEAF, "far": GROVES,
             "propColors": {"Leaves": "#c8742e", "LeavesDark": "#a34e22", "Trunk": "#4a3222"}},
    # Spring rain: wet dark grass, a flat grey light from high up, a thicker haze.
    "rain": {"ground": "#525c66", "groundTexture": "stripes", "road": "#2c3238", "beat": "#c8f0ff66",
             "cart": "#f2c230", "fence": "templates/fence.json",
             "sky": "#6f7f8c", "land": "#4c6a4c", "sun": "#6c7480", "sunDirection": [-0.2, 1.0, -0.3],
             "skyLight": "#8893a2", "groundLight": "#4a5056", "haze": [38, 100],
             "propColors": {"Leaves": "#3f6a3a", "LeavesDark": "#2f5530", "Rock": "#6a7078", "RockDark": "#545a62"}},
    # Night under floodlights: cold white light from above, a dark land, an iron fence.
    "night": {"ground": "#3c4452", "groundTexture": "checker", "road": "#1f232b", "beat": "#7fe3ff77",
              "cart": "#f2c230", "fence": "templates/fence_iron.json",
              "sky": "#141c2c", "land": "#1f2e2a", "sun": "#8c96ac", "sunDirection": [-0.25, 1.0, -0.2],
              "skyLight": "#3e4c6c", "groundLight": "#2a2a36", "haze": [40, 95], "density": 0.6,
              "propColors": {"Leaves": "#1e3a30", "LeavesDark": "#17302a", "Trunk": "#2a2020",
                             "Rock": "#3a404a", "RockDark": "#2c3038"}},
    # Snow at night: white land and laden pines, a blue moonlit cold, floodlights.
    "snow": {"ground": "#c9d2da", "groundTexture": "dots", "road": "#5c6670", "beat": "#3a7fff88",
             "cart": "#e0452f", "fence": "templates/fence_white.json",
             "sky": "#56647e", "land": "#c2cad8", "sun": "#8890aa", "sunDirection": [0.35, 0.9, -0.4],
             "skyLight": "#6c7898", "groundLight": "#5a6074", "haze": [34, 90], "near": CONIFER, "far": CONIFER,
             "propColors": {"Leaves": "#dfe7f0", "LeavesDark": "#4a6a62", "Rock": "#c2cad6", "RockDark": "#98a2b0"}},
    # A thick fog: a grey-green land that fades out a little way past the fence.
    "fog": {"ground": "#5f6a66", "groundTexture": "checker", "road": "#333a38", "beat": "#ffe14a77",
            "cart": "#f2c230", "fence": "templates/fence.json",
            "sky": "#9aa5a3", "land": "#56665c", "sun": "#747c7c", "sunDirection": [0.1, 1.0, -0.1],
            "skyLight": "#8a9694", "groundLight": "#555c5a", "haze": [30, 52], "near": BARE, "far": CONIFER,
            "density": 0.55, "propColors": {"Leaves": "#46604e", "LeavesDark": "#3a5244"}},
    # A storm at night: a violet-black sky, bent dark woods, floodlights on an iron fence.
    "storm": {"ground": "#3a3338", "groundTexture": "stripes", "road": "#1d1a1e", "beat": "#ff5a4a88",
              "cart": "#f2c230", "fence": "templates/fence_iron.json",
              "sky": "#2a2230", "land": "#262a2a", "sun": "#8c8894", "sunDirection": [0.6, 0.8, -0.3],
              "skyLight": "#52525a", "groundLight": "#30302e", "haze": [32, 75], "near": BARE,
              "far": GROVES, "propColors": {"Leaves": "#22302a", "LeavesDark": "#1a2622", "Trunk": "#241c1c",
                                            "Rock": "#3a3a42", "RockDark": "#2a2a30"}},
}


def check_themes():
    """Refuses a theme with a field no part of the level or ChapterTheme reads (a misspelt key)."""
    for name, theme in THEMES.items():
        unknown = set(theme) - set(LEVEL_FIELDS) - set(THEME_FIELDS)
        if unknown:
            raise LevelError("theme %s: unknown field(s) %s" % (name, ", ".join(sorted(unknown))))
        # A themed level costs no more to draw than the plain scenery: never more props than its 0.7.
        if theme.get("density", PLAIN_DENSITY) > PLAIN_DENSITY:
            raise LevelError("theme %s: density %g is above the plain scenery's %g" % (name, theme["density"], PLAIN_DENSITY))
        missing = set(LEVEL_FIELDS) - set(theme)
        if missing:
            raise LevelError("theme %s: missing field(s) %s" % (name, ", ".join(sorted(missing))))


def theme_object(theme):
    """The level's theme object: the chapter's sky, light, land and props, read by ChapterTheme."""
    fields = {"type": "ChapterTheme"}
    fields.update({k: theme[k] for k in THEME_FIELDS if k in theme})
    return obj("Theme", [0, 0, 0], [fields])

# ---------------------------------------------------------------------------------------------
# The forty levels, by set and place, in eight chapters of five (see docs/levels.md, Design).
# Each: what it means to teach (intent), the mechanic it brings in first (introduces, or "" where it
# practises, combines or twists), and its layout.
# ---------------------------------------------------------------------------------------------
def design(intent, introduces, spec):
    return dict(spec, intent=intent, introduces=introduces)


CHAPTERS = [
    # set, first place, name, theme
    ("easy", 1, "The yard", "day"),
    ("easy", 6, "Guards", "afternoon"),
    ("easy", 11, "Booms", "dusk"),
    ("easy", 16, "Traps and gates", "rain"),
    ("hard", 1, "Choices and shapes", "night"),
    ("hard", 6, "The convoy", "snow"),
    ("hard", 11, "Double doors", "fog"),
    ("hard", 16, "The last yards", "storm"),
]

LEVELS = {
    "easy": [
        # Chapter 1, the yard: drawing alone, nothing moves.
        design("Press on the pad and drag straight up into the bay.", "drawing",
               level(1, [bay(0, 4, 2.4, 2.4)])),
        design("A wall stands in the way: draw round it.", "walls",
               level(1, [bay(0, 5)], [hwall(0, -2, 2)])),
        design("Two runners follow one line through the one gap.", "gaps",
               level(2, [bay(-2.5, 5.5)], [hwall(0.5, -5, 1.5), hwall(0.5, 3.5, 5)])),
        design("A zigzag of walls, from a pad at the side.", "side starts",
               level(2, [bay(2.5, 6)], [hwall(-2, -5, 2), hwall(2, -2, 5)], start=(-3.0, -6.0))),
        design("Twist: the bay sits in a pocket that opens at the top: go past it and come back down.", "pockets",
               level(2, [bay(0, 4.4, 3.0, 1.8)], [vwall(-2.4, 3.0, 5.6), vwall(2.4, 3.0, 5.6), hwall(3.0, -2.65, 2.65)])),
        # Chapter 2, guards.
        design("The first guard walks across the open yard: wait until it has passed.", "guards",
               level(3, [bay(0, 5)], [], [patrol([(-3.5, 1), (3.5, 1)], 1.5)])),
        design("A guard circles the block in the middle: slip through behind it.", "guard loops",
               level(3, [bay(0, 6.5)], [wall(-1.3, 0, 1.3, 2.2, "wall")],
                     [patrol([(-2.5, -1.4), (-2.5, 3.7), (2.5, 3.7), (2.5, -1.4)], 2.2, "loop")])),
        design("A guard paces in front of the one gap.", "",
               level(3, [bay(-3, 5.5)], [hwall(0, -5, -1.1), hwall(0, 1.1, 5)], [patrol([(-2.2, 1.6), (2.2, 1.6)], 1.6)])),
        design("Two guards keep two rhythms: each runner needs both out of the way.", "",
               level(3, [bay(2, 6.5)], [wall(-5, -3, -2.5, -2.4, "barrier"), wall(2.5, 1.4, 5, 2, "barrier")],
                     [patrol([(-3.5, -1.2), (3.5, -1.2)], 1.6), patrol([(-3.5, 3.5), (3.5, 3.5)], 2.4)])),
        design("Twist: the guard walks the middle gap of a zigzag.", "",
               level(3, [bay(-3, 6.3)], [hwall(-2.5, -5, 1.5), hwall(2.2, -1.5, 5)],
                     [patrol([(2.2, -0.2), (4.4, -0.2), (4.4, 0.8), (-1.0, 0.8)], 1.8, "loop")])),
        # Chapter 3, booms.
        design("One boom turns in the open: send each runner as the bar swings away.", "booms",
               level(3, [bay(-3.8, 6.2, 1.6, 1.6), bay(3.8, 6.2, 1.6, 1.6)], [hwall(0.5, -5.15, -3.4), hwall(0.5, 3.4, 5.15)],
                     [sweep((0.0, 0.5), 3.0, 4.0)])),
        design("Two booms turn against each other, one behind the other.", "",
               level(4, [bay(0, 6.4, 2.2, 1.4)], [hwall(-1.5, -5.15, -1.4), hwall(-1.5, 1.4, 5.15), hwall(2.5, -5.15, -1.4),
                                                  hwall(2.5, 1.4, 5.15)],
                     [sweep((-1.4, -1.5), 2.2, 3.0), sweep((1.4, 2.5), 2.2, 3.0, True)])),
        design("A boom turns in front of a pocket in the fence.", "",
               level(3, [bay(4.1, 1.0, 1.6, 2.2)], [hwall(-0.6, 2.6, 5.15), hwall(2.6, 2.6, 5.15)],
                     [sweep((1.0, 1.0), 1.2, 3.2)], start=(-2.5, -5.5))),
        design("An L-shaped yard: a guard on the way in, a boom at the corner.", "shaped yards",
               level(4, [bay(-3.6, 6.6, 1.6, 1.6)], [wall(0.6, 0.0, 5.15, 8.15)],
                     [patrol([(-4.3, -1.2), (-0.2, -1.2)], 1.6), sweep((-2.0, 3.2), 1.5, 5.0)], start=(3.0, -5.6))),
        design("Twist: a T-shaped yard, a guard across the stem and a boom in the bar, a bay each side.", "",
               level(4, [bay(-3.8, 6.3, 1.6, 1.6), bay(3.8, 6.3, 1.6, 1.6)], [wall(-5.15, -8.15, -2.6, -3.0),
                                                                             wall(2.6, -8.15, 5.15, -3.0)],
                     [patrol([(-4.3, -1.0), (4.3, -1.0)], 1.8), sweep((0.0, 3.0), 1.8, 3.6)])),
        # Chapter 4, traps and gates.
        design("A trap rises in the one gap and sinks again: send each runner while it is down.", "traps",
               level(4, [bay(0, 5.2, 2.2, 1.6)], [hwall(0.5, -5.15, -1.0), hwall(0.5, 1.0, 5.15)],
                     [trap(0, 0.5, 1.9, 0.6, 2.6)])),
        design("A small yard and two rows of traps, each with its own rhythm.", "",
               level(4, [bay(0, 4.7, 2.0, 1.4)], [hwall(-1.0, -3.15, -1.0), hwall(-1.0, 1.0, 3.15),
                                                  hwall(2.0, -3.15, -1.0), hwall(2.0, 1.0, 3.15)],
                     [trap(0, -1.0, 1.9, 0.6, 2.2), trap(0, 2.0, 1.9, 0.6, 2.9)], start=(0, -4.2),
                     yard=(-3.15, 3.15, -6.15, 6.15))),
        design("A gate slides across the only way through a narrow yard.", "gates",
               level(4, [bay(2.4, 3.9, 2.0, 1.4)], [hwall(0.0, -4.15, -2.2), hwall(0.0, 2.2, 4.15)],
                     [gate([(-1.1, 0.0), (1.1, 0.0)], 1.6, 2.2, 0.5)], start=(-1.6, -5.2),
                     yard=(-4.15, 4.15, -7.15, 5.15))),
        design("A corridor of traps, one after the other, out of step.", "",
               level(5, [bay(0, 6.3, 2.4, 1.4)], [vwall(-1.4, -3.2, 4.4), vwall(1.4, -3.2, 4.4),
                                                  hwall(-3.2, -5.15, -1.15), hwall(-3.2, 1.15, 5.15)],
                     [trap(0, -0.6, 2.3, 0.7, 3.0, 0.3), trap(0, 2.4, 2.3, 0.7, 3.4, 0.3)])),
        design("Twist: from the top left down the screen, a trap row, then a guard by the bay.", "",
               level(5, [bay(3.4, -6.7, 2.4, 1.6)], [hwall(3.0, -5.15, 0.6), hwall(-1.5, -0.6, 5.15)],
                     [trap(-2.875, -1.5, 4.45, 0.8, 3.6, 0.35), patrol([(1.2, -4.2), (4.4, -4.2)], 0.8)],
                     start=(-2.6, 5.6), queue="up")),
    ],
    "hard": [
        # Chapter 5, choices and shapes: where the pad and the bays stand.
        design("Two bays at the sides, a trap before each: pick the side that is clear.", "two-bay choices",
               level(4, [bay(-4.1, 3.5, 1.6, 2.0), bay(4.1, 3.5, 1.6, 2.0)], [hwall(1.0, -2.0, 2.0)],
                     [trap(-3.5, 0.5, 3.0, 0.9, 2.4), trap(3.5, 0.5, 3.0, 0.9, 2.8)])),
        design("The bay is at the bottom: send the runners down the screen, round a wall.", "bays below",
               level(4, [bay(0, -6.4, 2.4, 1.8)], [hwall(0, -3, 3)], [patrol([(-4.2, -3.4), (4.2, -3.4)], 1.6)],
                     start=(0, 5.6), queue="up")),
        design("From the left edge straight across, through two lanes of guards.", "side starts",
               level(5, [bay(4.1, 0.0, 1.6, 2.6)], [],
                     [patrol([(-1.0, -7.6), (-1.0, 7.6)], 2.6), patrol([(1.6, 7.6), (1.6, -7.6)], 2.0)],
                     start=(-3.2, 0.0), queue="left")),
        design("Two lanes, a guard looping round each: take the lane whose guard is away.", "",
               level(5, [bay(-2.5, 6.7, 1.6, 1.4), bay(2.5, 6.7, 1.6, 1.4)], [vwall(0, -1.6, 5.5), hwall(-2.8, -5, -2.0),
                                                                            hwall(-2.8, 2.0, 5)],
                     [patrol([(-4.3, -1.6), (-4.3, 4.6), (-1.0, 4.6), (-1.0, -1.6)], 2.2, "loop"),
                      patrol([(1.0, -1.6), (1.0, 4.6), (4.3, 4.6), (4.3, -1.6)], 3.0, "loop")])),
        design("Twist: the bay lies behind the pad, under a guard's beat.", "",
               level(5, [bay(0, -6.9, 2.6, 1.4)], [hwall(-3.6, -2.4, 2.4)], [patrol([(-4.3, -5.3), (4.3, -5.3)], 1.8)],
                     start=(0, -1.4), queue="up")),
        # Chapter 6, the convoy (new).
        design("A convoy of carts drives round the yard: send each runner into a gap of the line.", "convoys",
               level(4, [bay(0, 5.5, 2.4, 1.6)], [],
                     [convoy([(-4.3, -0.6), (4.3, -0.6), (4.3, 0.6), (-4.3, 0.6)], 2.0, 3)])),
        design("The convoy passes the mouth of a corridor.", "",
               level(4, [bay(2.8, 6.0, 2.0, 1.6)], [vwall(-1.1, -4.4, -1.8), vwall(1.1, -4.4, -1.8), hwall(2.8, -5.15, 1.0)],
                     [convoy([(-4.3, -0.9), (4.3, -0.9), (4.3, 0.5), (-4.3, 0.5)], 2.0, 4)])),
        design("A guard on its beat, then the convoy: two clocks to read.", "",
               level(4, [bay(-3.0, 6.3, 2.0, 1.6)], [wall(2.0, -3.6, 5.15, -3.0, "barrier")],
                     [patrol([(-4.2, -1.6), (4.2, -1.6)], 1.6),
                      convoy([(-4.3, 2.4), (4.3, 2.4), (4.3, 3.6), (-4.3, 3.6)], 2.2, 3)], start=(1.5, -6.0))),
        design("Two convoys driving opposite ways.", "",
               level(5, [bay(0, 6.3, 2.4, 1.4)], [],
                     [convoy([(-4.3, -2.4), (4.3, -2.4), (4.3, -1.4), (-4.3, -1.4)], 1.5, 2),
                      convoy([(4.3, 2.0), (-4.3, 2.0), (-4.3, 3.0), (4.3, 3.0)], 1.8, 2)])),
        design("Twist: the convoy rings the bay; come in from the side.", "",
               level(5, [bay(0, 2.6, 2.0, 1.6)], [hwall(-3.2, -5.15, -1.2), hwall(-3.2, 1.2, 5.15)],
                     [convoy([(-3.0, -0.4), (3.0, -0.4), (3.0, 5.6), (-3.0, 5.6)], 2.2, 4)], start=(2.8, -6.0))),
        # Chapter 7, double doors (new).
        design("Double doors slide shut across the gap and open again: go while they are open.", "double doors",
               level(4, [bay(0, 5.2, 2.2, 1.6)], [hwall(1.0, -5.15, -1.2), hwall(1.0, 1.2, 5.15)],
                     [doors(0.0, 1.0, 2.4, 0.9)])),
        design("A guard paces before the doors.", "",
               level(5, [bay(-2.6, 6.2, 2.0, 1.6)], [hwall(2.0, -5.15, -1.2), hwall(2.0, 1.2, 5.15)],
                     [patrol([(-4.2, -1.2), (4.2, -1.2)], 1.5), doors(0.0, 2.0, 2.4, 0.9)], start=(2.0, -6.0))),
        design("Two pairs of doors, one behind the other, out of step.", "",
               level(5, [bay(0, 6.4, 2.2, 1.4)], [hwall(-1.0, -5.15, -1.2), hwall(-1.0, 1.2, 5.15),
                                                  hwall(3.0, -5.15, -1.2), hwall(3.0, 1.2, 5.15)],
                     [doors(0.0, -1.0, 2.4, 0.9), doors(0.0, 3.0, 2.4, 0.7)])),
        design("Doors first, then a boom between two bays.", "",
               level(5, [bay(-3.8, 6.3, 1.6, 1.6), bay(3.8, 6.3, 1.6, 1.6)], [hwall(-0.5, -5.15, -1.2), hwall(-0.5, 1.2, 5.15)],
                     [doors(0.0, -0.5, 2.4, 0.9), sweep((0.0, 3.4), 1.8, 3.6)])),
        design("Twist: the convoy drives past the doors.", "",
               level(5, [bay(2.8, 6.2, 2.0, 1.6)], [hwall(3.0, -5.15, -1.2), hwall(3.0, 1.2, 5.15)],
                     [convoy([(-4.3, -3.0), (4.3, -3.0), (4.3, -2.0), (-4.3, -2.0)], 1.2, 2), doors(0.0, 3.0, 2.4, 0.5)],
                     start=(-2.0, -6.2))),
        # Chapter 8, the last yards: everything together.
        design("Three guards, three rhythms, one open yard.", "",
               level(5, [bay(0, 6.7, 2.2, 1.4)], [wall(-5, -3.6, -2.2, -3.0, "barrier"), wall(2.2, -3.6, 5, -3.0, "barrier")],
                     [patrol([(-4, -1.6), (4, -1.6)], 1.3), patrol([(4, 0.6), (-4, 0.6)], 2.1),
                      patrol([(-1.8, 4.9), (1.8, 4.9)], 1.1)])),
        design("The narrow dog-leg, watched at every turn.", "",
               level(5, [bay(-3.4, 7.0, 1.8, 1.6)], [vwall(-1.25, -3.8, 1.7), vwall(1.25, -3.8, -0.85), hwall(-0.85, 1.25, 5),
                                                     hwall(1.7, -1.25, 2.8), hwall(4.4, -5, 2.8)],
                     [patrol([(-4.3, 3.05), (4.3, 3.05)], 2.6), patrol([(-4.3, 5.35), (1.0, 5.35)], 1.2),
                      patrol([(-2.6, -3.4), (-2.6, 1.2)], 1.8)])),
        design("A narrow corridor with a guard at each end.", "",
               level(4, [bay(0, 6.2, 2, 1.6)], [vwall(-0.95, -3.4, 2.6), vwall(0.95, -3.4, 2.6),
                                                wall(-5, -1, -2.5, -0.4, "barrier"), wall(2.5, -1, 5, -0.4, "barrier")],
                     [patrol([(-3.2, 3.9), (3.2, 3.9)], 2.4), patrol([(-2.8, -3.9), (2.8, -3.9)], 1.8)])),
        design("From the right edge to the left: a trap in the wall's gap and a guard beyond.", "",
               level(5, [bay(-4.1, 4.0, 1.6, 2.2)], [vwall(0.0, -8.15, 1.2), vwall(0.0, 3.4, 8.15)],
                     [trap(0.0, 2.3, 0.9, 2.2, 2.6), patrol([(-2.4, -4.0), (-2.4, 7.6)], 1.4)], start=(3.0, -3.0),
                     queue="right")),
        design("The last yard: a maze of lanes with a guard in each.", "",
               level(5, [bay(3.6, 6.8, 1.6, 1.2)], [vwall(-1.2, -3.6, 3.4), vwall(1.2, -2.0, 5.4), hwall(3.4, -5, -1.2),
                                                    hwall(-2.0, 1.2, 3.6), hwall(5.6, 1.2, 2.6)],
                     [patrol([(-0.0, -3.4), (-0.0, 5.8)], 2.8), patrol([(-3.4, -2.6), (-3.4, 2.6)], 1.3),
                      patrol([(2.0, 0.4), (4.4, 0.4)], 1.1), patrol([(-4.3, 5.0), (-1.6, 5.0)], 2.0)])),
    ],
}



# The movers' pace of each level (multiplying every mover's speed) and, where given, its number of
# runners instead of the design's: the one knob the difficulty curve is tuned with, by
# tools/tune_levels.py against the player family. The family is never changed to fit.
PACE = {
    "easy/01": 1.0,
    "easy/02": 1.0,
    "easy/03": 1.0,
    "easy/04": 1.0,
    "easy/05": 1.0,
    "easy/06": 1.35,
    "easy/07": 1.8,
    "easy/08": 0.3,
    "easy/09": 1.25,
    "easy/10": 0.3,
    "easy/11": 1.42,
    "easy/12": 1.12,
    "easy/13": 0.85,
    "easy/14": 0.45,
    "easy/15": 0.65,
    "easy/16": 0.65,
    "easy/17": 0.61,
    "easy/18": 0.42,
    "easy/19": 0.85,
    "easy/20": 0.45,
    "hard/01": 0.63,
    "hard/02": 0.5,
    "hard/03": 0.79,
    "hard/04": 1.35,
    "hard/05": 0.755,
    "hard/06": 0.41,
    "hard/07": 0.6,
    "hard/08": 0.39,
    "hard/09": 1.07,
    "hard/10": 0.78,
    "hard/11": 0.66,
    "hard/12": 0.57,
    "hard/13": 0.55,
    "hard/14": 0.5,
    "hard/15": 1.23,
    "hard/16": 0.9,
    "hard/17": 0.95,
    "hard/18": 0.7,
    "hard/19": 0.61,
    "hard/20": 0.9,
}
RUNNERS = {"easy/12": 3, "easy/13": 3, "easy/14": 3, "easy/19": 4, "easy/20": 4, "hard/04": 4, "hard/09": 4, "hard/15": 4, "hard/16": 4, "hard/18": 5}


class LevelError(Exception):
    """A design that cannot be played: the message names the level and what is wrong, on one line."""


def check_playable(name, spec):
    """Refuses a level nobody can win: without a start pad, a runner or a bay there is nothing to do."""
    if not spec.get("start") or len(spec["start"]) != 2:
        raise LevelError("%s: no start pad (a level needs one place to draw from)" % name)
    if not isinstance(spec.get("runners"), int) or spec["runners"] < 1:
        raise LevelError("%s: no runner (a level needs at least one to send)" % name)
    if not spec.get("bays"):
        raise LevelError("%s: no parking bay (a runner needs somewhere to park)" % name)


def mechanics_of(spec):
    """What the level is made of, in words that the design and the distinctness measure use."""
    out = set()
    if spec["blocks"]:
        out.add("walls")
    for p in spec["patrols"]:
        out.add({"guard": "guards", "boom": "booms", "trap": "traps", "cart": "convoys"}.get(p["look"], "gates"))
    if sum(1 for p in spec["patrols"] if p["look"] == "gate") >= 2:
        out.discard("gates")
        out.add("double doors")
    sx, sz = spec["start"]
    if abs(sx) > 1.0 or sz > -5.0:
        out.add("side starts")
    if any(z < sz - 1.0 for (_, z, _, _) in spec["bays"]):
        out.add("bays below")
    if len(spec["bays"]) > 1:
        out.add("two-bay choices")
    if spec["yard"] != FULL_YARD or any(b["w"] > 2.5 and b["d"] > 2.5 for b in spec["blocks"]):
        out.add("shaped yards")
    return sorted(out)


def hint_route(plan):
    """The tutorial's route, from the solver's winning play: each point the finger moves to, with the
    frame it gets there, the release and the taps, so that the hint shows the drag that wins and
    the play can be made again exactly."""
    points, frames = [], []
    for frame, point in plan["drag"]:
        if not points or point != points[-1]:
            points.append(point)
            frames.append(frame)
    return obj("Hint Route", [0, 0, 0], [{"type": "HintRoute", "points": points, "frames": frames,
                                          "release": plan["release"], "taps": plan["taps"]}])


def build_level(set_name, place, spec, plan=None):
    label = set_name[0].upper()
    name = "%s/%02d" % (set_name, place)
    check_playable(name, spec)
    check_guards_clear_of_bays(name, spec)
    index = place - 1
    theme = THEMES[spec["theme"]]
    sx, sz = spec["start"]
    children = []
    children.append(obj("Yard", [0, 0, 0], [{"type": "GroundCollider"}], [
        obj("Ground", [0, 0, 0.5], [mesh("plane", theme["ground"], texture=theme["groundTexture"], textureScale=[6, 10])],
            scale=[1.2, 1, 1.8]),
        obj("Road", [0, 0.005, 8.7], [mesh("box", theme["road"], texture="stripes", textureScale=[8, 1])],
            scale=[12, 0.01, 1.4]),
    ]))
    # The yard is closed: a fence (an obstacle) along every edge, so a path dragged out of the yard
    # runs into one and the runner that follows it is caught.
    x0, x1, z0, z1 = spec["yard"]
    mx, mz, long_x, long_z = (x0 + x1) / 2, (z0 + z1) / 2, round(x1 - x0 + 0.6, 3), round(z1 - z0 + 0.6, 3)
    fence = theme["fence"]
    children.append(placed(fence, "Fence Left", [x0 - 0.15, 0, mz], scale=[0.3, 1, long_z]))
    children.append(placed(fence, "Fence Right", [x1 + 0.15, 0, mz], scale=[0.3, 1, long_z]))
    children.append(placed(fence, "Fence Top", [mx, 0, z1 + 0.15], rotation=[0, 90, 0], scale=[0.3, 1, long_x]))
    children.append(placed(fence, "Fence Bottom", [mx, 0, z0 - 0.15], rotation=[0, 90, 0], scale=[0.3, 1, long_x]))
    children.append(placed("templates/start.json", "Start", [sx, 0, sz]))

    runners = []
    for i, (x, z) in enumerate(queue_positions(spec["runners"], sx, sz, spec["queue"])):
        # A waiting runner that touches a fence is caught before it is sent.
        if not (x0 + 0.6 <= x <= x1 - 0.6 and z0 + 0.6 <= z <= z1 - 0.6):
            raise LevelError("%s: runner %d waits at (%g, %g), too near the fence" % (name, i + 1, x, z))
        t = "templates/runner_lead.json" if i == 0 else "templates/runner.json"
        runners.append(placed(t, "Prisoner %d" % (i + 1), [x, 0, z]))
    children.append(obj("Prisoners", [0, 0, 0], [{"type": "PrisonerControl"}], runners))

    for i, (x, z, w, d) in enumerate(spec["bays"]):
        children.append(placed("templates/zone.json", "Bay %d" % (i + 1), [x, 0, z], scale=[w, 1, d]))

    counts = {}
    for b in spec["blocks"]:
        kind = b["kind"]
        counts[kind] = counts.get(kind, 0) + 1
        h = b["h"] or KIND_HEIGHT[kind]
        children.append(placed(KIND_TEMPLATE[kind], "%s %d" % (KIND_NAME[kind], counts[kind]), [b["x"], 0, b["z"]],
                               scale=[round(b["w"], 3), h, round(b["d"], 3)]))

    for i, p in enumerate(spec["patrols"]):
        route_name = "Patrol %d Route" % (i + 1)
        p = dict(p, route=p["route"] if p.get("spaced") else beat_points(p["route"], p["end"] == "loop"))
        route3 = [q if len(q) == 3 else (q[0], 0, q[1]) for q in p["route"]]
        children.append(obj(route_name, [0, 0, 0], [
            {"type": "WaypointPath", "waypoints": [[x, y, z] for (x, y, z) in route3]}]))
        w, d = p["size"]
        centre = [0, 0.7, 0]
        if p["look"] == "guard":
            look = [{"template": "templates/guard.json"}]
        elif p["look"] == "boom":
            # Held out ahead of the mover, which faces along its small circle round the post.
            centre = [0, 0.7, round(d / 2, 3)]
            look = [obj("Boom", [0, 1.1, round(d / 2, 3)], [mesh("box", "#e63b2e", texture="hazard",
                                                                  textureScale=[max(1, round(d)), 1])],
                        scale=[w, 0.3, d])]
        elif p["look"] == "trap":
            look = [obj("Block", [0, 0.6, 0], [mesh("box", "#d83a2a", texture="hazard", textureScale=[2, 1])],
                        scale=[w, 1.2, d])]
        elif p["look"] == "cart":
            look = [obj("Cart", [0, 0.45, 0], [mesh("box", theme["cart"], texture="hazard", textureScale=[1, 1])],
                        scale=[w, 0.9, d]),
                    obj("Lamp", [0, 0.95, 0], [mesh("box", "#fff6c0", unlit=True, emission=1)], scale=[0.3, 0.1, 0.3])]
        else:
            look = [obj("Gate", [0, 0.5, 0], [mesh("box", "#e63b2e", texture="hazard",
                                                   textureScale=[max(1, round(w + d)), 1])], scale=[w, 1.0, d])]
        children.append(obj("Patrol %d" % (i + 1), list(route3[0]), [
            {"type": "BoxCollider", "size": [w, 1.4, d], "center": centre, "body": "kinematic"},
            {"type": "SplineMover", "speed": round(p["speed"] * spec["pace"], 3), "face": p["look"] == "boom",
             "end": p["end"], "path": route_name},
        ], look, tag="Obstacle"))
        if p["look"] == "cart" and not p.get("beat"):
            continue  # the convoy's round is painted once
        # What the mover sweeps, faintly painted on the ground, so the player can read its round:
        # a guard's beat, the circle a boom turns through, the square a trap rises from.
        if p["look"] == "boom":
            (px, pz), r = p["pivot"], p["length"] + 0.2
            pts = [[round(px + r * math.cos(a * math.pi / 12), 3), 0.02, round(pz + r * math.sin(a * math.pi / 12), 3)]
                   for a in range(25)]
            children.append(obj("Patrol %d Post" % (i + 1), [px, 0, pz], [mesh("cylinder", "#30343a")],
                                scale=[0.35, 1.25, 0.35]))
        elif p["look"] == "trap":
            x, _, z = route3[-1]
            pts = [[round(x + sx * w / 2, 3), 0.02, round(z + sz * d / 2, 3)]
                   for (sx, sz) in ((-1, -1), (1, -1), (1, 1), (-1, 1), (-1, -1))]
            children.append(obj("Patrol %d Pit" % (i + 1), [x, 0.012, z], [mesh("box", "#2a2d33", unlit=True)],
                                scale=[w, 0.01, d]))
        else:
            pts = [[x, 0, z] for (x, _, z) in route3]
            if p["end"] == "loop":
                pts.append(pts[0])
        children.append(obj("Patrol %d Beat" % (i + 1), [0, 0, 0], [
            {"type": "LineRenderer", "points": pts, "width": 0.25, "world": True,
             "material": {"color": theme["beat"], "texture": "stripes", "unlit": True}}]))

    # The getaway road at the top: a flowing arrow line and the waiting cars.
    children.append(obj("Getaway Line", [0, 0, 0], [
        {"type": "LineRenderer", "points": [[-6, 0.02, 8.7], [6, 0.02, 8.7]], "width": 0.35, "world": True,
         "material": {"color": "#ffffffcc", "texture": "arrow", "unlit": True}},
        {"type": "LineMaker", "newPosition": [8, 0]}]))
    if spec["cars"]:
        for i, x in enumerate((-3.5, 3.5) if index % 2 == 0 else (-2.0, 4.0)):
            children.append(placed("templates/car.json", "Getaway Car %d" % (i + 1), [x, 0, 8.7],
                                   rotation=[0, 90, 0]))
    tx = -5.9 if spec["tower"] == "left" or index % 2 == 0 else 5.9
    children.append(placed("templates/tower.json", "Guard Tower", [tx, 0, 7.6]))
    children.append(theme_object(theme))
    if plan:
        children.append(hint_route(plan))

    out = obj("Level %s%02d" % (label, place), [0, 0, 0], children=children, idea=spec["intent"],
              chapter=spec["chapter"], introduces=spec["introduces"], mechanics=mechanics_of(spec),
              theme=spec["theme"])
    return out


def shipped():
    """The forty designs as (set, place, spec), in order of play, each with its chapter and theme."""
    out = []
    for set_name in ("easy", "hard"):
        designs = LEVELS[set_name]
        if len(designs) != 20:
            raise LevelError("%s: %d levels, a set has 20" % (set_name, len(designs)))
        for i, spec in enumerate(designs):
            place = i + 1
            chapter = max((c for c in CHAPTERS if c[0] == set_name and c[1] <= place), key=lambda c: c[1])
            key = "%s/%02d" % (set_name, place)
            out.append((set_name, place, dict(spec, chapter=chapter[2], theme=chapter[3], pace=PACE.get(key, 1.0),
                                              runners=RUNNERS.get(key, spec["runners"]))))
    return out


def level_path(set_name, place):
    return os.path.join(DATA, "levels", set_name, "%02d.json" % place)


def text_of(data):
    return json.dumps(data, indent=1) + "\n"


def load_routes():
    if not os.path.exists(ROUTES):
        return {}
    with open(ROUTES) as f:
        return json.load(f)


def all_files(routes):
    """Every file this tool owns, as {path: text}."""
    check_themes()
    files = {}
    for name, t in templates().items():
        files[os.path.join(DATA, "templates", name)] = text_of(t)
    for set_name, place, spec in shipped():
        key = "%s/%02d" % (set_name, place)
        files[level_path(set_name, place)] = text_of(build_level(set_name, place, spec, routes.get(key)))
    return files


def read_plans(output):
    """The solver's --plan lines, as {level file: {"drag": [(frame, [x, y, z])], "release", "taps"}}."""
    plans, cur = {}, None
    for line in output.splitlines():
        w = line.split()
        if not w:
            continue
        if w[0] == "level":
            cur = plans.setdefault(w[1], {"won": w[2] == "won", "drag": [], "release": 0, "taps": []})
        elif w[0] in ("press", "move"):
            cur["drag"].append((int(w[1]), [float(w[2]), float(w[3]), float(w[4])]))
        elif w[0] == "release":
            cur["release"] = int(w[1])
        elif w[0] == "tap":
            cur["taps"].append(int(w[1]))
    return plans


def bake(solver):
    """Writes the levels, asks the solver for each one's winning play and keeps it as the level's
    hint route (tools/level_routes.json), then writes the levels again with their routes."""
    write_all(load_routes())
    files = [level_path(s, p) for (s, p, _) in shipped()]
    r = subprocess.run([solver, "--plan"] + files, capture_output=True, text=True,
                       env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    plans = read_plans(r.stdout)
    routes = {}
    lost = []
    for (s, p, _), f in zip(shipped(), files):
        plan = plans.get(f)
        if not plan or not plan["won"]:
            lost.append("%s/%02d" % (s, p))
            continue
        routes["%s/%02d" % (s, p)] = {"drag": plan["drag"], "release": plan["release"], "taps": plan["taps"]}
    with open(ROUTES, "w") as f:
        json.dump(routes, f, indent=0, sort_keys=True)
        f.write("\n")
    write_all(routes)
    return lost


def write_all(routes):
    for path, text in all_files(routes).items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def main():
    ap = argparse.ArgumentParser(description="Writes the level templates and the forty levels.")
    ap.add_argument("--check", action="store_true", help="write nothing; list the files that differ and exit 1 if any")
    ap.add_argument("--bake", metavar="SOLVER", help="bake each level's winning route with this getaway_solve")
    a = ap.parse_args()
    try:
        if a.bake:
            lost = bake(a.bake)
            if lost:
                print("make_levels: not won by the solver, no hint route: " + " ".join(lost), file=sys.stderr)
                return 1
            return 0
        files = all_files(load_routes())
    except LevelError as e:
        print("make_levels: %s" % e, file=sys.stderr)
        return 1
    if a.check:
        differ = []
        for path, text in files.items():
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                differ.append(os.path.relpath(path, ROOT))
        for d in differ:
            print("make_levels: %s differs from what the tool makes" % d, file=sys.stderr)
        return 1 if differ else 0
    write_all(load_routes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
