#!/usr/bin/env python3
"""Builds the game's low-poly models and writes them as glTF 2.0 binaries (.glb).

    python3 tools/art/make_models.py [OUT_DIR]        (default: data/models)

Every model is made of simple solids (boxes, prisms, faceted cylinders and spheres) with flat
normals, grouped into named parts. A part is a glTF node with its own mesh, one primitive per
material, so a part can be turned on its own: the prisoners' and guards' "Walk" animation swings
the arm and leg nodes about their shoulders and hips. Materials are plain colours (metallic 0,
roughness 1); a material named "Paint" is the one the game recolours.

Units are metres, +Y up, +Z forward (the way a character faces and a car drives). The pieces
the yard is built from (wall, fence, crates, barrier) are the exception: the levels stretch them
to any length, so each is one piece of a run, made at its usual size in metres and then written
in a unit box (x and z from -0.5 to 0.5, y from 0 to 1); the game lays as many pieces along the
stretched axis as fit its length (ModelRenderer's "tile"), so posts and bricks keep their size.
The scenery beyond the fence (trees, bushes, rocks, lamps, groves) is in metres like the rest.
The output depends on nothing but this file, so running it again gives the same bytes.
"""
import json
import math
import os
import struct
import sys


# --- geometry --------------------------------------------------------------------------------

class Solid:
    """Triangles with flat normals, in a part's own space."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.indices = []

    def quad(self, a, b, c, d):
        """A face from four corners, counter-clockwise seen from outside."""
        self.polygon([a, b, c, d])

    def polygon(self, corners):
        n = normal_of(corners)
        base = len(self.positions)
        for p in corners:
            self.positions.append(tuple(p))
            self.normals.append(n)
        for i in range(1, len(corners) - 1):
            self.indices += [base, base + i, base + i + 1]

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.indices += [base + i for i in other.indices]
        return self


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(v):
    length = math.sqrt(v[0] ** 2 + v[1] ** 2 + v[2] ** 2) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def normal_of(corners):
    # Newell's method: robust for any planar polygon.
    n = [0.0, 0.0, 0.0]
    for i, p in enumerate(corners):
        q = corners[(i + 1) % len(corners)]
        n[0] += (p[1] - q[1]) * (p[2] + q[2])
        n[1] += (p[2] - q[2]) * (p[0] + q[0])
        n[2] += (p[0] - q[0]) * (p[1] + q[1])
    return normalize(n)


def box(center, size, taper=1.0):
    """An axis-aligned box; `taper` scales the top face about its centre (a trapezoid)."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    tx, tz = hx * taper, hz * taper
    b = [(cx - hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz + hz), (cx - hx, cy - hy, cz + hz)]
    t = [(cx - tx, cy + hy, cz - tz), (cx + tx, cy + hy, cz - tz), (cx + tx, cy + hy, cz + tz), (cx - tx, cy + hy, cz + tz)]
    s = Solid()
    s.quad(b[0], b[1], b[2], b[3])          # bottom, facing down
    s.quad(t[3], t[2], t[1], t[0])          # top, facing up
    s.quad(b[3], b[2], t[2], t[3])          # front (+z)
    s.quad(b[1], b[0], t[0], t[1])          # back (-z)
    s.quad(b[2], b[1], t[1], t[2])          # right (+x)
    s.quad(b[0], b[3], t[3], t[0])          # left (-x)
    return s


def prism_x(profile, x0, x1):
    """A solid swept along X from a closed (z, y) profile, counter-clockwise seen from +X."""
    s = Solid()
    right = [(x1, y, z) for z, y in profile]
    left = [(x0, y, z) for z, y in profile]
    s.polygon(right[::-1] if normal_of(right)[0] < 0 else right)
    s.polygon(left if normal_of(left)[0] < 0 else left[::-1])
    for i in range(len(profile)):
        j = (i + 1) % len(profile)
        face = [left[i], left[j], right[j], right[i]]
        centre = (sum(p[0] for p in face) / 4, sum(p[1] for p in face) / 4, sum(p[2] for p in face) / 4)
        mid = (0, sum(p[1] for p in profile) / len(profile), sum(p[0] for p in profile) / len(profile))
        n = normal_of(face)
        outward = sub((0, centre[1], centre[2]), (0, mid[1], mid[2]))
        if n[1] * outward[1] + n[2] * outward[2] < 0:
            face = face[::-1]
        s.polygon(face)
    return s


