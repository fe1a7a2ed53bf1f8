#!/usr/bin/env python3
"""Writes the level pieces it owns (data/templates/: zone, wall, barrier, crate, start, fence) and
the 40 levels (data/levels/easy|hard/NN.json). The templates that carry models (runners, guards,
cars, tower) are kept by hand beside data/models and never written here.

Run from the repository root: python3 tools/make_levels.py
The layouts below are the designs; everything else (runner queues, fences, scenery, names) is laid
out the same way in every level so that the levels read alike. See docs/levels.md.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "data")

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
    t["fence.json"] = obj("Fence", tag="Obstacle", components=[
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0], "body": "static"},
    ], children=[
        obj("Panels", components=[{"type": "ModelRenderer", "model": "models/fence.glb", "tile": 2.0}]),
    ])
    return t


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


def level(runners, bays, blocks=(), patrols=(), start=(0.0, -6.0), arrow=None, tower="left", cars=True,
          yard=FULL_YARD, queue="down"):
    """yard: the fences' inner edges (x0, x1, z0, z1), inside the playfield's bounds. queue: the side
    of the start pad the runners wait on ("down", "up", "left" or "right"), away from the way out."""
    return {"runners": runners, "bays": list(bays), "blocks": list(blocks), "patrols": list(patrols),
            "start": start, "arrow": arrow, "tower": tower, "cars": cars, "yard": yard, "pace": 1.0, "queue": queue}


EASY = [
    # 1: straight up: learn to draw.
    level(1, [bay(0, 4, 2.4, 2.4)], arrow=[(0, -4.6), (0, 2.4)]),
    # 2: one wall in the way.
    level(1, [bay(0, 5)], [hwall(0, -2, 2)], arrow=[(0, -4.6), (-2.8, -1), (-2.8, 1.5), (0, 3.6)]),
    # 3: around the long wall on the left.
    level(2, [bay(-3, 5)], [hwall(1, -2.2, 5), wall(2.5, 4, 3.5, 5, "crate")], arrow=[(0, -4.6), (-3, 0), (-3, 3.6)]),
    # 4: the open side is on the right.
    level(2, [bay(3, 5)], [hwall(-1, -5, 2), hwall(3.5, -2, 0.5, "barrier", 0.4)]),
    # 5: through the gap.
    level(2, [bay(-2.5, 5.5)], [hwall(0.5, -5, 1.5), hwall(0.5, 3.5, 5)]),
    # 6: a bay tucked into a pocket, entered from the top.
    level(3, [bay(0, 4.6, 2, 1.6)], [vwall(-1.5, 3.0, 6.0), vwall(1.5, 3.0, 6.0), hwall(3.0, -1.75, 1.75)]),
    # 7: zigzag.
    level(3, [bay(2.5, 6)], [hwall(-2, -5, 2), hwall(2, -2, 5)]),
    # 8: hazard slalom.
    level(3, [bay(-3, 6)], [wall(-1.5, -3, 1.5, -2.4, "barrier"), wall(-5, -0.3, -1.2, 0.3, "barrier"),
                            wall(0.8, -0.3, 5, 0.3, "barrier"), wall(-2.2, 3, 1, 3.6, "barrier")]),
    # 9: one narrow gap, two bays behind it.
    level(3, [bay(-3, 5), bay(3, 5)], [hwall(1, -5, -0.8), hwall(1, 0.8, 5), wall(-0.7, 4.2, 0.7, 5.8, "crate")]),
    # 10: an S bend.
    level(4, [bay(-3.3, 6)], [hwall(-2.5, -5, 2.2), hwall(1.5, -2.2, 5), wall(-1.2, 4.6, -0.4, 7.2, "crate")]),
    # 11: a side bay behind walls.
    level(4, [bay(3.8, 1, 1.6, 2)], [vwall(2.6, -1.2, 3), hwall(-1.2, 2.35, 5), wall(-3, -1, -1.5, 0.5, "crate")]),
    # 12: the first guard: wait for the gap.
    level(4, [bay(0, 5)], [], [patrol([(-3.5, 1), (3.5, 1)], 1.5)]),
    # 13: a guard walks across the gap.
    level(4, [bay(-3, 5.5)], [hwall(0, -5, -1.1), hwall(0, 1.1, 5)], [patrol([(-2.2, 1.6), (2.2, 1.6)], 1.6)]),
    # 14: guard by the bays.
    level(4, [bay(3, 5.5), bay(-3.3, 6.2, 1.6, 1.6)], [hwall(-1, -2, 5), wall(-4.5, 2.5, -3, 3.5, "crate")],
          [patrol([(-1.5, 2.5), (4.3, 2.5)], 2.0)], start=(-1.0, -6.0)),
    # 15: out of the corridor, past the guard.
    level(5, [bay(0, 6.3)], [vwall(-1.1, -3.5, 3), vwall(1.1, -3.5, 3), wall(-4, -2, -2.5, -0.5, "crate")],
          [patrol([(-3.2, 4.3), (3.2, 4.3)], 2.0)]),
    # 16: a guard circling the block.
    level(5, [bay(0, 6.5)], [wall(-1.3, 0, 1.3, 2.2, "wall")],
          [patrol([(-2.5, -1.4), (-2.5, 3.7), (2.5, 3.7), (2.5, -1.4)], 2.2, "loop")]),
    # 17: two guards, two rhythms.
    level(5, [bay(2, 6.5)], [wall(-5, -3, -2.5, -2.4, "barrier"), wall(2.5, 1.4, 5, 2, "barrier")],
          [patrol([(-3.5, -1.2), (3.5, -1.2)], 1.6), patrol([(-3.5, 3.5), (3.5, 3.5)], 2.4)]),
    # 18: zigzag with a guard in the middle gap.
    level(5, [bay(-3, 6.3)], [hwall(-2.5, -5, 1.5), hwall(2.2, -1.5, 5)],
          [patrol([(2.2, -0.2), (4.4, -0.2), (4.4, 0.8), (-1.0, 0.8)], 1.8, "loop")]),
    # 19: pocket bay, guards on both sides of the path.
    level(5, [bay(0, 4.4, 1.8, 1.6)], [vwall(-1.4, 2.9, 5.9), vwall(1.4, 2.9, 5.9), hwall(2.9, -1.65, 1.65)],
          [patrol([(-4.2, 1.5), (4.2, 1.5)], 2.2), patrol([(-3.8, -2.2), (-3.8, 7.2)], 2.0)]),
    # 20: narrow gaps and two guards.
    level(5, [bay(2.5, 6.4, 1.8, 1.8)], [hwall(-2, -5, -0.7), hwall(-2, 1.7, 5), hwall(2.5, -5, 0.6), hwall(2.5, 3.0, 5)],
          [patrol([(-3.0, 0.3), (3.0, 0.3)], 2.0), patrol([(1.8, 4.2), (4.3, 4.2)], 1.3)]),
]

HARD = [
    # 1: a narrow corridor, a guard at each end.
    level(4, [bay(0, 6.2, 2, 1.6)], [vwall(-0.95, -3.4, 2.6), vwall(0.95, -3.4, 2.6),
                                     wall(-5, -1, -2.5, -0.4, "barrier"), wall(2.5, -1, 5, -0.4, "barrier")],
          [patrol([(-3.2, 3.9), (3.2, 3.9)], 2.4), patrol([(-2.8, -3.9), (2.8, -3.9)], 1.8)]),
    # 2: two corridors; the right one leads to the bay.
    level(4, [bay(3, 6.4, 1.8, 1.6)], [vwall(-0.4, -3.5, 4.5), vwall(1.9, -3.5, 4.5), vwall(4.2, -3.5, 4.5),
                                       hwall(-3.8, -0.4, 1.9)],
          [patrol([(-3.6, 0), (-1.4, 0)], 2.0), patrol([(0.9, 5.5), (-4, 5.5)], 2.4)]),
    # 3: a long detour to the far corner.
    level(4, [bay(-3.6, 6.6, 1.6, 1.6)], [hwall(-2.8, -5, 2.6), hwall(1.5, -2.6, 5), vwall(-2.0, 4.2, 8)],
          [patrol([(-3.6, -1.4), (-3.6, 0.4)], 1.2), patrol([(4.3, -1.6), (4.3, 3.4)], 2.6),
           patrol([(-3.6, 3.3), (-0.6, 3.3)], 1.7)]),
    # 4: a guard loop and a corridor.
    level(5, [bay(0, 7.35, 2, 1.2)], [vwall(-0.95, 3.2, 5.5), vwall(0.95, 3.2, 5.5)],
          [patrol([(-3, -2.5), (-3, 1.8), (3, 1.8), (3, -2.5)], 2.6, "loop"), patrol([(-0.3, 5.9), (-4.3, 5.9)], 1.0)],
          start=(0.0, -6.2)),
    # 5: three gates, one guard each.
    level(5, [bay(-2.8, 6.9, 1.8, 1.6)], [hwall(-2.6, -5, 0.0), hwall(-2.6, 2.2, 5), hwall(0.8, -5, -2.4),
                                          hwall(0.8, -0.2, 5), hwall(4.2, -1.0, 5)],
          [patrol([(1.4, -1.5), (4.3, -1.5)], 1.5), patrol([(-4.3, 2.0), (-0.4, 2.0)], 2.2),
           patrol([(-4.3, 5.2), (-1.2, 5.2)], 1.3)]),
    # 6: the maze.
    level(5, [bay(3.6, 6.7, 1.6, 1.4)], [vwall(-1.6, -4.2, 3.8), vwall(1.6, -2.0, 6.0), hwall(-1.9, 1.6, 4.0),
                                         hwall(3.9, -5, -1.6)],
          [patrol([(-0.3, -3.2), (-0.3, 4.6)], 2.5), patrol([(2.5, -3.6), (4.4, -3.6)], 1.2),
           patrol([(-3.4, 5.4), (0.4, 5.4)], 1.8)]),
    # 7: twin guards crossing one lane.
    level(5, [bay(0, 7.0, 2, 1.2)], [vwall(-1.0, -1.2, 4.6), vwall(1.0, -1.2, 4.6)],
          [patrol([(-3.8, -2.2), (-3.8, 5.6), (3.8, 5.6), (3.8, -2.2)], 2.4, "loop"),
           patrol([(-3.6, -3.4), (3.6, -3.4)], 1.6)]),
    # 8: the long zigzag.
    level(5, [bay(3.4, 6.8, 1.8, 1.2)], [hwall(-3.0, -5, 2.7), hwall(0.2, -2.7, 5), hwall(3.4, -5, 2.3),
                                         vwall(1.8, 5.6, 8)],
          [patrol([(-4.2, -1.4), (-4.2, -0.8)], 0.6), patrol([(4.3, 1.2), (1.6, 1.2)], 1.9),
           patrol([(-4.2, 4.8), (-1.2, 4.8)], 2.3)]),
    # 9: corridor, then a guard loop around the bay block.
    level(5, [bay(-3.6, 6.7, 1.5, 1.4)], [vwall(-0.9, -3.5, 1.4), vwall(0.9, -3.5, 1.4), wall(-2.3, 4.2, 1.1, 5.0)],
          [patrol([(-3.2, 2.6), (2.4, 2.6)], 2.6), patrol([(-4.4, 3.3), (-2.3, 3.3)], 1.1),
           patrol([(2.6, -3.2), (2.6, 5.6)], 2.0)]),
    # 10: crossfire at the gap.
    level(5, [bay(2.8, 6.7, 2, 1.4)], [hwall(0.2, -5, 0.6), hwall(0.2, 2.9, 5)],
          [patrol([(-4.3, -1.2), (4.3, -1.2)], 2.8), patrol([(1.75, -2.4), (1.75, 3.6)], 1.6),
           patrol([(-4.2, 4.0), (4.2, 4.0)], 2.2)]),
    # 11: six prisoners through one lane.
    level(6, [bay(0, 6.7, 2, 1.4)], [vwall(-1.3, -1.6, 3.4), vwall(1.3, -1.6, 3.4)],
          [patrol([(-3.2, -2.6), (-3.2, 4.4), (3.2, 4.4), (3.2, -2.6)], 2.4, "loop")]),
    # 12: side pocket behind two guards.
    level(5, [bay(3.9, 0.8, 1.4, 2.0)], [vwall(2.7, -1.6, 2.6), hwall(-1.6, 2.45, 5), vwall(-1.0, -3.4, 1.8)],
          [patrol([(1.8, -2.8), (1.8, 5.8)], 2.4), patrol([(-3.9, 4.4), (4.2, 4.4)], 1.5),
           patrol([(-0.1, -3.6), (-0.1, 2.6)], 1.2)]),
    # 13: the narrow dog-leg.
    level(5, [bay(-3.4, 7.0, 1.8, 1.6)], [vwall(-1.25, -3.8, 1.7), vwall(1.25, -3.8, -0.85), hwall(-0.85, 1.25, 5),
                                          hwall(1.7, -1.25, 2.8), hwall(4.4, -5, 2.8)],
          [patrol([(-4.3, 3.05), (4.3, 3.05)], 2.6), patrol([(-4.3, 5.35), (1.0, 5.35)], 1.2),
           patrol([(-2.6, -3.4), (-2.6, 1.2)], 1.8)]),
    # 14: four guards, four rhythms.
    level(5, [bay(0, 6.7, 2.2, 1.4)], [wall(-5, -3.6, -2.2, -3.0, "barrier"), wall(2.2, -3.6, 5, -3.0, "barrier")],
          [patrol([(-4, -1.6), (4, -1.6)], 1.3), patrol([(4, 0.6), (-4, 0.6)], 2.1),
           patrol([(-4, 2.8), (4, 2.8)], 2.9), patrol([(-1.8, 4.9), (1.8, 4.9)], 1.1)]),
    # 15: the long way round.
    level(6, [bay(-3.6, 6.6, 1.6, 1.6)], [hwall(-2.6, -5, 2.8), vwall(2.8, -2.6, 4.8), hwall(4.8, -0.2, 3.05),
                                          vwall(-1.8, 2.2, 8)],
          [patrol([(-4.3, 0.2), (2.2, 0.2)], 1.9), patrol([(1.6, 5.5), (1.6, 7.6)], 1.1)]),
    # 16: two lanes, two loops.
    level(6, [bay(-2.5, 6.7, 1.6, 1.4), bay(2.5, 6.7, 1.6, 1.4)], [vwall(0, -2.6, 5.5), hwall(-2.8, -5, -1.4),
                                                                     hwall(-2.8, 1.4, 5)],
          [patrol([(-4.3, -1.6), (-4.3, 4.6), (-1.0, 4.6), (-1.0, -1.6)], 2.2, "loop"),
           patrol([(1.0, -1.6), (1.0, 4.6), (4.3, 4.6), (4.3, -1.6)], 3.0, "loop")]),
    # 17: the gauntlet: a lane watched from both sides.
    level(6, [bay(0, 7.45, 2, 1.0)], [vwall(-0.9, -3.2, 5.2), vwall(0.9, -3.2, 5.2)],
          [patrol([(-0.05, -3.9), (-0.05, 5.7)], 3.2), patrol([(-3.6, 5.9), (3.6, 5.9)], 1.7)]),
    # 18: closing doors.
    level(6, [bay(3.6, 6.6, 1.6, 1.6)], [hwall(-2.2, -5, -1.6), hwall(-2.2, 1.6, 5), hwall(1.4, -5, 0.2),
                                         hwall(1.4, 3.0, 5), vwall(2.3, 4.6, 8)],
          [patrol([(-1.9, -2.2), (1.9, -2.2)], 1.2), patrol([(-0.1, 1.4), (3.3, 1.4)], 1.0),
           patrol([(-4.3, 3.4), (4.3, 3.4)], 2.6)]),
    # 19: the spiral.
    level(6, [bay(0.4, 2.4, 1.6, 1.4)], [hwall(-3.2, -3.0, 3.6), vwall(3.6, -3.2, 5.2), hwall(5.2, -3.0, 3.6),
                                         vwall(-3.0, -1.2, 5.2), hwall(-1.2, -3.0, 1.6), vwall(1.6, -1.2, 3.4)],
          [patrol([(-4.3, -4.0), (-4.3, 6.6)], 2.2), patrol([(4.3, -2.4), (4.3, 6.6)], 1.6),
           patrol([(-2.2, 4.2), (2.8, 4.2)], 1.4)]),
    # 20: the last yard.
    level(6, [bay(3.6, 6.8, 1.6, 1.2)], [vwall(-1.2, -3.6, 3.4), vwall(1.2, -2.0, 5.4), hwall(3.4, -5, -1.2),
                                         hwall(-2.0, 1.2, 3.6), hwall(5.6, 1.2, 2.6)],
          [patrol([(-0.0, -3.4), (-0.0, 5.8)], 2.8), patrol([(-3.4, -2.6), (-3.4, 2.6)], 1.3),
           patrol([(2.0, 0.4), (4.4, 0.4)], 1.1), patrol([(-4.3, 5.0), (-1.6, 5.0)], 2.0)]),
]

# Later designs: the start pad and the bays elsewhere (the sides, the bottom, several bays), yards
# of other shapes and sizes, and the other movers (booms turning round a post, traps that rise and
# sink, gates sliding across a gap).
MORE = [
    # 1: the bay at the bottom, the runners sent down the screen round a wall.
    level(3, [bay(0, -6.4, 2.4, 1.8)], [hwall(0, -3, 3)], [patrol([(-4.2, -3.4), (4.2, -3.4)], 1.6)],
          start=(0, 5.6), queue="up"),
    # 2: a pocket in the right-hand fence, a boom turning in front of it.
    level(4, [bay(4.1, 1.0, 1.6, 2.2)], [hwall(-0.6, 2.6, 5.15), hwall(2.6, 2.6, 5.15)],
          [sweep((1.0, 1.0), 1.2, 3.2)], start=(-2.5, -5.5)),
    # 3: two side bays, a trap in the middle.
    level(4, [bay(-4.1, 3.5, 1.6, 2.0), bay(4.1, 3.5, 1.6, 2.0)], [hwall(1.0, -2.0, 2.0)],
          [trap(-3.5, 0.5, 3.0, 0.9, 2.4), trap(3.5, 0.5, 3.0, 0.9, 2.8)]),
    # 4: a small yard, two rows of traps.
    level(4, [bay(0, 4.7, 2.0, 1.4)], [hwall(-1.0, -3.15, -1.0), hwall(-1.0, 1.0, 3.15), hwall(2.0, -3.15, -1.0),
                                      hwall(2.0, 1.0, 3.15)],
          [trap(0, -1.0, 1.9, 0.6, 2.2), trap(0, 2.0, 1.9, 0.6, 2.9)], start=(0, -4.2), yard=(-3.15, 3.15, -6.15, 6.15)),
    # 5: an L-shaped yard, from the bottom right to the top left.
    level(4, [bay(-3.6, 6.6, 1.6, 1.6)], [wall(0.6, 0.0, 5.15, 8.15)],
          [patrol([(-4.3, -1.2), (-0.2, -1.2)], 1.6), sweep((-2.0, 3.2), 1.5, 3.6)], start=(3.0, -5.6)),
    # 6: from the left edge straight across to the right, through two lanes of guards.
    level(5, [bay(4.1, 0.0, 1.6, 2.6)], [],
          [patrol([(-1.0, -7.6), (-1.0, 7.6)], 2.6), patrol([(1.6, 7.6), (1.6, -7.6)], 2.0)],
          start=(-3.2, 0.0), queue="left"),
    # 7: from the top left down to the bottom right, a trap and a guard on the way.
    level(4, [bay(3.4, -6.6, 2.0, 1.6)], [hwall(3.0, -5.15, 2.2), hwall(-1.5, -1.6, 5.15)],
          [trap(-3.35, -1.5, 3.4, 0.8, 3.0, 0.5), patrol([(0.6, -4.2), (4.4, -4.2)], 1.4)], start=(-2.6, 5.6),
          queue="up"),
    # 8: one boom in the open, a bay in each top corner.
    level(4, [bay(-3.8, 6.2, 1.6, 1.6), bay(3.8, 6.2, 1.6, 1.6)], [hwall(0.5, -5.15, -3.4), hwall(0.5, 3.4, 5.15)],
          [sweep((0.0, 0.5), 3.0, 4.0)]),
    # 9: two booms turning against each other.
    level(5, [bay(0, 6.4, 2.2, 1.4)], [hwall(-1.5, -5.15, -1.4), hwall(-1.5, 1.4, 5.15), hwall(2.5, -5.15, -1.4),
                                      hwall(2.5, 1.4, 5.15)],
          [sweep((-1.4, -1.5), 2.2, 3.0), sweep((1.4, 2.5), 2.2, 3.0, True)]),
    # 10: a corridor of traps, each with its own rhythm.
    level(5, [bay(0, 6.3, 2.0, 1.4)], [vwall(-1.1, -3.2, 4.4), vwall(1.1, -3.2, 4.4), hwall(-3.2, -5.15, -0.85),
                                      hwall(-3.2, 0.85, 5.15)],
          [trap(0, -0.6, 1.7, 0.7, 3.0, 0.4), trap(0, 2.4, 1.7, 0.7, 3.0, 0.4)]),
    # 11: the bay behind the start: down round a wall, under a guard's beat.
    level(4, [bay(0, -6.9, 2.6, 1.4)], [hwall(-3.6, -2.4, 2.4)], [patrol([(-4.3, -5.3), (4.3, -5.3)], 1.8)],
          start=(0, -1.4), queue="up"),
    # 12: a narrow yard, a gate sliding across the only way through.
    level(4, [bay(2.4, 3.9, 2.0, 1.4)], [hwall(0.0, -4.15, -2.2), hwall(0.0, 2.2, 4.15)],
          [gate([(-1.1, 0.0), (1.1, 0.0)], 1.6, 2.2, 0.5)], start=(-1.6, -5.2), yard=(-4.15, 4.15, -7.15, 5.15)),
    # 13: from the right edge to a bay on the left, past a trap and a guard.
    level(5, [bay(-4.1, 4.0, 1.6, 2.2)], [vwall(0.0, -8.15, 1.2), vwall(0.0, 3.4, 8.15)],
          [trap(0.0, 2.3, 0.9, 2.2, 2.6), patrol([(-2.4, -4.0), (-2.4, 7.6)], 1.4)], start=(3.0, -3.0), queue="right"),
    # 14: a T-shaped yard: up the stem, a guard and a boom in the bar.
    level(4, [bay(-3.8, 6.3, 1.6, 1.6), bay(3.8, 6.3, 1.6, 1.6)], [wall(-5.15, -8.15, -2.6, -3.0),
                                                                 wall(2.6, -8.15, 5.15, -3.0)],
          [patrol([(-4.3, -1.0), (4.3, -1.0)], 1.8), sweep((0.0, 3.0), 1.8, 3.6)], start=(0, -6.0)),
]

MORE_FAMILIES = [
    "down to a bay at the bottom", "boom before a side pocket", "choose a side bay past traps", "rows of traps",
    "round the corner of an L", "across the guards' lanes", "diagonal past a trap and a guard", "round a turning boom",
    "between two booms", "a corridor of traps", "back down past a guard", "wait for the sliding gate",
    "right to left past a trap", "up the T, then a side",
]


# The way of solving each level (what it teaches or tests), in the order above; the solver's report
# prints it beside the level's measured difficulty.
EASY_FAMILIES = [
    "straight line", "around a wall", "around a wall", "around a wall", "through a gap", "into a pocket",
    "zigzag", "slalom", "through a gap", "zigzag", "side bay", "wait for a crossing guard", "gap with a guard",
    "wait for a crossing guard", "corridor, then a guard", "round a circling guard", "two rhythms",
    "zigzag with a guard", "pocket between guards", "two rhythms",
]
HARD_FAMILIES = [
    "corridor, then a guard", "choose the corridor", "long detour past guards", "round a circling guard",
    "gates in turn", "maze", "round a circling guard", "zigzag with a guard", "corridor, then a guard",
    "crossfire", "one lane, many runners", "side bay", "maze", "many rhythms", "long detour past guards",
    "choose the corridor", "gauntlet", "gates in turn", "spiral", "maze",
]


# The order of play: each set's levels as (design, movers' pace, runners or None for the design's),
# chosen with tools/tune_levels.py so that the win rates that `getaway_solve --report` measures with
# its player model fall from about 95% at the first easy level to about 25% at the last hard one.
# The first five teach drawing alone (without movers the number of runners changes nothing: they
# all follow one path); from the sixth on something moves and each runner is timed.
EASY_ORDER = [
    ("E01", 1.0, 1), ("E02", 1.0, 1), ("E08", 1.0, 2), ("E05", 1.0, 2), ("E06", 1.0, 2),
    ("H09", 1.0, 3), ("E16", 0.9, 3), ("E12", 1.45, 3), ("E13", 0.8, 3), ("E18", 1.0, 3),
    ("N09", 1.15, 4), ("N08", 1.4, 4), ("E17", 1.2, 4), ("E14", 0.95, 4), ("E15", 1.0, 4),
    ("N06", 0.85, 5), ("N02", 1.0, 5), ("E19", 0.5, 5), ("N01", 0.5, 5), ("N11", 0.9, 5),
]
HARD_ORDER = [
    ("H20", 0.8, 5), ("H07", 0.8, 4), ("H18", 0.8, 4), ("N13", 0.65, 5), ("H16", 1.0, 6),
    ("H04", 1.2, 5), ("N12", 0.7, 4), ("N03", 0.85, 4), ("N04", 0.9, 4), ("H02", 1.0, 4),
    ("H06", 0.6, 4), ("E20", 0.5, 5), ("H12", 1.0, 5), ("H13", 0.95, 5), ("H01", 1.0, 4),
    ("N14", 0.85, 4), ("N07", 0.7, 4), ("N10", 0.65, 5), ("N05", 0.85, 4), ("H08", 1.0, 5),
]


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


def build_level(label, index, spec):
    check_guards_clear_of_bays("%s%02d" % (label, index + 1), spec)
    sx, sz = spec["start"]
    children = []
    children.append(obj("Yard", [0, 0, 0], [{"type": "GroundCollider"}], [
        obj("Ground", [0, 0, 0.5], [mesh("plane", YARD, texture="checker", textureScale=[6, 10])],
            scale=[1.2, 1, 1.8]),
        obj("Road", [0, 0.005, 8.7], [mesh("box", "#3b3f46", texture="stripes", textureScale=[8, 1])],
            scale=[12, 0.01, 1.4]),
    ]))
    # The yard is closed: a fence (an obstacle) along every edge, so a path dragged out of the yard
    # runs into one and the runner that follows it is caught.
    x0, x1, z0, z1 = spec["yard"]
    mx, mz, long_x, long_z = (x0 + x1) / 2, (z0 + z1) / 2, round(x1 - x0 + 0.6, 3), round(z1 - z0 + 0.6, 3)
    children.append(placed("templates/fence.json", "Fence Left", [x0 - 0.15, 0, mz], scale=[0.3, 1, long_z]))
    children.append(placed("templates/fence.json", "Fence Right", [x1 + 0.15, 0, mz], scale=[0.3, 1, long_z]))
    children.append(placed("templates/fence.json", "Fence Top", [mx, 0, z1 + 0.15], rotation=[0, 90, 0],
                           scale=[0.3, 1, long_x]))
    children.append(placed("templates/fence.json", "Fence Bottom", [mx, 0, z0 - 0.15], rotation=[0, 90, 0],
                           scale=[0.3, 1, long_x]))
    children.append(placed("templates/start.json", "Start", [sx, 0, sz]))

    runners = []
    for i, (x, z) in enumerate(queue_positions(spec["runners"], sx, sz, spec["queue"])):
        # A waiting runner that touches a fence is caught before it is sent.
        assert x0 + 0.6 <= x <= x1 - 0.6 and z0 + 0.6 <= z <= z1 - 0.6, \
            "%s%02d: runner %d waits at (%g, %g), too near the fence" % (label, index + 1, i + 1, x, z)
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
        p = dict(p, route=beat_points(p["route"], p["end"] == "loop"))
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
        else:
            look = [obj("Gate", [0, 0.5, 0], [mesh("box", "#e63b2e", texture="hazard",
                                                   textureScale=[max(1, round(w + d)), 1])], scale=[w, 1.0, d])]
        children.append(obj("Patrol %d" % (i + 1), list(route3[0]), [
            {"type": "BoxCollider", "size": [w, 1.4, d], "center": centre, "body": "kinematic"},
            {"type": "SplineMover", "speed": round(p["speed"] * spec["pace"], 3), "face": p["look"] == "boom",
             "end": p["end"], "path": route_name},
        ], look, tag="Obstacle"))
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
             "material": {"color": "#ffe14a55", "texture": "stripes", "unlit": True}}]))

    if spec["arrow"]:
        pts = [[x, 0, z] for (x, z) in spec["arrow"]]
        length = sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
        children.append(obj("Hint Line", [0, 0, 0], [
            {"type": "LineRenderer", "points": pts, "width": 0.45, "world": True,
             "material": {"color": "#ffffffaa", "texture": "arrow", "unlit": True}},
            {"type": "LineMaker", "newPosition": [round(length / 1.2, 2), 0]},
            {"type": "HideWhenPathReady"}]))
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

    return obj("Level %s%02d" % (label, index + 1), [0, 0, 0], children=children, idea=spec["family"])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for name, t in templates().items():
        write(os.path.join(DATA, "templates", name), t)
    designs = {}
    for label, specs, families in (("E", EASY, EASY_FAMILIES), ("H", HARD, HARD_FAMILIES), ("N", MORE, MORE_FAMILIES)):
        assert len(specs) == len(families), label
        for i, spec in enumerate(specs):
            designs["%s%02d" % (label, i + 1)] = dict(spec, family=families[i])
    for label, folder, order in (("E", "easy", EASY_ORDER), ("H", "hard", HARD_ORDER)):
        assert len(order) == 20, folder
        for i, (design, pace, runners) in enumerate(order):
            spec = dict(designs.pop(design), pace=pace)
            if runners:
                spec["runners"] = runners
            write(os.path.join(DATA, "levels", folder, "%02d.json" % (i + 1)), build_level(label, i, spec))


if __name__ == "__main__":
    main()