def cylinder(center, radius, height, sides=8, axis="y", radius_top=None):
    """A faceted cylinder (or a cone frustum when `radius_top` differs) along an axis."""
    radius_top = radius if radius_top is None else radius_top
    ring = []
    for i in range(sides):
        a = 2 * math.pi * (i + 0.5) / sides
        ring.append((math.cos(a), math.sin(a)))

    def place(u, v, h):
        # (u, v) across the axis, h along it.
        if axis == "y":
            return (center[0] + u, center[1] + h, center[2] + v)
        if axis == "x":
            return (center[0] + h, center[1] + v, center[2] + u)
        return (center[0] + u, center[1] + v, center[2] + h)

    lo = [place(c * radius, s * radius, -height / 2) for c, s in ring]
    hi = [place(c * radius_top, s * radius_top, height / 2) for c, s in ring]
    solid = Solid()
    cap_lo, cap_hi = list(lo), list(hi)
    # Orient every face outwards whatever the axis' handedness.
    axis_dir = sub(place(0, 0, 1), place(0, 0, 0))
    if dot(normal_of(cap_hi), axis_dir) < 0:
        cap_hi = cap_hi[::-1]
    if dot(normal_of(cap_lo), axis_dir) > 0:
        cap_lo = cap_lo[::-1]
    solid.polygon(cap_hi)
    if radius > 0:
        solid.polygon(cap_lo)
    for i in range(sides):
        j = (i + 1) % sides
        face = [lo[i], lo[j], hi[j], hi[i]]
        mid = place((ring[i][0] + ring[j][0]) * 0.5, (ring[i][1] + ring[j][1]) * 0.5, 0)
        if dot(normal_of(face), sub(mid, place(0, 0, 0))) < 0:
            face = face[::-1]
        solid.polygon(face)
    return solid


def sphere(center, radius, segments=8, rings=6, squash=1.0, top_only=False):
    """A faceted UV sphere (or its upper half); `squash` scales it along Y."""
    solid = Solid()

    def at(ring, seg):
        phi = math.pi * ring / rings
        theta = 2 * math.pi * seg / segments
        return (center[0] + radius * math.sin(phi) * math.cos(theta),
                center[1] + radius * squash * math.cos(phi),
                center[2] + radius * math.sin(phi) * math.sin(theta))

    last = rings // 2 if top_only else rings
    for r in range(last):
        for s in range(segments):
            a, b, c, d = at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)
            corners = [a, d, c, b] if r > 0 else [a, d, c]
            if r == rings - 1:
                corners = [a, d, b]
            if dot(normal_of(corners), sub(corners[0], center)) < 0:
                corners = corners[::-1]
            solid.polygon(corners)
    if top_only:
        cap = [at(last, s) for s in range(segments)]
        if normal_of(cap)[1] > 0:
            cap = cap[::-1]
        solid.polygon(cap)
    return solid


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


# --- models ------------------------------------------------------------------------------------

class Model:
    def __init__(self, name):
        self.name = name
        self.materials = {}   # name -> (rgba, emissive)
        self.parts = []       # dicts: name, parent, translation, pieces {material: Solid}
        self.animations = []  # dicts: name, channels [(part, path, times, values)]
        self.unit = None      # (x, y, z) size in metres written as the unit box, or None

    def material(self, name, rgba, emissive=0.0):
        self.materials[name] = (rgba, emissive)

    def part(self, name, translation=(0, 0, 0), parent=None):
        p = {"name": name, "parent": parent, "translation": translation, "pieces": {}}
        self.parts.append(p)
        return p

    @staticmethod
    def add(part, material, solid):
        part["pieces"].setdefault(material, Solid()).extend(solid)


def hexcolor(h, alpha=1.0):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)] + [alpha]


def swing(degrees):
    """A rotation about X (forward swing of a limb hanging down), as a glTF quaternion."""
    half = math.radians(degrees) / 2
    return [math.sin(half), 0.0, 0.0, math.cos(half)]


def walk_cycle(model, stride=32.0, arm=26.0, period=0.8):
    """Legs swing opposite to each other and each arm opposite to its leg; loops at `period`."""
    times = [period * i / 8 for i in range(9)]
    wave = [math.sin(2 * math.pi * i / 8) for i in range(9)]
    channels = []
    for part, amount in (("LegL", stride), ("LegR", -stride), ("ArmL", -arm), ("ArmR", arm)):
        channels.append((part, "rotation", times, [swing(amount * w) for w in wave]))
    # The body dips a little as each foot passes under it (twice a cycle).
    bob = [[0.0, 0.03 * abs(math.cos(2 * math.pi * i / 8)), 0.0] for i in range(9)]
    channels.append(("Body", "translation", times, bob))
    model.animations.append({"name": "Walk", "channels": channels})


def person(name, palette, hat):
    """A character 1.6 m tall: body, head, arms and legs hinged at shoulders and hips."""
    m = Model(name)
    for key, (color, emissive) in palette.items():
        m.material(key, hexcolor(color), emissive)
    body = m.part("Body")
    m.add(body, "Suit", box((0, 1.0, 0), (0.46, 0.52, 0.28), taper=0.92))
    m.add(body, "Trousers", box((0, 0.76, 0), (0.42, 0.08, 0.26)))
    m.add(body, "Band", box((0, 0.92, 0), (0.47, 0.06, 0.29)))
    m.add(body, "Band", box((0, 1.08, 0), (0.45, 0.06, 0.285)))
    m.add(body, "Skin", box((0, 1.29, 0), (0.12, 0.06, 0.12)))
    head = m.part("Head", (0, 1.45, 0), parent="Body")
    m.add(head, "Skin", sphere((0, 0, 0), 0.17, segments=10, rings=6, squash=1.05))
    m.add(head, "Eyes", box((-0.06, 0.02, 0.155), (0.035, 0.05, 0.03)))
    m.add(head, "Eyes", box((0.06, 0.02, 0.155), (0.035, 0.05, 0.03)))
    hat(m, head)
    for side, x in (("L", -1), ("R", 1)):
        arm = m.part("Arm" + side, (0.29 * x, 1.22, 0), parent="Body")
        m.add(arm, "Suit", box((0, -0.13, 0), (0.12, 0.28, 0.13)))
        m.add(arm, "Sleeve", box((0, -0.34, 0), (0.105, 0.16, 0.11)))
        m.add(arm, "Skin", box((0, -0.47, 0.005), (0.1, 0.1, 0.1)))
        leg = m.part("Leg" + side, (0.11 * x, 0.74, 0), parent="Body")
        m.add(leg, "Trousers", box((0, -0.33, 0), (0.16, 0.66, 0.17), taper=1.08))
        m.add(leg, "Shoes", box((0, -0.69, 0.04), (0.17, 0.09, 0.26)))
    walk_cycle(m)
    return m


def prisoner():
    palette = {
        "Suit": ("#ff7a1a", 0.0), "Sleeve": ("#ff7a1a", 0.0), "Band": ("#2a2d33", 0.0),
        "Trousers": ("#e0650f", 0.0), "Skin": ("#f2c49b", 0.0), "Eyes": ("#2a2018", 0.0),
        "Shoes": ("#3a3028", 0.0), "Cap": ("#ff9a4a", 0.0),
    }

    def beanie(m, head):
        m.add(head, "Cap", sphere((0, 0.03, 0), 0.18, segments=10, rings=6, squash=0.8, top_only=True))
        m.add(head, "Band", cylinder((0, 0.03, 0), 0.182, 0.05, sides=10))

    return person("Prisoner", palette, beanie)


def guard():
    palette = {
        "Suit": ("#233a6e", 0.0), "Sleeve": ("#233a6e", 0.0), "Band": ("#1a2440", 0.0),
        "Trousers": ("#1a2440", 0.0), "Skin": ("#e8b58e", 0.0), "Eyes": ("#1a1410", 0.0),
        "Shoes": ("#111318", 0.0), "Hat": ("#101a33", 0.0), "Badge": ("#f4c20d", 0.3),
        "Torch": ("#30343a", 0.0), "Lens": ("#fff3a0", 1.0),
    }

    def peaked_cap(m, head):
        m.add(head, "Hat", cylinder((0, 0.11, 0), 0.185, 0.1, sides=10, radius_top=0.2))
        m.add(head, "Hat", box((0, 0.07, 0.16), (0.26, 0.025, 0.14)))
        m.add(head, "Badge", box((0, 0.12, 0.19), (0.05, 0.05, 0.02)))

    m = person("Guard", palette, peaked_cap)
    body = next(p for p in m.parts if p["name"] == "Body")
    m.add(body, "Badge", box((0.12, 1.12, 0.145), (0.06, 0.06, 0.02)))
    arm = next(p for p in m.parts if p["name"] == "ArmR")
    m.add(arm, "Torch", cylinder((0, -0.5, 0.12), 0.04, 0.22, sides=6, axis="z"))
    m.add(arm, "Lens", cylinder((0, -0.5, 0.235), 0.05, 0.015, sides=6, axis="z"))
    return m


def car():
    """A compact car 1.5 m wide and 2.6 m long, facing +Z."""
    m = Model("Car")
    m.material("Paint", hexcolor("#d62828"))
    m.material("Glass", hexcolor("#2b3340"))
    m.material("Trim", hexcolor("#1b1e24"))
    m.material("Tyre", hexcolor("#151515"))
    m.material("Hub", hexcolor("#c9ced6"))
    m.material("Headlight", hexcolor("#fff6c8"), 0.8)
    m.material("Taillight", hexcolor("#ff3b30"), 0.5)
    body = m.part("Body")
    # The body's side profile (z, y): a low nose, a raised boot.
    lower = [(-1.3, 0.25), (1.3, 0.25), (1.32, 0.5), (1.22, 0.66), (-1.22, 0.68), (-1.32, 0.5)]
    m.add(body, "Paint", prism_x(lower, -0.75, 0.75))
    cabin = [(-0.85, 0.66), (0.55, 0.66), (0.2, 1.08), (-0.7, 1.08)]
    m.add(body, "Glass", prism_x(cabin, -0.66, 0.66))
    m.add(body, "Paint", box((0, 1.1, -0.25), (1.24, 0.05, 0.9)))
    m.add(body, "Trim", box((0, 0.3, 1.31), (1.44, 0.14, 0.06)))
    m.add(body, "Trim", box((0, 0.3, -1.31), (1.44, 0.14, 0.06)))
    for x in (-0.52, 0.52):
        m.add(body, "Headlight", box((x, 0.55, 1.3), (0.26, 0.1, 0.05)))
        m.add(body, "Taillight", box((x, 0.57, -1.31), (0.24, 0.09, 0.04)))
    for side, x in (("L", -0.72), ("R", 0.72)):
        for end, z in (("F", 0.8), ("B", -0.8)):
            wheel = m.part("Wheel" + end + side, (x, 0.25, z), parent="Body")
            m.add(wheel, "Tyre", cylinder((0, 0, 0), 0.25, 0.2, sides=10, axis="x"))
            m.add(wheel, "Hub", cylinder((0.1 if x > 0 else -0.1, 0, 0), 0.12, 0.02, sides=8, axis="x"))
    return m


def tower():
    """A guard tower 4.1 m tall on four legs, its cabin and roof above; the lamp is separate."""
    m = Model("Tower")
    m.material("Steel", hexcolor("#5b616b"))
    m.material("Cabin", hexcolor("#3f4650"))
    m.material("Window", hexcolor("#9fd6ff"), 0.25)
    m.material("Roof", hexcolor("#2b3038"))
    m.material("Stripe", hexcolor("#f4c20d"))
    t = m.part("Tower")
    for x in (-0.45, 0.45):
        for z in (-0.45, 0.45):
            m.add(t, "Steel", box((x, 1.35, z), (0.14, 2.7, 0.14), taper=0.8))
    for y in (0.9, 1.9):
        m.add(t, "Steel", box((0, y, -0.45), (0.9, 0.08, 0.08)))
        m.add(t, "Steel", box((0, y, 0.45), (0.9, 0.08, 0.08)))
        m.add(t, "Steel", box((-0.45, y, 0), (0.08, 0.08, 0.9)))
        m.add(t, "Steel", box((0.45, y, 0), (0.08, 0.08, 0.9)))
    m.add(t, "Steel", box((0, 2.75, 0), (1.6, 0.12, 1.6)))
    m.add(t, "Stripe", box((0, 2.86, 0), (1.62, 0.06, 1.62)))
    m.add(t, "Cabin", box((0, 3.02, 0), (1.3, 0.3, 1.3)))
    for x, z, w, d in ((0, 0.66, 1.3, 0.04), (0, -0.66, 1.3, 0.04), (0.66, 0, 0.04, 1.3), (-0.66, 0, 0.04, 1.3)):
        m.add(t, "Window", box((x, 3.33, z), (w * 0.8 if w > 0.1 else w, 0.32, d * 0.8 if d > 0.1 else d)))
    for x in (-0.62, 0.62):
        for z in (-0.62, 0.62):
            m.add(t, "Cabin", box((x, 3.33, z), (0.08, 0.32, 0.08)))
    m.add(t, "Cabin", box((0, 3.52, 0), (1.3, 0.08, 1.3)))
    m.add(t, "Roof", cylinder((0, 3.8, 0), 1.05, 0.5, sides=4, radius_top=0.05))
    return m


# --- pieces of the yard (stretched by the levels; see the module's note) ----------------------

def piece(name, size):
    m = Model(name)
    m.unit = size
    return m


def wall():
    """One metre of a concrete yard wall, 0.9 m tall and 0.5 m thick, with a cap and a plinth."""
    m = piece("Wall", (1.0, 0.9, 0.5))
    m.material("Concrete", hexcolor("#a3a7ae"))
    m.material("Cap", hexcolor("#c4c7cc"))
    m.material("Plinth", hexcolor("#767b84"))
    w = m.part("Wall")
    m.add(w, "Plinth", box((0, 0.06, 0), (1.0, 0.12, 0.5)))
    # Two courses of blocks with a recessed joint between them and at the piece's end.
    m.add(w, "Concrete", box((0, 0.34, 0), (0.97, 0.42, 0.44)))
    m.add(w, "Concrete", box((0, 0.34, 0), (1.0, 0.36, 0.46)))
    m.add(w, "Concrete", box((0, 0.68, 0), (0.97, 0.22, 0.44)))
    m.add(w, "Concrete", box((0, 0.68, 0), (1.0, 0.18, 0.46)))
    m.add(w, "Cap", box((0, 0.84, 0), (1.0, 0.12, 0.5), taper=0.9))
    return m


def fence():
    """Two metres of chain-link fence, 1 m tall and 0.3 m deep: a post, rails, wire and barbs."""
    m = piece("Fence", (2.0, 1.0, 0.3))
    m.material("Post", hexcolor("#4d5866"))
    m.material("Rail", hexcolor("#66717f"))
    m.material("Wire", hexcolor("#8c98a6", 0.55))
    m.material("Barb", hexcolor("#2f353d"))
    f = m.part("Fence")
    m.add(f, "Post", cylinder((0, 0.55, 0), 0.05, 1.1, sides=6))
    m.add(f, "Post", box((0, 1.08, 0.06), (0.06, 0.05, 0.2)))
    m.add(f, "Rail", box((0, 0.97, 0), (2.0, 0.04, 0.05)))
    m.add(f, "Rail", box((0, 0.06, 0), (2.0, 0.04, 0.05)))
    m.add(f, "Wire", box((0, 0.52, 0), (2.0, 0.86, 0.02)))
    # The barbed wire along the top: a zigzag of short bars.
    for i in range(4):
        x = -1.0 + 0.5 * (i + 0.5)
        m.add(f, "Barb", box((x, 1.06, 0.1 if i % 2 else 0.02), (0.45, 0.02, 0.02)))
    return m


def crates():
    """A stack of wooden crates on a pallet, 1 m a piece; "Paint" is the boards' colour."""
    m = piece("Crates", (1.0, 0.8, 1.0))
    m.material("Paint", hexcolor("#b5793a"))
    m.material("Frame", hexcolor("#6b4422"))
    m.material("Pallet", hexcolor("#8a6a44"))
    c = m.part("Crates")
    m.add(c, "Pallet", box((0, 0.04, 0), (0.96, 0.08, 0.96)))
    m.add(c, "Paint", box((0, 0.44, 0), (0.86, 0.72, 0.86)))
    # Edge battens and a cross brace on each face.
    for x in (-0.42, 0.42):
        for z in (-0.42, 0.42):
            m.add(c, "Frame", box((x, 0.44, z), (0.07, 0.74, 0.07)))
    for y in (0.1, 0.78):
        for z in (-0.42, 0.42):
            m.add(c, "Frame", box((0, y, z), (0.9, 0.07, 0.05)))
        for x in (-0.42, 0.42):
            m.add(c, "Frame", box((x, y, 0), (0.05, 0.07, 0.9)))
    m.add(c, "Frame", box((0, 0.44, 0.435), (0.06, 0.66, 0.02)))
    m.add(c, "Frame", box((0, 0.44, -0.435), (0.06, 0.66, 0.02)))
    m.add(c, "Frame", box((0.435, 0.44, 0), (0.02, 0.66, 0.06)))
    m.add(c, "Frame", box((-0.435, 0.44, 0), (0.02, 0.66, 0.06)))
    return m


def barrier():
    """1.25 m of a striped road barrier on two feet, 0.6 m tall and 0.4 m deep."""
    m = piece("Barrier", (1.25, 0.6, 0.4))
    m.material("Red", hexcolor("#e63b2e"))
    m.material("White", hexcolor("#f2f2ee"))
    m.material("Foot", hexcolor("#2f3338"))
    m.material("Lamp", hexcolor("#ffb020"), 0.9)
    b = m.part("Barrier")
    for x in (-0.45, 0.45):
        m.add(b, "Foot", box((x, 0.04, 0), (0.12, 0.08, 0.4)))
        m.add(b, "Foot", box((x, 0.25, 0), (0.07, 0.42, 0.07)))
    # The board: red and white bands, slanted as road barriers are.
    bands = 5
    for i in range(bands):
        x0 = -0.625 + 1.25 * i / bands
        m.add(b, "Red" if i % 2 == 0 else "White", box((x0 + 1.25 / bands / 2, 0.4, 0), (1.25 / bands, 0.26, 0.12)))
    m.add(b, "Foot", box((0, 0.55, 0), (1.25, 0.04, 0.1)))
    m.add(b, "Lamp", box((0.45, 0.6, 0), (0.09, 0.08, 0.09)))
    return m


# --- scenery beyond the fence ------------------------------------------------------------------

FOLIAGE = {"Leaves": "#4f8a3c", "LeavesDark": "#3d7030", "Trunk": "#6b4a2f"}


def foliage_materials(m):
    for name, color in FOLIAGE.items():
        m.material(name, hexcolor(color))


def add_pine(m, part, at, height):
    x, z = at
    m.add(part, "Trunk", cylinder((x, height * 0.12, z), 0.12 * height / 4, height * 0.24, sides=6))
    for i, (y, r) in enumerate(((0.34, 0.36), (0.58, 0.28), (0.8, 0.18))):
        m.add(part, "Leaves" if i % 2 == 0 else "LeavesDark",
              cylinder((x, height * y, z), height * r, height * 0.3, sides=6, radius_top=0.02))


def add_round_tree(m, part, at, height):
    x, z = at
    m.add(part, "Trunk", cylinder((x, height * 0.22, z), 0.09 * height / 3, height * 0.44, sides=6))
    m.add(part, "Leaves", sphere((x, height * 0.62, z), height * 0.3, segments=6, rings=4))
    m.add(part, "LeavesDark", sphere((x + height * 0.12, height * 0.5, z + height * 0.08), height * 0.2, segments=5, rings=3))


def pine():
    """A pine about 4.3 m tall: a trunk and three cones."""
    m = Model("Pine")
    foliage_materials(m)
    add_pine(m, m.part("Pine"), (0, 0), 4.5)
    return m


def tree():
    """A round tree about 3.1 m tall."""
    m = Model("Tree")
    foliage_materials(m)
    add_round_tree(m, m.part("Tree"), (0, 0), 3.4)
    return m


def bush():
    """A low bush 1.6 m across."""
    m = Model("Bush")
    foliage_materials(m)
    b = m.part("Bush")
    m.add(b, "Leaves", sphere((0, 0.35, 0), 0.55, segments=7, rings=4, squash=0.75))
    m.add(b, "LeavesDark", sphere((0.45, 0.28, 0.15), 0.38, segments=6, rings=4, squash=0.8))
    m.add(b, "Leaves", sphere((-0.4, 0.25, -0.2), 0.32, segments=6, rings=4, squash=0.8))
    return m


def rocks():
    """A few grey boulders 1.5 m across."""
    m = Model("Rocks")
    m.material("Rock", hexcolor("#8e9196"))
    m.material("RockDark", hexcolor("#6f7378"))
    r = m.part("Rocks")
    m.add(r, "Rock", sphere((0, 0.22, 0), 0.5, segments=5, rings=3, squash=0.7))
    m.add(r, "RockDark", sphere((0.55, 0.14, 0.25), 0.3, segments=5, rings=3, squash=0.7))
    m.add(r, "Rock", sphere((-0.35, 0.1, 0.45), 0.22, segments=4, rings=3, squash=0.8))
    return m


def lamp():
    """A yard floodlight on a 4 m pole."""
    m = Model("Lamp")
    m.material("Pole", hexcolor("#3b4048"))
    m.material("Light", hexcolor("#fff3b8"), 1.0)
    p = m.part("Lamp")
    m.add(p, "Pole", box((0, 0.1, 0), (0.35, 0.2, 0.35)))
    m.add(p, "Pole", cylinder((0, 2.0, 0), 0.07, 4.0, sides=6, radius_top=0.05))
    m.add(p, "Pole", box((0, 4.0, 0.25), (0.08, 0.08, 0.6)))
    m.add(p, "Pole", box((0, 3.98, 0.55), (0.36, 0.14, 0.26)))
    m.add(p, "Light", box((0, 3.9, 0.55), (0.3, 0.03, 0.2)))
    return m


def grove():
    """A clump of trees and bushes about 9 m across, as one model, for the land far off."""
    m = Model("Grove")
    foliage_materials(m)
    g = m.part("Grove")
    for x, z, h in ((-2.6, 0.4, 4.8), (1.9, -1.8, 4.2), (0.6, 2.6, 5.2)):
        add_pine(m, g, (x, z), h)
    for x, z, h in ((-0.4, -0.6, 3.6), (3.0, 1.4, 3.0)):
        add_round_tree(m, g, (x, z), h)
    m.add(g, "Leaves", sphere((2.8, 0.42, -3.4), 0.6, segments=6, rings=4, squash=0.7))
    m.add(g, "LeavesDark", sphere((-1.6, 0.49, 3.4), 0.7, segments=6, rings=4, squash=0.7))
    return m


MODELS = {
    "prisoner": prisoner, "guard": guard, "car": car, "tower": tower,
    "wall": wall, "fence": fence, "crates": crates, "barrier": barrier,
    "pine": pine, "tree": tree, "bush": bush, "rocks": rocks, "lamp": lamp, "grove": grove,
}


# --- glTF ---------------------------------------------------------------------------------------

def to_glb(model):
    """The model as a glTF 2.0 binary: one buffer, one node and mesh a part."""
    blob = bytearray()
    views, accessors = [], []

    def add_view(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        blob.extend(data)
        views.append(view)
        return len(views) - 1

    def add_floats(rows, kind, target=None, bounds=False):
        width = len(rows[0])
        data = b"".join(struct.pack("<%df" % width, *r) for r in rows)
        acc = {"bufferView": add_view(data, target), "componentType": 5126, "count": len(rows), "type": kind}
        if bounds:
            acc["min"] = [min(r[i] for r in rows) for i in range(width)]
            acc["max"] = [max(r[i] for r in rows) for i in range(width)]
        accessors.append(acc)
        return len(accessors) - 1

    material_names = list(model.materials)
    materials = []
    for name in material_names:
        rgba, emissive = model.materials[name]
        mat = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [round(c, 4) for c in rgba],
                                                        "metallicFactor": 0.0, "roughnessFactor": 1.0}}
        if emissive > 0:
            mat["emissiveFactor"] = [round(c * emissive, 4) for c in rgba[:3]]
        materials.append(mat)

    def placed(v):
        if not model.unit:
            return v
        return (v[0] / model.unit[0], v[1] / model.unit[1], v[2] / model.unit[2])

    nodes, meshes = [], []
    index_of = {p["name"]: i for i, p in enumerate(model.parts)}
    for p in model.parts:
        node = {"name": p["name"]}
        if any(p["translation"]):
            node["translation"] = list(p["translation"])
        if p["pieces"]:
            prims = []
            for mat, solid in p["pieces"].items():
                pos = add_floats([tuple(round(c, 5) for c in placed(v)) for v in solid.positions], "VEC3", 34962, bounds=True)
                # A flat normal in the unit box is the metre one scaled by the box's size, renormalised.
                normals = [normalize(tuple(n * u for n, u in zip(v, model.unit))) if model.unit else v for v in solid.normals]
                nrm = add_floats([tuple(round(c, 5) for c in v) for v in normals], "VEC3", 34962)
                uv = add_floats([(0.0, 0.0)] * len(solid.positions), "VEC2", 34962)
                idx = struct.pack("<%dH" % len(solid.indices), *solid.indices)
                accessors.append({"bufferView": add_view(idx, 34963), "componentType": 5123,
                                  "count": len(solid.indices), "type": "SCALAR"})
                prims.append({"attributes": {"POSITION": pos, "NORMAL": nrm, "TEXCOORD_0": uv},
                              "indices": len(accessors) - 1, "material": material_names.index(mat)})
            meshes.append({"name": p["name"], "primitives": prims})
            node["mesh"] = len(meshes) - 1
        nodes.append(node)
    for i, p in enumerate(model.parts):
        if p["parent"]:
            nodes[index_of[p["parent"]]].setdefault("children", []).append(i)
    roots = [i for i, p in enumerate(model.parts) if not p["parent"]]

    animations = []
    for anim in model.animations:
        samplers, channels = [], []
        for part, path, times, values in anim["channels"]:
            t = add_floats([(x,) for x in times], "SCALAR", bounds=True)
            v = add_floats([tuple(round(c, 6) for c in x) for x in values], "VEC4" if path == "rotation" else "VEC3")
            samplers.append({"input": t, "output": v, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": index_of[part], "path": path}})
        animations.append({"name": anim["name"], "samplers": samplers, "channels": channels})

    while len(blob) % 4:
        blob.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "tools/art/make_models.py"},
        "scene": 0,
        "scenes": [{"name": model.name, "nodes": roots}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    if animations:
        doc["animations"] = animations
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    total = 12 + 8 + len(text) + 8 + len(blob)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text +
            struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "models")
    os.makedirs(out, exist_ok=True)
    for name, build in MODELS.items():
        data = to_glb(build())
        path = os.path.join(out, name + ".glb")
        with open(path, "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (os.path.normpath(path), len(data)))


if __name__ == "__main__":
    main()
