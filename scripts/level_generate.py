#!/usr/bin/env python3
"""Writes the level layouts, content/levels/env1.json and env2.json.

The places are described here with a few building helpers (walls with doors and windows, stairs,
ramps, container stacks, catwalks), and the soldiers of every slot are drawn, with a fixed seed,
from each level's guard posts and patrol routes by the slot's difficulty. Run it from anywhere:
    python3 scripts/level_generate.py
The game's loader checks what this writes (placements, references, kill targets).
"""
import json
import math
import os
import random
import sys

from level_arena_spawns import team_spawns

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "levels")


def read_slots():
    """The campaign's slot table, content/campaign_slots.json, which the game is built from too."""
    with open(os.path.join(ROOT, "content", "campaign_slots.json"), encoding="utf-8") as f:
        rows = json.load(f)["slots"]
    assert [row["slot"] for row in rows] == list(range(len(rows))), "slots out of order"
    return [row["kills"] for row in rows], [row["environment"] for row in rows]


KILLS, ENV = read_slots()

DOOR_W, DOOR_H = 1.2, 2.2
LOW, HIGH = 1.0, 1.6  # cover heights


def r3(v):
    return round(float(v), 3)


class Level:
    def __init__(self, name, title):
        self.name = name
        self.title = title
        self.materials = {}
        self.geometry = []
        self.props = []
        self.look = {}
        self.boundary = {}
        self.starts = []    # (name, position, yaw)
        self.posts = []     # (area, position, facing yaw)
        self.routes = []    # (area, [points])
        self.mission_props = []  # doors, gates, terminals, pickups

    # --- materials and pieces ---
    def material(self, name, color, roughness=0.8, metallic=0.0, pattern=None, emission=None):
        m = {"color": [r3(c) for c in color], "roughness": r3(roughness), "metallic": r3(metallic)}
        if pattern:
            m["pattern"] = pattern
        if emission:
            m["emission"] = [r3(c) for c in emission]
        self.materials[name] = m

    def piece(self, name, shape, center, size, surface, material, walkable, yaw=0.0):
        assert material in self.materials, material
        p = {"name": name, "shape": shape, "center": [r3(c) for c in center], "size": [r3(s) for s in size]}
        if yaw:
            p["yaw"] = r3(yaw)
        p.update({"surface": surface, "material": material, "walkable": walkable})
        self.geometry.append(p)
        return p

    def block(self, name, x0, z0, x1, z1, y0, y1, surface, material, walkable=False):
        """An axis-aligned box given by its extents."""
        x0, x1 = min(x0, x1), max(x0, x1)
        z0, z1 = min(z0, z1), max(z0, z1)
        return self.piece(name, "box", ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), (x1 - x0, y1 - y0, z1 - z0),
                          surface, material, walkable)

    def floor(self, name, x0, z0, x1, z1, top, surface, material, thickness=1.0):
        return self.block(name, x0, z0, x1, z1, top - thickness, top, surface, material, True)

    def oriented(self, name, x, z, y0, w, h, d, yaw, surface, material, walkable=False):
        return self.piece(name, "box", (x, y0 + h / 2, z), (w, h, d), surface, material, walkable, yaw)

    def stairs(self, name, x, z, y0, rise, width, direction, surface, material):
        """A flight whose bottom edge is centred on (x, z) at height y0, climbing toward `direction`
        (N, S, E, W) at 0.2 rise per 0.3 run. Answers the point at the top edge."""
        steps = max(1, round(rise / 0.2))
        run = steps * 0.3
        yaw = {"N": 0, "E": 90, "S": 180, "W": 270}[direction]
        dx, dz = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}[direction]
        cx, cz = x + dx * run / 2, z + dz * run / 2
        self.piece(name, "stairs", (cx, y0 + rise / 2, cz), (width, rise, run), surface, material, True, yaw)
        return (x + dx * run, z + dz * run)

    def ramp(self, name, x, z, y0, rise, width, run, direction, surface, material):
        """A ramp whose low edge is centred on (x, z) at y0, rising toward `direction`."""
        yaw = {"N": 0, "E": 90, "S": 180, "W": 270}[direction]
        dx, dz = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}[direction]
        self.piece(name, "ramp", (x + dx * run / 2, y0 + rise / 2, z + dz * run / 2), (width, rise, run), surface,
                   material, True, yaw)

    def wall(self, name, axis, a0, a1, f0, f1, y0, y1, surface, material, openings=()):
        """A wall along `axis` ('x' or 'z') from a0 to a1, f0..f1 thick across, with openings given
        as (centre along the axis, width, sill, head) measured from y0."""
        cursor = a0
        parts = []
        for i, (c, w, sill, head) in enumerate(sorted(openings)):
            lo, hi = c - w / 2, c + w / 2
            assert lo >= cursor - 1e-6 and hi <= a1 + 1e-6, (name, c, w)
            if lo - cursor > 1e-3:
                parts.append((f"{name} {len(parts)}", cursor, lo, y0, y1))
            if sill > 1e-3:
                parts.append((f"{name} sill {i}", lo, hi, y0, y0 + sill))
            if y0 + head < y1 - 1e-3:
                parts.append((f"{name} lintel {i}", lo, hi, y0 + head, y1))
            cursor = hi
        if a1 - cursor > 1e-3:
            parts.append((f"{name} {len(parts)}", cursor, a1, y0, y1))
        for pname, lo, hi, b, t in parts:
            if axis == "x":
                self.block(pname, lo, f0, hi, f1, b, t, surface, material)
            else:
                self.block(pname, f0, lo, f1, hi, b, t, surface, material)

    def building(self, name, x0, z0, x1, z1, height, surface, wall_mat, openings, roof_mat=None, roof_walkable=True,
                 parapet=0.0, floor_mat=None, base=0.0, t=0.3, roof_surface=None, stair=None, stair_mat=None):
        """A rectangular building. `openings` maps a side (S, N, W, E) to a list of
        (offset along the side from its west/south end, width, sill, head). `stair` = (side, end)
        puts an outside stair along that side up to a landing at its "+" (north/east) or "-" end,
        with a gap in the parapet there."""
        top = base + height
        sides = {
            "S": ("x", x0, x1, z0, z0 + t),
            "N": ("x", x0, x1, z1 - t, z1),
            "W": ("z", z0 + t, z1 - t, x0, x0 + t),
            "E": ("z", z0 + t, z1 - t, x1 - t, x1),
        }
        for side, (axis, a0, a1, f0, f1) in sides.items():
            start = x0 if axis == "x" else z0
            ops = [(start + off, w, s, h) for off, w, s, h in openings.get(side, [])]
            self.wall(f"{name} wall {side}", axis, a0, a1, f0, f1, base, top, surface, wall_mat, ops)
        if floor_mat:
            self.floor(f"{name} floor", x0 + t, z0 + t, x1 - t, z1 - t, base + 0.05, surface, floor_mat, 0.05)
        if roof_mat:
            roof_top = top + 0.25
            self.block(f"{name} roof", x0, z0, x1, z1, roof_top - 0.25, roof_top, roof_surface or surface, roof_mat,
                       roof_walkable)
            gaps = {}
            if stair:
                gaps = self.roof_stair(name, x0, z0, x1, z1, base, roof_top, stair, surface, stair_mat or wall_mat)
            if parapet:
                pt = 0.25
                sides = {"S": ("x", x0, x1, z0, z0 + pt), "N": ("x", x0, x1, z1 - pt, z1),
                         "W": ("z", z0 + pt, z1 - pt, x0, x0 + pt), "E": ("z", z0 + pt, z1 - pt, x1 - pt, x1)}
                for side, (axis, a0, a1, f0, f1) in sides.items():
                    ops = [(c, w, 0.0, parapet) for c, w in gaps.get(side, [])]
                    self.wall(f"{name} parapet {side}", axis, a0, a1, f0, f1, roof_top, roof_top + parapet, surface,
                              wall_mat, ops)
            return roof_top
        return top

    def roof_stair(self, name, x0, z0, x1, z1, base, roof_top, stair, surface, material, width=2.0):
        """An outside stair along one side of a building up to a landing level with its roof.
        Answers the parapet gap it needs: {side: [(centre along the side, width)]}."""
        side, end = stair
        rise = roof_top - base
        run = max(1, round(rise / 0.2)) * 0.3
        pt = 0.25
        if side in ("E", "W"):
            xa, xb = (x1, x1 + width) if side == "E" else (x0 - width, x0)
            za, zb = (z1 - width, z1) if end == "+" else (z0, z0 + width)
            self.block(f"{name} landing", xa, za, xb, zb, base, roof_top, surface, material, True)
            if end == "+":
                self.stairs(f"{name} stairs", (xa + xb) / 2, za - run, base, rise, width, "N", surface, material)
                gap = ((za + z1 - pt) / 2, z1 - pt - za)
            else:
                self.stairs(f"{name} stairs", (xa + xb) / 2, zb + run, base, rise, width, "S", surface, material)
                gap = ((z0 + pt + zb) / 2, zb - z0 - pt)
        else:
            za, zb = (z1, z1 + width) if side == "N" else (z0 - width, z0)
            xa, xb = (x1 - width, x1) if end == "+" else (x0, x0 + width)
            self.block(f"{name} landing", xa, za, xb, zb, base, roof_top, surface, material, True)
            if end == "+":
                self.stairs(f"{name} stairs", xa - run, (za + zb) / 2, base, rise, width, "E", surface, material)
                gap = ((xa + x1) / 2, x1 - xa)
            else:
                self.stairs(f"{name} stairs", xb + run, (za + zb) / 2, base, rise, width, "W", surface, material)
                gap = ((x0 + xb) / 2, xb - x0)
        return {side: [gap]}

    # --- props ---
    def prop(self, type_, name, position, yaw=0.0, size=None, material=None, **light):
        p = {"name": name, "type": type_, "position": [r3(c) for c in position]}
        if yaw:
            p["yaw"] = r3(yaw)
        if size:
            p["size"] = [r3(s) for s in size]
        if material:
            assert material in self.materials, material
            p["material"] = material
        for key in ("color", "range", "intensity"):
            if key in light:
                p[key] = [r3(c) for c in light[key]] if key == "color" else r3(light[key])
        self.props.append(p)

    def crate(self, name, x, z, y=0.0, h=LOW, w=1.2, yaw=0.0, material="crate"):
        self.prop("crate", name, (x, y, z), yaw, (w, h, w), material)

    def barrel(self, name, x, z, y=0.0, material="barrel"):
        self.prop("barrel", name, (x, y, z), 0.0, None, material)

    # --- mission props: where the objectives send the player ---
    def mission_prop(self, type_, name, x, y, z, yaw=0.0, **extra):
        p = {"name": name, "type": type_, "position": [r3(x), r3(y), r3(z)]}
        if yaw:
            p["yaw"] = r3(yaw)
        for key in ("width", "locked", "door"):
            if key in extra:
                p[key] = r3(extra[key]) if key == "width" else extra[key]
        self.mission_props.append(p)

    # --- people ---
    def start(self, name, x, y, z, yaw):
        self.starts.append((name, (x, y, z), yaw))

    def post(self, area, x, y, z, yaw):
        self.posts.append((area, (x, y, z), yaw))

    def route(self, area, *points):
        self.routes.append((area, [tuple(p) for p in points]))


# ---------------------------------------------------------------------------------------------
# env1: a harbour depot at dusk
# ---------------------------------------------------------------------------------------------

CONTAINER_L, CONTAINER_W, CONTAINER_H = 12.2, 2.44, 2.6
CONTAINER_COLOURS = ["container_rust", "container_teal", "container_navy", "container_olive", "container_grey"]


def container(L, name, x, z, level, ns, mat, walkable=False, yaw=0.0):
    """A 12.2 x 2.6 x 2.44 shipping container centred on (x, z); `ns` lays it north-south;
    `level` 0 stands on the ground, 1 on top of another."""
    w, d = (CONTAINER_W, CONTAINER_L) if ns else (CONTAINER_L, CONTAINER_W)
    L.piece(name, "box", (x, level * CONTAINER_H + CONTAINER_H / 2, z), (w, CONTAINER_H, d), "Metal", mat, walkable,
            yaw)


def build_env1():
    L = Level("env1", "Harbour depot")
    L.look = {
        "sky_zenith": [0.09, 0.14, 0.30], "sky_horizon": [0.62, 0.46, 0.44],
        "fog_color": [0.30, 0.32, 0.42], "fog_start": 45, "fog_end": 230,
        "sun_color": [1.0, 0.62, 0.40], "sun_intensity": 0.55, "sun_yaw": 50, "sun_pitch": 7,
        "ambient_color": [0.30, 0.36, 0.52], "ambient_intensity": 0.6,
    }
    L.boundary = {"min": [-72, -44], "max": [72, 52], "height": 16}
    m = L.material
    m("wet_concrete", (0.36, 0.38, 0.41), 0.35, 0.0, "slabs")
    m("quay_concrete", (0.48, 0.48, 0.47), 0.5, 0.0, "slabs")
    m("asphalt", (0.20, 0.21, 0.23), 0.45, 0.0)
    m("harbour_water", (0.07, 0.13, 0.18), 0.05, 0.0, "ripples")
    m("puddle", (0.16, 0.19, 0.24), 0.02, 0.0)
    m("warehouse_wall", (0.55, 0.57, 0.58), 0.6, 0.3, "corrugated")
    m("warehouse_trim", (0.30, 0.33, 0.36), 0.6, 0.4)
    m("warehouse_roof", (0.33, 0.35, 0.37), 0.7, 0.3, "corrugated")
    m("shop_floor", (0.42, 0.42, 0.40), 0.7, 0.0, "slabs")
    m("grating", (0.38, 0.40, 0.40), 0.5, 0.8, "grating")
    m("railing", (0.70, 0.62, 0.25), 0.5, 0.7)
    m("hazard", (0.78, 0.66, 0.18), 0.6, 0.2, "hazard")
    for name, colour in zip(CONTAINER_COLOURS, [(0.50, 0.27, 0.21), (0.20, 0.40, 0.42), (0.18, 0.23, 0.38),
                                                (0.38, 0.40, 0.25), (0.55, 0.56, 0.55)]):
        m(name, colour, 0.7, 0.5, "corrugated")
    m("crate", (0.55, 0.42, 0.26), 0.9, 0.0, "planks")
    m("pallet_rack", (0.25, 0.32, 0.45), 0.6, 0.7)
    m("barrel", (0.26, 0.34, 0.42), 0.5, 0.6)
    m("crane", (0.72, 0.56, 0.18), 0.6, 0.6)
    m("lamp", (0.20, 0.20, 0.22), 0.5, 0.8, None, (1.0, 0.70, 0.35))
    m("barrier", (0.62, 0.62, 0.60), 0.8, 0.0)
    m("fence", (0.42, 0.45, 0.47), 0.6, 0.7, "grating")
    m("tank", (0.70, 0.71, 0.70), 0.5, 0.6)
    m("truck", (0.30, 0.34, 0.36), 0.5, 0.5)
    m("office_wall", (0.62, 0.60, 0.55), 0.8, 0.0, "plaster")
    m("office_roof", (0.36, 0.36, 0.36), 0.8, 0.0)
    m("dock", (0.46, 0.46, 0.45), 0.7, 0.0, "slabs")
    m("brick", (0.50, 0.36, 0.30), 0.9, 0.0, "bricks")

    # Ground: the yard, the quay apron, and the harbour water beyond the quay edge.
    L.floor("yard ground", -72, -30, 72, 52, 0.0, "Concrete", "wet_concrete")
    L.floor("quay apron", -72, -44, 72, -30, 0.0, "Concrete", "quay_concrete")
    L.block("quay wall", -90, -45, 90, -44, -3.0, 0.0, "Concrete", "quay_concrete")
    L.block("harbour water", -90, -90, 90, -45, -3.2, -1.8, "Water", "harbour_water")
    L.floor("road north", -72, 38, 72, 46, 0.02, "Concrete", "asphalt", 0.02)
    L.floor("road centre", -4, -30, 4, 38, 0.02, "Concrete", "asphalt", 0.02)
    for i, (x, z, w, d) in enumerate([(-30, -20, 5, 3), (10, 33, 4, 2.5), (52, -24, 3, 4), (-34, 30, 4, 3),
                                      (30, 8, 3, 2), (-12, -36, 6, 2.5)]):
        L.floor(f"puddle {i}", x - w / 2, z - d / 2, x + w / 2, z + d / 2, 0.03, "Water", "puddle", 0.01)

    cw = 4.2  # catwalk height in Warehouse A
    # --- Warehouse A (west): open bays to the quay and the yard, a catwalk inside. ---
    ax0, az0, ax1, az1, ah = -66.0, -22.0, -40.0, 8.0, 8.0
    L.building("Warehouse A", ax0, az0, ax1, az1, ah, "Metal", "warehouse_wall", {
        "S": [(7, 5.0, 0, 4.5), (19, 5.0, 0, 4.5)],
        "E": [(5, DOOR_W, 0, DOOR_H), (12, 5.0, 0, 4.5), (20, 1.6, cw + 0.8, cw + 2.0), (25, 1.6, cw + 0.8, cw + 2.0)],
        "N": [(6, DOOR_W, 0, DOOR_H), (13, 1.6, 1.2, 2.4), (20, 1.6, 1.2, 2.4)],
        "W": [(8, 1.6, cw + 0.8, cw + 2.0), (22, DOOR_W, 0, DOOR_H)],
    }, roof_mat="warehouse_roof", floor_mat="shop_floor", roof_surface="Metal")
    L.floor("Warehouse A catwalk W", ax0 + 0.3, az0 + 8, ax0 + 2.5, az1 - 0.3, cw, "Metal", "grating", 0.2)
    L.floor("Warehouse A catwalk N", ax0 + 2.5, az1 - 2.5, ax1 - 0.3, az1 - 0.3, cw, "Metal", "grating", 0.2)
    L.block("Warehouse A rail W", ax0 + 2.45, az0 + 8, ax0 + 2.55, az1 - 2.5, cw, cw + LOW, "Metal", "railing")
    L.block("Warehouse A rail N", ax0 + 2.55, az1 - 2.55, ax1 - 3.0, az1 - 2.45, cw, cw + LOW, "Metal", "railing")
    top = L.stairs("Warehouse A stairs", ax0 + 1.4, az0 + 1.5, 0.05, cw - 0.05, 2.0, "N", "Metal", "grating")
    L.floor("Warehouse A landing", ax0 + 0.3, top[1], ax0 + 2.5, az0 + 8, cw, "Metal", "grating", 0.2)
    for i, z in enumerate((-14.0, -4.0)):
        L.block(f"Warehouse A rack {i}", -58, z - 0.6, -48, z + 0.6, 0.05, 3.0, "Metal", "pallet_rack")
    for i, (x, z, h) in enumerate([(-60, -18, LOW), (-46, -18, HIGH), (-53, -9, LOW), (-44, -9, LOW),
                                   (-61, 1, HIGH), (-50, 2, LOW), (-45, 3, HIGH), (-56, -17, LOW)]):
        L.crate(f"Warehouse A crate {i}", x, z, 0.05, h)
    L.prop("light", "Warehouse A light 0", (-53, 7.5, -12), color=(0.85, 0.92, 1.0), range=16, intensity=1.2)
    L.prop("light", "Warehouse A light 1", (-53, 7.5, 0), color=(0.85, 0.92, 1.0), range=16, intensity=1.2)

    # --- Depot office (north-west): two rooms, windows on the yard, stairs to a roof with a parapet. ---
    L.building("Depot office", -62.0, 20.0, -48.0, 30.0, 3.0, "Concrete", "brick", {
        "S": [(3, DOOR_W, 0, DOOR_H), (7, 1.6, LOW, 2.2), (11, 1.6, LOW, 2.2)],
        "E": [(3, 1.6, LOW, 2.2), (7, DOOR_W, 0, DOOR_H)],
        "N": [(4, 1.6, LOW, 2.2), (10, 1.6, LOW, 2.2)],
    }, roof_mat="office_roof", parapet=LOW, floor_mat="shop_floor", stair=("W", "+"), stair_mat="dock")
    L.wall("Depot office inner wall", "z", 20.3, 29.7, -55.15, -54.85, 0.05, 3.0, "Concrete", "office_wall",
           [(25.0, DOOR_W, 0, DOOR_H)])
    # The parking lot north of Warehouse A: trailers nosed in, space to run between them.
    for i, (x, z) in enumerate([(-44.0, 17.0), (-36.0, 18.0), (-68.0, 13.0)]):
        L.block(f"Parked trailer {i}", x - 1.25, z - 6.0, x + 1.25, z + 6.0, 0.0, 3.6, "Metal", "truck")
        L.block(f"Parked trailer {i} cab", x - 1.2, z + 6.2, x + 1.2, z + 8.6, 0.0, 3.0, "Metal", "truck")

    # --- West loading area between Warehouse A and the containers: pallets, a forklift, a hut. ---
    for i, (x, z, h) in enumerate([(-36, -18, HIGH), (-34.8, -18, LOW), (-31, -8, LOW), (-36, 0, HIGH),
                                   (-32, 4, LOW), (-36.5, -26.5, LOW), (-30, -28, HIGH)]):
        L.crate(f"Loading crate {i}", x, z, 0.0, h)
    L.block("Forklift", -33.0, -13.5, -31.8, -11.0, 0.0, 2.1, "Metal", "hazard")
    L.building("Guard hut", -40.0, 28.0, -35.0, 33.0, 2.6, "Concrete", "office_wall", {
        "E": [(2.5, DOOR_W, 0, DOOR_H)], "S": [(2.5, 1.6, LOW, 2.0)], "W": [(2.5, 1.6, LOW, 2.0)],
    }, roof_mat="office_roof", roof_walkable=False, floor_mat="shop_floor")

    # --- Container yard: four rows of stacks with lanes between, a high route over the east stacks. ---
    ci = [0]

    def c(name, x, z, level=0, ns=True, walk=False, yaw=0.0):
        container(L, name, x, z, level, ns, CONTAINER_COLOURS[ci[0] % len(CONTAINER_COLOURS)], walk, yaw)
        ci[0] += 1

    rows = {"A": -18.9, "B": -2.7, "C": 13.5, "D": 29.7}  # row centres (z); lanes of 4 m between
    # West blocks (x -26.2 .. -12.1) with a lane at x = -21.3 .. -17.
    c("C A1", -25.0, rows["A"]); c("C A1 top", -25.0, rows["A"], 1); c("C A2", -22.5, rows["A"])
    c("C A3", -15.8, rows["A"]); c("C A4", -13.3, rows["A"]); c("C A4 top", -13.3, rows["A"], 1)
    c("C B1", -25.0, rows["B"]); c("C B3", -15.8, rows["B"] + 1.5, 0, True, False, 6)
    c("C C1", -25.0, rows["C"]); c("C C2", -22.5, rows["C"]); c("C C2 top", -22.5, rows["C"], 1)
    c("C C4", -13.3, rows["C"])
    c("C D1", -24.0, rows["D"], 0, False); c("C D3", -15.0, rows["D"] - 2.0)
    # The block west of the road (x -8 .. -3.1) is two high with a walkable top: the west end of
    # the high route, reached from the east by a bridge and from the ground by stairs.
    c("C B5", -6.8, rows["B"], 0, True, True); c("C B5 top", -6.8, rows["B"], 1, True, True)
    c("C B6", -4.36, rows["B"], 0, True, True); c("C B6 top", -4.36, rows["B"], 1, True, True)
    c("C C5", -6.8, rows["C"])
    c("C A5", -5.6, rows["A"] - 2.0, 0, True, False, -8)
    # East of the road: the high route column (x 4 .. 8.88), two high over rows A to C.
    for r in ("A", "B", "C"):
        c(f"C {r}7", 5.22, rows[r], 0, True, True); c(f"C {r}7 top", 5.22, rows[r], 1, True, True)
        c(f"C {r}8", 7.66, rows[r], 0, True, True); c(f"C {r}8 top", 7.66, rows[r], 1, True, True)
    hr = 2 * CONTAINER_H  # high route height
    for i, (z0, z1) in enumerate([(rows["A"] + 6.1, rows["B"] - 6.1), (rows["B"] + 6.1, rows["C"] - 6.1)]):
        L.floor(f"High route bridge {i}", 4.0, z0, 8.88, z1, hr, "Metal", "grating", 0.2)
        L.block(f"High route bridge {i} rail W", 4.0, z0, 4.1, z1, hr, hr + LOW, "Metal", "railing")
        L.block(f"High route bridge {i} rail E", 8.78, z0, 8.88, z1, hr, hr + LOW, "Metal", "railing")
    # Up from the quay at the south end, down into the open pocket at the north end.
    L.stairs("High route stairs S", 6.44, rows["A"] - 6.1 - 7.8, 0.0, hr, 2.4, "N", "Metal", "grating")
    L.stairs("High route stairs N", 6.44, rows["C"] + 6.1 + 7.8, 0.0, hr, 2.4, "S", "Metal", "grating")
    # Across the road to the west block, and down its west side.
    L.floor("Road bridge", -3.14, rows["B"] + 2.0, 4.0, rows["B"] + 4.2, hr, "Metal", "grating", 0.2)
    L.block("Road bridge rail S", -3.14, rows["B"] + 2.0, 4.0, rows["B"] + 2.1, hr, hr + LOW, "Metal", "railing")
    L.block("Road bridge rail N", -3.14, rows["B"] + 4.1, 4.0, rows["B"] + 4.2, hr, hr + LOW, "Metal", "railing")
    L.stairs("West block stairs", -9.3, rows["B"] - 6.1 + 7.8, 0.0, hr, 2.2, "S", "Metal", "grating")
    L.floor("West block landing", -10.4, rows["B"] - 6.1, -8.02, rows["B"] - 6.1 + 7.8 - 7.8 + 2.0, hr, "Metal",
            "grating", 0.2)
    # Further east: a block and a pocket.
    c("C A10", 14.2, rows["A"]); c("C A11", 16.64, rows["A"]); c("C A11 top", 16.64, rows["A"], 1)
    c("C B10", 14.2, rows["B"]); c("C B10 top", 14.2, rows["B"], 1)
    c("C C10", 14.2, rows["C"]); c("C C11", 16.64, rows["C"])
    c("C B12", 22.0, rows["B"] - 1.0, 0, True, False, 10)
    c("C D10", 17.0, rows["D"], 0, False); c("C D10 top", 17.0, rows["D"], 1, False)
    c("C D7", 9.5, rows["D"] + 3.5, 0, False, False, -12)
    # Yard cover: barriers (low), crate stacks (low and high), barrels.
    for i, (x, z, w, d) in enumerate([(-2.0, -12.0, 3, 0.6), (2.0, 8.0, 0.6, 3), (-1.5, 18.0, 3, 0.6),
                                      (0, 28, 4, 0.6), (-19.2, 4.8, 0.6, 3), (11.0, -9.0, 3, 0.6),
                                      (19.5, 5.4, 3, 0.6), (28, -22, 0.6, 3), (28, 8, 0.6, 3)]):
        L.block(f"Barrier {i}", x - w / 2, z - d / 2, x + w / 2, z + d / 2, 0.0, LOW, "Concrete", "barrier")
    for i, (x, z, h) in enumerate([(-19.2, -10.8, HIGH), (-10.0, 4.2, LOW), (-1.0, -21.0, HIGH), (11.0, 4.2, LOW),
                                   (24.0, 12.0, HIGH), (-19.0, 21.6, LOW), (11.0, 21.6, HIGH), (-10.0, -10.6, LOW),
                                   (23.0, -12.0, LOW), (-28.0, 12.0, HIGH)]):
        L.crate(f"Yard crate {i}", x, z, 0.0, h)
    for i, (x, z) in enumerate([(-10.5, -12.5), (-9.8, -13.1), (18.0, -13.5), (25.0, 28.0), (25.6, 28.5),
                                (-29.0, -4.0), (12.0, 30.0)]):
        L.barrel(f"Yard barrel {i}", x, z)

    # --- Quay: cranes straddling the apron, containers being loaded, the harbour office. ---
    L.prop("crane", "Crane west", (-34, 0, -37), 0, (16, 16, 10), "crane")
    L.prop("crane", "Crane east", (20, 0, -37), 0, (16, 16, 10), "crane")
    c("C quay 0", -52.0, -35.5, 0, False)
    c("C quay 1", -20.0, -38.5, 0, False); c("C quay 1 top", -20.0, -38.5, 1, False)
    c("C quay 2", -2.0, -35.0, 0, False, False, 5)
    c("C quay 3", 38.0, -38.0, 0, False)
    c("C quay 4", 50.0, -34.5, 0, False); c("C quay 4 top", 50.0, -34.5, 1, False)
    for i, (x, z, h) in enumerate([(-62, -31, HIGH), (-44, -32, LOW), (-27, -33, LOW), (-12, -31, HIGH),
                                   (9, -32, LOW), (28, -40, HIGH), (31, -32, LOW), (44, -41, LOW), (57, -31, HIGH),
                                   (-58, -41, LOW), (-8, -41, LOW)]):
        L.crate(f"Quay crate {i}", x, z, 0.0, h)
    for i, x in enumerate(range(-66, 72, 18)):
        L.prop("lamp", f"Quay lamp {i}", (x, 0, -42.8), 0, (0.2, 7.0, 0.2), "lamp", color=(1.0, 0.66, 0.30), range=18,
               intensity=1.6)
    L.building("Harbour office", 60.0, -42.0, 68.0, -35.0, 3.0, "Concrete", "brick", {
        "N": [(2.5, DOOR_W, 0, DOOR_H), (6, 1.6, LOW, 2.2)], "W": [(3.5, 1.6, LOW, 2.2)],
    }, roof_mat="office_roof", parapet=LOW, floor_mat="shop_floor", stair=("E", "+"), stair_mat="dock")

    # --- Between the yard and Warehouse B: a loading lane with a trailer and a bowser. ---
    L.block("Lane trailer", 28.8, -2.0, 31.2, 10.0, 0.0, 3.6, "Metal", "truck")
    L.block("Lane trailer cab", 28.85, 10.2, 31.15, 12.6, 0.0, 3.0, "Metal", "truck")
    L.piece("Bowser", "cylinder", (31.0, 1.2, 20.0), (2.2, 2.4, 2.2), "Metal", "tank", False)

    # --- Warehouse B (east): offices inside, a loading dock on the south side, no way onto the roof. ---
    bx0, bz0, bx1, bz1, bh = 36.0, -6.0, 62.0, 18.0, 7.0
    L.building("Warehouse B", bx0, bz0, bx1, bz1, bh, "Metal", "warehouse_wall", {
        "W": [(5, 5.0, 0, 4.5), (13, DOOR_W, 0, DOOR_H), (18, 1.6, LOW, 2.2)],
        "S": [(6, 4.0, 1.0, 4.2), (14, DOOR_W, 1.0, 1.0 + DOOR_H), (20, 4.0, 1.0, 4.2)],
        "N": [(5, DOOR_W, 0, DOOR_H), (12, 1.6, LOW, 2.2), (20, 5.0, 0, 4.5)],
        "E": [(8, 1.6, LOW, 2.2), (16, DOOR_W, 0, DOOR_H)],
    }, roof_mat="warehouse_roof", floor_mat="shop_floor", roof_surface="Metal")
    L.wall("Warehouse B office wall W", "z", bz1 - 8.0, bz1 - 0.3, 53.0, 53.25, 0.05, 3.0, "Concrete", "office_wall",
           [(bz1 - 6.0, DOOR_W, 0, DOOR_H), (bz1 - 2.5, 1.6, LOW, 2.2)])
    L.wall("Warehouse B office wall S", "x", 53.0, bx1 - 0.3, bz1 - 8.25, bz1 - 8.0, 0.05, 3.0, "Concrete",
           "office_wall", [(57.5, 2.0, LOW, 2.2)])
    L.floor("Warehouse B office ceiling", 53.0, bz1 - 8.25, bx1 - 0.3, bz1 - 0.3, 3.2, "Concrete", "office_wall", 0.2)
    for i, (x, z, h) in enumerate([(41, 0, HIGH), (47, 4, LOW), (43, 10, LOW), (49, 13, HIGH), (56, 2, LOW),
                                   (58, -2, HIGH), (50, -3, LOW)]):
        L.crate(f"Warehouse B crate {i}", x, z, 0.05, h)
    L.prop("light", "Warehouse B light 0", (45, 6.5, 4), color=(0.85, 0.92, 1.0), range=15, intensity=1.1)
    L.prop("light", "Warehouse B light 1", (57, 2.8, 14), color=(1.0, 0.95, 0.85), range=8, intensity=0.9)
    L.block("Loading dock", 38, -13, 60, -6, 0.0, 1.0, "Concrete", "dock", True)
    L.ramp("Loading dock ramp", 33, -9.5, 0.0, 1.0, 4.0, 5.0, "E", "Concrete", "dock")
    L.block("Loading dock ramp side", 33, -11.7, 38, -11.5, 0.0, 1.0, "Concrete", "dock")
    L.stairs("Loading dock stairs", 62.5 + 1.5, -9.5, 0.0, 1.0, 2.0, "W", "Concrete", "dock")
    L.block("Loading dock bumper", 38, -13.3, 60, -13.0, 0.2, 0.8, "Metal", "hazard")
    for i, (x, z) in enumerate([(42, -8), (52, -10), (57, -8)]):
        L.crate(f"Loading dock crate {i}", x, z, 1.0, LOW)

    # --- North: the road out, trailers along it, a gatehouse, the fence. ---
    for i, (x, z) in enumerate([(-54, 48.5), (-26, 48.5), (20, 48.5), (40, 48.5)]):
        L.block(f"Road trailer {i}", x - 6.0, z - 1.25, x + 6.0, z + 1.25, 0.0, 3.6, "Metal", "truck")
        L.block(f"Road trailer {i} cab", x + 6.2, z - 1.2, x + 8.6, z + 1.2, 0.0, 3.0, "Metal", "truck")
    L.building("Gatehouse", 58.0, 40.0, 64.0, 46.0, 3.0, "Concrete", "office_wall", {
        "W": [(3, DOOR_W, 0, DOOR_H)], "S": [(3, 2.0, LOW, 2.2)], "N": [(3, 2.0, LOW, 2.2)],
    }, roof_mat="office_roof", roof_walkable=False, floor_mat="shop_floor")
    L.block("Gate barrier", 64.5, 42.5, 71.5, 42.8, 1.0, 1.15, "Metal", "hazard")
    L.block("Fence north", -72, 51.7, 72, 51.9, 0.0, 3.0, "Metal", "fence")
    for i, x in enumerate(range(-60, 72, 30)):
        L.prop("lamp", f"Road lamp {i}", (x, 0, 36.8), 180, (0.2, 7.0, 0.2), "lamp", color=(1.0, 0.66, 0.30),
               range=18, intensity=1.5)
    for i, (x, z) in enumerate([(-9, 36.5), (9, 36.5), (-30, -28.5), (30, -28.5), (-1.5, 10.5), (1.5, -6.0)]):
        L.prop("lamp", f"Yard lamp {i}", (x, 0, z), 0, (0.2, 6.0, 0.2), "lamp", color=(1.0, 0.68, 0.34), range=15,
               intensity=1.3)

    # --- North-east: fuel tanks inside a low bund wall with gaps. ---
    L.wall("Bund S", "x", 38.0, 68.0, 22.0, 22.4, 0.0, LOW, "Concrete", "barrier", [(45.0, 2.0, 0, 2.0), (60.0, 2.0, 0, 2.0)])
    L.wall("Bund W", "z", 22.4, 34.0, 38.0, 38.4, 0.0, LOW, "Concrete", "barrier", [(28.0, 2.0, 0, 2.0)])
    L.block("Bund N", 38.0, 34.0, 68.0, 34.4, 0.0, LOW, "Concrete", "barrier")
    for i, (x, z) in enumerate([(45, 28), (53, 28), (61, 28)]):
        L.piece(f"Fuel tank {i}", "cylinder", (x, 3.5, z), (5.0, 7.0, 5.0), "Metal", "tank", False)
    L.block("Pipe rack", 40, 35.5, 66, 36.1, 3.0, 3.6, "Metal", "warehouse_trim")
    for i, x in enumerate((41, 53, 65)):
        L.block(f"Pipe rack post {i}", x - 0.15, 35.65, x + 0.15, 35.95, 0.0, 3.0, "Metal", "warehouse_trim")

    # --- West alley between Warehouse A and the boundary. ---
    for i, (x, z, h) in enumerate([(-69, -30, HIGH), (-69.5, -12, LOW), (-69, 4, HIGH)]):
        L.crate(f"Alley crate {i}", x, z, 0.0, h)
    L.block("Alley dumpster", -71.5, -4, -69.7, -1.5, 0.0, 1.4, "Metal", "container_olive")

    # --- Mission props. The first mission sends the player from the quay into Warehouse A and out
    # by its east door, through the gate of the loading area, and asks for the fuel canister by
    # the crane; the depot office's south door is locked until its terminal by the parked trailers
    # is reached. The gate stands in the open, so it never shuts anyone in.
    MP = L.mission_prop
    MP("gate", "Loading area gate", -34.0, 0.0, -21.5, 0, width=4.0)
    MP("door", "Warehouse A east door", ax1, 0.05, az0 + 5, 90, width=DOOR_W)
    MP("fuel", "Crane fuel canister", -28.0, 0.0, -27.5)
    MP("supplies", "Quay supplies", -60.0, 0.0, -35.0)
    MP("door", "Depot office south door", -59.0, 0.05, 20.0, 0, width=DOOR_W, locked=True)
    MP("terminal", "Depot office terminal", -60.0, 0.0, 16.0, 180, door="Depot office south door")
    MP("supplies", "Yard supplies", -2.0, 0.02, -14.0)

    # --- Player starts, one per slot, in order of the slots (0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19). ---
    L.start("quay west", -62, 0, -38, 90)
    L.start("warehouse A bay", -52, 0.05, -19, 0)
    L.start("parking lot", -66, 0, 34, 135)
    L.start("yard south", 0, 0.02, -29, 0)
    L.start("warehouse B hall", 44, 0.05, 8, 270)
    L.start("loading dock", 46, 1.0, -9, 225)
    L.start("tank farm", 49, 0, 31.5, 200)
    L.start("gatehouse", 61, 0.05, 43, 270)
    L.start("harbour office roof", 64, 3.25, -38.5, 290)
    L.start("west alley", -69, 0, -24, 20)
    L.start("high route", 6.44, hr, rows["B"], 180)
    L.start("catwalk A", -57, cw, az1 - 1.4, 110)

    # --- Guard posts (area, position, facing) and patrol routes. ---
    P = L.post
    P("whA", -46, 0.05, -16.8, 200); P("whA", -53, 0.05, -10.3, 90); P("whA", -60, 0.05, 2.3, 120)
    P("whA", -45, 0.05, 4.5, 150); P("whA", -64.9, cw, -2.0, 90); P("whA", -50, cw, az1 - 1.4, 180)
    P("whA", -42, cw, az1 - 1.4, 150)
    P("west", -36, 0, -16.8, 90); P("west", -36, 0, 1.2, 90); P("west", -31, 0, -6.8, 90)
    P("west", -69.5, 0, -10.8, 0); P("west", -69, 0, 5.2, 0); P("west", -37.5, 0.05, 30.5, 90)
    P("north", -57, 3.25, 28.5, 90); P("north", -52, 0.05, 22, 180); P("north", -44, 0, 27.0, 180)
    P("north", -26, 0.02, 46.0, 180); P("north", 20, 0.02, 46.0, 200); P("north", 61, 0.05, 44.5, 200)
    P("north", 49, 0, 24.0, 200); P("north", 57, 0, 32.5, 180); P("north", 3.0, 0, 27.4, 180)
    P("yard", -19.2, 0, -9.4, 180); P("yard", -10.0, 0, 5.6, 0); P("yard", -1.0, 0.02, -19.6, 180)
    P("yard", 11.0, 0, 5.6, 0); P("yard", 24.0, 0, 13.4, 270); P("yard", -19.0, 0, 22.8, 90)
    P("yard", -2.0, 0.02, -10.8, 180); P("yard", 0, 0.02, 29.2, 180); P("yard", 2.0, 0.02, 6.0, 90)
    P("yard", 11.0, 0, 23.0, 0); P("yard", -10.0, 0, -9.4, 200)
    P("high", 6.44, hr, rows["A"] - 4.0, 180); P("high", 6.44, hr, rows["C"] + 4.0, 0)
    P("high", -5.58, hr, rows["B"] - 4.0, 180); P("high", 7.66, hr, rows["B"] + 5.0, 90)
    P("quay", -44, 0, -30.8, 180); P("quay", -12, 0, -29.8, 180); P("quay", 9, 0, -30.8, 90)
    P("quay", 31, 0, -30.8, 0); P("quay", 44, 0, -39.8, 270); P("quay", -28.5, 0, -31.0, 0)
    P("quay", 64, 3.25, -36.5, 270); P("quay", -58, 0, -39.8, 90)
    P("whB", 41, 0.05, 1.5, 270); P("whB", 47, 0.05, 5.5, 270); P("whB", 49, 0.05, 14.5, 180)
    P("whB", 56, 0.05, 15.0, 230); P("whB", 56, 0.05, 3.5, 270); P("whB", 52, 1.0, -11.5, 180)
    P("whB", 42, 1.0, -9.5, 220); P("whB", 30.0, 0, 14.0, 270)

    R = L.route
    R("quay", (-56, 0, -33.5), (-24, 0, -33.5), (-24, 0, -41.5), (-56, 0, -41.5))
    R("quay", (14, 0, -33), (58, 0, -33))
    R("yard", (-19.2, 0, -24), (-19.2, 0, 8))
    R("yard", (0, 0.02, -24), (0, 0.02, 34))
    R("yard", (-26, 0, 6.4), (-10, 0, 6.4), (-10, 0, 21.6), (-26, 0, 21.6))
    R("yard", (11, 0, -10.8), (11, 0, 6.4), (19.0, 0, 6.4), (19.0, 0, -10.8))
    R("high", (6.44, hr, rows["A"] - 5.0), (6.44, hr, rows["C"] + 5.0))
    R("high", (6.0, hr, rows["B"] + 3.1), (-5.58, hr, rows["B"] + 3.1), (-5.58, hr, rows["B"] - 5.0))
    R("whA", (-62, 0.05, -9), (-46.5, 0.05, -9))
    R("whA", (-63.9, cw, 4), (-44, cw, az1 - 1.4))
    R("whB", (40, 0.05, 6), (52, 0.05, 6), (52, 0.05, -2), (40, 0.05, -2))
    R("whB", (34, 0, -2), (34, 0, 20), (36, 0, 24))
    R("north", (-60, 0.02, 42), (-10, 0.02, 42), (20, 0.02, 42))
    R("north", (30, 0.02, 40), (56, 0.02, 40), (56, 0, 24), (36, 0, 24))
    R("west", (-69, 0, -26), (-69, 0, 24), (-64, 0, 36))
    R("west", (-38, 0, -24), (-38, 0, 10), (-30, 0, 20))
    return L


# ---------------------------------------------------------------------------------------------
# env2: a desert outpost at noon
# ---------------------------------------------------------------------------------------------

def rock(L, name, x, z, w, h, d, yaw, y0=0.0):
    L.oriented(name, x, z, y0 - 0.3, w, h + 0.3, d, yaw, "Dirt", "rock")


def house(L, name, x0, z0, x1, z1, openings, height=3.0, parapet=LOW, roof_walkable=True, base=0.0, mat="clay",
          stair=None):
    return L.building(name, x0, z0, x1, z1, height, "Concrete", mat, openings, roof_mat="clay_roof",
                      roof_walkable=roof_walkable, parapet=parapet, floor_mat="clay_floor", base=base, t=0.4,
                      stair=stair, stair_mat="clay_dark")


def build_env2():
    L = Level("env2", "Desert outpost")
    L.look = {
        "sky_zenith": [0.26, 0.48, 0.82], "sky_horizon": [0.80, 0.80, 0.76],
        "fog_color": [0.86, 0.80, 0.68], "fog_start": 90, "fog_end": 380,
        "sun_color": [1.0, 0.96, 0.88], "sun_intensity": 1.4, "sun_yaw": 160, "sun_pitch": 76,
        "ambient_color": [0.64, 0.58, 0.50], "ambient_intensity": 0.55,
    }
    L.boundary = {"min": [-70, -60], "max": [70, 60], "height": 14}
    m = L.material
    m("sand", (0.80, 0.68, 0.50), 0.95, 0.0, "sand")
    m("riverbed", (0.66, 0.57, 0.45), 0.95, 0.0, "ripples")
    m("bank", (0.70, 0.58, 0.42), 0.95, 0.0, "sand")
    m("packed_earth", (0.62, 0.52, 0.40), 0.95, 0.0)
    m("clay", (0.74, 0.57, 0.42), 0.9, 0.0, "plaster")
    m("clay_dark", (0.60, 0.44, 0.33), 0.9, 0.0, "plaster")
    m("clay_roof", (0.68, 0.55, 0.42), 0.95, 0.0)
    m("clay_floor", (0.58, 0.48, 0.38), 0.9, 0.0, "slabs")
    m("compound_wall", (0.70, 0.60, 0.46), 0.9, 0.0, "bricks")
    m("wood", (0.46, 0.33, 0.21), 0.85, 0.0, "planks")
    m("rock", (0.56, 0.48, 0.41), 0.9, 0.0)
    m("sandbag", (0.66, 0.61, 0.46), 0.95, 0.0)
    m("crate", (0.52, 0.40, 0.25), 0.9, 0.0, "planks")
    m("barrel", (0.38, 0.42, 0.30), 0.5, 0.6)
    m("rust", (0.45, 0.34, 0.27), 0.7, 0.6, "corrugated")
    m("tank_white", (0.84, 0.84, 0.80), 0.5, 0.5)
    m("water", (0.20, 0.34, 0.38), 0.05, 0.0, "ripples")
    m("vehicle", (0.48, 0.46, 0.36), 0.6, 0.5)
    m("lamp", (0.25, 0.24, 0.22), 0.5, 0.8, None, (1.0, 0.9, 0.7))
    m("cloth", (0.62, 0.50, 0.36), 0.95, 0.0)

    # Ground: west plain and east plateau either side of a dry riverbed 2.5 m deep.
    bed_x0, bed_x1, bed_y = 30.0, 44.0, -2.5
    L.floor("plain", -70, -60, bed_x0, 60, 0.0, "Dirt", "sand", 3.0)
    L.floor("plateau", bed_x1, -60, 70, 60, 0.0, "Dirt", "sand", 3.0)
    L.floor("riverbed", bed_x0, -60, bed_x1, 60, bed_y, "Dirt", "riverbed", 0.5)
    # Ramps down into the bed: three from the west bank, three from the east bank.
    for i, z in enumerate((-44.0, 6.0, 42.0)):
        L.ramp(f"West bank ramp {i}", bed_x0 + 6.0, z, bed_y, 2.5, 4.0, 6.0, "W", "Dirt", "bank")
    for i, z in enumerate((-30.0, 22.0, 52.0)):
        L.ramp(f"East bank ramp {i}", bed_x1 - 6.0, z, bed_y, 2.5, 4.0, 6.0, "E", "Dirt", "bank")
    # A bridge over the bed with low parapets; people walk under it along the bed.
    L.floor("Bridge deck", bed_x0 - 0.5, -8.0, bed_x1 + 0.5, -4.0, 0.0, "Wood", "wood", 0.4)
    L.block("Bridge parapet S", bed_x0, -8.3, bed_x1, -8.0, 0.0, LOW, "Wood", "wood")
    L.block("Bridge parapet N", bed_x0, -4.0, bed_x1, -3.7, 0.0, LOW, "Wood", "wood")
    for i, x in enumerate((34.5, 39.5)):
        L.block(f"Bridge pier {i}", x - 0.4, -7.6, x + 0.4, -4.4, bed_y, -0.4, "Wood", "wood")
    # Rocks along the bed (cover for whoever fights down there).
    for i, (x, z, w, h, d, yaw) in enumerate([(33, -50, 2.2, LOW, 1.6, 20), (40, -36, 2.6, HIGH, 2.0, 65),
                                              (35, -20, 1.8, LOW, 2.4, 10), (41, 0, 2.0, HIGH, 1.8, 40),
                                              (33, 14, 2.8, LOW, 1.6, 75), (39, 30, 2.0, HIGH, 2.2, 15),
                                              (35, 48, 2.4, LOW, 1.8, 50)]):
        rock(L, f"Bed rock {i}", x, z, w, h, d, yaw, bed_y)

    # --- The walled compound (centre-west): 3 m walls, four ways in. ---
    wx0, wz0, wx1, wz1, wh, wt = -40.0, -24.0, 4.0, 20.0, 3.0, 0.6
    L.wall("Compound wall S", "x", wx0, wx1, wz0, wz0 + wt, 0.0, wh, "Concrete", "compound_wall",
           [(-18.0, 4.0, 0, wh)])                     # south gate
    L.wall("Compound wall N", "x", wx0, wx1, wz1 - wt, wz1, 0.0, wh, "Concrete", "compound_wall",
           [(-32.0, DOOR_W, 0, DOOR_H), (-6.0, 4.0, 0, wh)])  # small door, north gate
    L.wall("Compound wall W", "z", wz0 + wt, wz1 - wt, wx0, wx0 + wt, 0.0, wh, "Concrete", "compound_wall",
           [(-2.0, 3.0, LOW, wh)])                    # a breach with rubble up to 1.0
    L.wall("Compound wall E", "z", wz0 + wt, wz1 - wt, wx1 - wt, wx1, 0.0, wh, "Concrete", "compound_wall",
           [(-6.0, 4.0, 0, wh)])                      # east gate toward the bridge
    # The compound's gates are the outpost's objectives: its south gate closes on its own, its north
    # door slides open for the player, and the radio codes (an objective pickup) lie by the keep.
    MP = L.mission_prop
    MP("gate", "Compound south gate", -18.0, 0.0, wz0 + wt / 2, 0, width=4.0)
    MP("door", "Compound north door", -32.0, 0.0, wz1 - wt / 2, 0, width=DOOR_W)
    MP("fuel", "Radio codes", -12.0, 0.0, -4.0)
    MP("supplies", "Compound supplies", -20.0, 0.0, 10.2)
    for i, (x, z, w, d, yaw) in enumerate([(-42.0, -1.0, 1.6, 1.2, 25), (-37.8, -3.2, 1.4, 1.0, 60)]):
        rock(L, f"Breach rubble {i}", x, z, w, LOW, d, yaw)
    # The keep: the biggest house, its roof reached by an outside stair on its south side.
    keep_top = house(L, "Keep", -30.0, -8.0, -14.0, 6.0, {
        "S": [(4, DOOR_W, 0, DOOR_H), (10, 1.2, LOW, 2.0)],
        "N": [(5, 1.2, LOW, 2.0), (11, DOOR_W, 0, DOOR_H)],
        "E": [(4, 1.2, LOW, 2.0), (10, 1.2, LOW, 2.0)],
        "W": [(7, DOOR_W, 0, DOOR_H)],
    }, height=3.2, mat="clay", stair=("S", "+"))
    # Houses inside the compound.
    house(L, "House C1", -38.4, 8.0, -30.0, 18.4, {
        "E": [(3, DOOR_W, 0, DOOR_H), (7.5, 1.2, LOW, 2.0)], "S": [(4, 1.2, LOW, 2.0)]})
    house(L, "House C2", -10.0, 8.0, -2.0, 14.0, {
        "S": [(2.5, DOOR_W, 0, DOOR_H), (6, 1.2, LOW, 2.0)], "W": [(3, 1.2, LOW, 2.0)]}, roof_walkable=True)
    house(L, "House C3", -38.4, -22.4, -30.0, -14.0, {
        "N": [(4, DOOR_W, 0, DOOR_H)], "E": [(4, 1.2, LOW, 2.0)]}, mat="clay_dark")
    # House C4 has no stairs: its roof is out of reach.
    house(L, "House C4", -8.0, -22.4, 2.4, -15.0, {
        "N": [(3, DOOR_W, 0, DOOR_H), (7, 1.2, LOW, 2.0)], "W": [(3.5, 1.2, LOW, 2.0)]}, mat="clay_dark")
    # Wooden scaffold against the inside of the north wall: stand on it to fire over the wall.
    L.floor("Scaffold deck", -26.0, 17.4, -14.0, 19.4, 2.0, "Wood", "wood", 0.2)
    for i, x in enumerate((-25.8, -20.0, -14.2)):
        L.block(f"Scaffold post {i}", x - 0.1, 17.3, x + 0.1, 17.5, 0.0, 1.8, "Wood", "wood")
    L.stairs("Scaffold stairs", -28.8 - 0.0, 18.4, 0.0, 2.0, 2.0, "E", "Wood", "wood")
    L.block("Scaffold rail", -26.0, 17.3, -14.0, 17.4, 2.0, 2.0 + LOW, "Wood", "wood")
    # Courtyard: the well (water inside a 1.0 ring), a market stall, crates and sandbags.
    L.piece("Well ring", "cylinder", (-8.0, 0.5, -2.0), (2.4, 1.0, 2.4), "Concrete", "clay_dark", False)
    L.piece("Well water", "cylinder", (-8.0, 0.9, -2.0), (1.8, 0.12, 1.8), "Water", "water", False)
    L.block("Stall counter", -10.0, 2.0, -5.0, 2.8, 0.0, LOW, "Wood", "wood")
    for i, x in enumerate((-9.9, -5.1)):
        L.block(f"Stall post {i}", x - 0.1, 2.0, x + 0.1, 2.2, LOW, 2.4, "Wood", "wood")
    L.block("Stall awning", -10.3, 1.6, -4.7, 3.4, 2.4, 2.5, "Wood", "cloth")
    for i, (x, z, h) in enumerate([(-12, -12, LOW), (-4, -10, HIGH), (-20, 12, LOW), (-6.5, 6, LOW),
                                   (-24, -14, HIGH), (-34, 2, LOW)]):
        L.crate(f"Compound crate {i}", x, z, 0.0, h)
    for i, (x, z) in enumerate([(-27, 12), (-12.6, -12.8), (-2, -4)]):
        L.barrel(f"Compound barrel {i}", x, z)

    # --- The village to the north: a street of houses, a ruin and a water tower. ---
    house(L, "House V1", -62.0, 28.0, -52.0, 36.0, {
        "N": [(3, DOOR_W, 0, DOOR_H), (7, 1.2, LOW, 2.0)], "W": [(4, 1.2, LOW, 2.0)]}, stair=("E", "+"))
    house(L, "House V2", -44.0, 30.0, -34.0, 38.0, {
        "N": [(5, DOOR_W, 0, DOOR_H)], "S": [(3, 1.2, LOW, 2.0), (7, DOOR_W, 0, DOOR_H)]}, mat="clay_dark")
    house(L, "House V3", -22.0, 28.0, -12.0, 37.0, {
        "N": [(4, DOOR_W, 0, DOOR_H), (8, 1.2, LOW, 2.0)], "W": [(4, 1.2, LOW, 2.0)], "S": [(5, DOOR_W, 0, DOOR_H)]})
    house(L, "House V4", -60.0, 46.0, -48.0, 56.0, {
        "S": [(4, DOOR_W, 0, DOOR_H), (9, 1.2, LOW, 2.0)], "E": [(5, 1.2, LOW, 2.0)]})
    house(L, "House V5", -30.0, 46.0, -18.0, 55.0, {
        "S": [(3, DOOR_W, 0, DOOR_H), (8, 1.2, LOW, 2.0)], "W": [(5, DOOR_W, 0, DOOR_H)]}, mat="clay_dark",
          stair=("E", "+"))
    # The ruin: walls of cover height, no roof.
    L.wall("Ruin wall S", "x", -4.0, 8.0, 46.0, 46.4, 0.0, HIGH, "Concrete", "clay", [(0.0, DOOR_W, 0, DOOR_H)])
    L.wall("Ruin wall W", "z", 46.4, 54.0, -4.0, -3.6, 0.0, LOW, "Concrete", "clay", [(50.0, 1.2, 0, 2.0)])
    L.block("Ruin wall N", -4.0, 54.0, 3.0, 54.4, 0.0, HIGH, "Concrete", "clay")
    L.block("Ruin wall E", 7.6, 46.4, 8.0, 51.0, 0.0, LOW, "Concrete", "clay")
    # The water tower: four legs, a tank on top.
    for i, (x, z) in enumerate([(12, 30), (16, 30), (12, 34), (16, 34)]):
        L.block(f"Tower leg {i}", x - 0.2, z - 0.2, x + 0.2, z + 0.2, 0.0, 7.0, "Metal", "rust")
    L.piece("Water tank", "cylinder", (14.0, 8.5, 32.0), (5.0, 3.0, 5.0), "Metal", "tank_white", False)
    L.prop("crate", "Village cart", (-30.0, 0, 41.0), 15, (1.6, LOW, 2.6), "wood")
    for i, (x, z, h) in enumerate([(-46, 42, LOW), (-10, 42.5, HIGH), (4, 40, LOW), (20, 42, LOW), (-66, 40, HIGH)]):
        L.crate(f"Village crate {i}", x, z, 0.0, h)
    for i, (x, z, w, h, d, yaw) in enumerate([(22, 52, 3.0, HIGH, 2.2, 30), (-67, 52, 2.6, LOW, 2.0, 10),
                                              (24, 26, 2.0, LOW, 1.6, 60)]):
        rock(L, f"Village rock {i}", x, z, w, h, d, yaw)

    # --- South: the checkpoint on the road, a guard tower and the open desert. ---
    for i, (x0, z0, x1, z1) in enumerate([(-26, -36, -20, -35.2), (-16, -36, -10, -35.2), (-27.2, -42, -26.4, -36),
                                          (-9.6, -42, -8.8, -36)]):
        L.block(f"Sandbags {i}", x0, z0, x1, z1, 0.0, LOW, "Dirt", "sandbag")
    L.block("Checkpoint boom", -20, -38.2, -16, -37.9, 0.9, 1.05, "Wood", "wood")
    L.block("Truck", -42.0, -40.0, -39.5, -31.0, 0.0, 2.8, "Metal", "vehicle")
    L.block("Truck cab", -42.0, -31.0, -39.5, -28.6, 0.0, 2.4, "Metal", "vehicle")
    # Guard tower: a wooden platform at 4.0 on four posts, with a stair and a low wall.
    L.floor("Tower deck", -4.0, -48.0, 0.0, -44.0, 4.0, "Wood", "wood", 0.2)
    for i, (x, z) in enumerate([(-3.85, -47.85), (-0.15, -47.85), (-3.85, -44.15), (-0.15, -44.15)]):
        L.block(f"Tower post {i}", x - 0.15, z - 0.15, x + 0.15, z + 0.15, 0.0, 3.8, "Wood", "wood")
    L.stairs("Tower stairs", 1.0, -54.0, 0.0, 4.0, 2.0, "N", "Wood", "wood")
    L.floor("Tower landing", 0.0, -48.0, 2.0, -44.0, 4.0, "Wood", "wood", 0.2)
    L.block("Tower wall S", -4.0, -48.0, 0.0, -47.85, 4.0, 4.0 + LOW, "Wood", "wood")
    L.block("Tower wall W", -4.0, -47.85, -3.85, -44.0, 4.0, 4.0 + LOW, "Wood", "wood")
    L.block("Tower roof", -4.2, -48.2, 0.2, -43.8, 6.4, 6.6, "Wood", "cloth")
    for i, (x, z, w, h, d, yaw) in enumerate([(-68, -56, 3.0, HIGH, 2.4, 15), (-50, -20, 2.0, LOW, 1.6, 70),
                                              (-30, -52, 2.4, LOW, 2.0, 35), (-12, -28, 1.8, HIGH, 1.6, 5),
                                              (10, -38, 2.6, LOW, 2.0, 50), (18, -54, 3.2, HIGH, 2.4, 20),
                                              (-64, -8, 2.2, LOW, 1.8, 40), (-58, 14, 2.6, HIGH, 2.0, 75),
                                              (14, -12, 2.2, LOW, 1.8, 30), (18, 8, 2.4, HIGH, 2.0, 60),
                                              (-48, -54, 2.0, LOW, 1.6, 10), (22, -28, 2.0, LOW, 1.8, 80)]):
        rock(L, f"Desert rock {i}", x, z, w, h, d, yaw)

    # --- South-west: the motor pool, a yard walled at high-cover height with a fuel tank. ---
    mx0, mz0, mx1, mz1 = -66.0, -52.0, -46.0, -36.0
    L.wall("Motor pool wall S", "x", mx0, mx1, mz0, mz0 + 0.4, 0.0, HIGH, "Concrete", "compound_wall", [(-56.0, 4.0, 0, HIGH)])
    L.wall("Motor pool wall N", "x", mx0, mx1, mz1 - 0.4, mz1, 0.0, HIGH, "Concrete", "compound_wall", [(-50.0, 4.0, 0, HIGH)])
    L.wall("Motor pool wall E", "z", mz0 + 0.4, mz1 - 0.4, mx1 - 0.4, mx1, 0.0, HIGH, "Concrete", "compound_wall",
           [(-44.0, 2.0, 0, HIGH)])
    L.block("Motor pool wall W", mx0, mz0 + 0.4, mx0 + 0.4, mz1 - 0.4, 0.0, HIGH, "Concrete", "compound_wall")
    L.block("Motor pool truck 0", -63.0, -49.0, -60.5, -40.0, 0.0, 2.8, "Metal", "vehicle")
    L.block("Motor pool truck 0 cab", -63.0, -40.0, -60.5, -37.6, 0.0, 2.4, "Metal", "vehicle")
    L.block("Motor pool jeep", -55.0, -46.5, -53.2, -42.5, 0.0, 1.6, "Metal", "vehicle")
    L.piece("Motor pool fuel tank", "cylinder", (-49.5, 1.5, -48.5), (3.0, 3.0, 3.0), "Metal", "rust", False)
    for i, (x, z, h) in enumerate([(-57, -38.5, LOW), (-51, -41, HIGH), (-52.5, -50, LOW)]):
        L.crate(f"Motor pool crate {i}", x, z, 0.0, h)
    for i, (x, z) in enumerate([(-47.5, -45.5), (-47.5, -44.8)]):
        L.barrel(f"Motor pool barrel {i}", x, z)

    # --- West: a camp of tents between the motor pool and the village. ---
    for i, (x, z, yaw) in enumerate([(-62, -16, 0), (-55, -14, 20), (-63, -4, 90), (-54, -2, 70), (-60, 8, 10)]):
        L.oriented(f"Tent {i}", x, z, 0.0, 4.0, 2.4, 3.0, yaw, "Wood", "cloth")
    L.block("Camp fire ring", -58.6, -9.6, -57.4, -8.4, 0.0, 0.4, "Dirt", "rock")
    for i, (x, z, h) in enumerate([(-50, -8, LOW), (-66, 2, HIGH), (-52, 6, LOW)]):
        L.crate(f"Camp crate {i}", x, z, 0.0, h)

    # --- East plateau: the radio post on a rise, sandbag nests, the sniper's outcrop. ---
    house(L, "Radio hut", 52.0, -6.0, 60.0, 2.0, {
        "W": [(4, DOOR_W, 0, DOOR_H)], "N": [(4, 1.2, LOW, 2.0)], "S": [(4, 1.2, LOW, 2.0)]}, mat="clay_dark",
        roof_walkable=False, parapet=0.0)
    L.block("Antenna", 61.0, -1.0, 61.4, -0.6, 0.0, 14.0, "Metal", "rust")
    # A low wall around the hut, open to the west and the north.
    L.wall("Radio wall S", "x", 48.0, 66.0, -10.0, -9.6, 0.0, HIGH, "Concrete", "compound_wall", [(50.5, 3.0, 0, HIGH)])
    L.wall("Radio wall E", "z", -9.6, 6.0, 65.6, 66.0, 0.0, HIGH, "Concrete", "compound_wall")
    L.wall("Radio wall N", "x", 48.0, 66.0, 6.0, 6.4, 0.0, LOW, "Concrete", "compound_wall", [(56.0, 3.0, 0, LOW)])
    L.block("Radio wall W", 48.0, -9.6, 48.4, -5.0, 0.0, HIGH, "Concrete", "compound_wall")
    L.block("Radio generator", 62.0, -8.0, 64.4, -6.4, 0.0, 1.3, "Metal", "vehicle")
    for i, (x0, z0, x1, z1) in enumerate([(48, -16, 54, -15.2), (48, 8, 54, 8.8), (62, 20, 66, 20.8),
                                          (50, 34, 56, 34.8)]):
        L.block(f"Plateau sandbags {i}", x0, z0, x1, z1, 0.0, LOW, "Dirt", "sandbag")
    # The outcrop: a flat rock 2.0 high reached by a ramp, with a rock lip as low cover.
    L.block("Outcrop", 56.0, 40.0, 66.0, 48.0, 0.0, 2.0, "Dirt", "rock", True)
    L.ramp("Outcrop ramp", 61.0, 35.0, 0.0, 2.0, 3.0, 5.0, "N", "Dirt", "rock")
    L.block("Outcrop lip", 56.0, 47.6, 66.0, 48.0, 2.0, 2.0 + LOW, "Dirt", "rock")
    L.block("Outcrop lip W", 56.0, 40.0, 56.4, 47.6, 2.0, 2.0 + LOW, "Dirt", "rock")
    for i, (x, z, w, h, d, yaw) in enumerate([(50, -40, 2.6, HIGH, 2.0, 25), (64, -28, 2.0, LOW, 1.6, 55),
                                              (48, 50, 2.2, LOW, 1.8, 10), (66, 6, 2.4, HIGH, 2.0, 40),
                                              (52, 22, 1.8, LOW, 1.6, 70)]):
        rock(L, f"Plateau rock {i}", x, z, w, h, d, yaw)
    for i, (x, z) in enumerate([(50, -4), (56, -12), (63, 30), (-22, -30), (-4, 30)]):
        L.prop("lamp", f"Lamp {i}", (x, 0, z), 0, (0.2, 5.0, 0.2), "lamp", color=(1.0, 0.92, 0.75), range=10,
               intensity=0.6)

    # --- Player starts: eight places. ---
    L.start("south road", -18, 0, -56, 10)
    L.start("compound courtyard", -20, 0, -2, 270)
    L.start("village street", -40, 0, 42, 150)
    L.start("riverbed south", 37, -2.5, -56, 340)
    L.start("plateau east", 66, 0, -20, 270)
    L.start("keep roof", -22, keep_top, -2, 90)
    L.start("west plain", -66, 0, -30, 45)
    L.start("outcrop", 61, 2.0, 44, 225)

    P = L.post
    # Compound
    P("compound", -12, 0, -13.4, 180); P("compound", -4, 0, -8.6, 0); P("compound", -20, 0, 10.6, 0)
    P("compound", -6.5, 0, 7.4, 90); P("compound", -24, 0, -12.6, 0); P("compound", -34, 0, 3.4, 90)
    P("compound", -26, keep_top, 4.6, 0); P("compound", -16, keep_top, -6.6, 180); P("compound", -17, 2.0, 18.4, 0)
    P("compound", -8, 0, 0.0, 90); P("compound", -34, 0.05, 13, 90); P("compound", -6, 0.05, -18.5, 0)
    # Village
    P("village", -46, 0, 43.4, 180); P("village", -10, 0, 44.0, 180); P("village", 4, 0, 41.4, 90)
    P("village", 20, 0, 43.4, 180); P("village", -57, 3.25, 32, 180); P("village", -24, 3.25, 50, 180)
    P("village", 2, 0, 48, 180); P("village", -39, 0.05, 34, 180)
    # Riverbed and bridge
    P("river", 33, bed_y, -48.6, 0); P("river", 41, bed_y, 2.0, 180); P("river", 39, bed_y, 32.0, 180)
    P("river", 35.5, bed_y, -18.4, 180); P("river", 37, 0.0, -6.0, 90)
    # South
    P("south", -23, 0, -34.4, 180); P("south", -13, 0, -34.4, 180); P("south", -2, 4.0, -46, 180)
    P("south", -38.5, 0, -36, 90); P("south", -12, 0, -26.6, 0); P("south", 10, 0, -34.8, 0)
    # Motor pool and camp
    P("west", -51, 0, -42.2, 0); P("west", -57.5, 0, -45.0, 90); P("west", -57.0, 0, -40.0, 90)
    P("west", -55, 0, -10.6, 180); P("west", -50, 0, -6.8, 90); P("west", -63, 0, -6.6, 180)
    P("west", -52, 0, 7.2, 0)
    # East plateau
    P("east", 51, 0, -14.6, 180); P("east", 51, 0, 9.4, 0); P("east", 64, 0, 21.4, 0); P("east", 53, 0, 35.4, 0)
    P("east", 60, 2.0, 46.5, 200); P("east", 56, 0.05, -2, 270); P("east", 50, 0, -42, 300)

    R = L.route
    R("compound", (-24, 0, -11.4), (-8, 0, -11.4), (-8, 0, 4), (-24, 0, 7))
    R("compound", (-36, 0, -6), (-36, 0, 6))
    R("compound", (-28, keep_top, 3.5), (-16, keep_top, 3.5), (-16, keep_top, -5.5))
    R("village", (-64, 0, 42), (-30, 0, 44), (10, 0, 44))
    R("village", (-30, 0, 24), (-2, 0, 24), (20, 0, 24))
    R("river", (37, bed_y, -54), (37, bed_y, -14), (37, bed_y, 20))
    R("river", (37, bed_y, 56), (37, bed_y, 24))
    R("south", (-36, 0, -46), (-2, 0, -40), (20, 0, -46))
    R("south", (-60, 0, -30), (-46, 0, -10), (-60, 0, 6))
    R("east", (50, 0, -30), (50, 0, 28), (62, 0, 28))
    R("east", (64, 0, -44), (64, 0, -14))
    R("west", (-56, 0, -56), (-56, 0, -44), (-50, 0, -34), (-48, 0, -20))
    R("west", (-66, 0, -10), (-52, 0, -10), (-48, 0, 12))
    R("east", (50, 0, -8.2), (60.5, 0, -8.2), (63, 0, 4.6), (50, 0, 4.6))
    return L


# ---------------------------------------------------------------------------------------------
# Slots: the soldiers of each slot, drawn from posts and routes by difficulty.
# ---------------------------------------------------------------------------------------------

def difficulty(slot, nearest=30.0):
    """The soldiers' ways at `slot`; `nearest` is how far (metres) the nearest of them has to go to
    the player's start."""
    t = slot / 19.0
    # The first slots teach: a warning before the first hits, an aim that never quite settles,
    # shorter bursts, rounds that lose their bite at range and soldiers who hear shots only nearby,
    # so that they come in ones and twos. It holds for the first five slots and is gone by slot 10.
    early = min(1.0, max(0.0, (10.0 - slot) / 6.0))
    return {
        "reaction_time": r3(0.9 - 0.45 * t),
        "spread": r3(7.0 - 4.5 * t),
        "sight_range": r3(35 + 35 * t),
        "cover_use": r3(0.15 + 0.75 * t),
        "flank_chance": r3(0.6 * t),
        # Early soldiers come alone and miss a lot, so each round counts; late ones come in groups
        # that hit often, so a round costs less or a group would take a player down in a blink.
        "round_damage": r3(7.0 - 3.0 * t),
        "warning_chance": r3(0.85 * early),
        "settled_share": r3(0.25 + 0.35 * early),
        "falloff_start": 12.0,
        "falloff_end": 40.0,
        "falloff_floor": r3(1.0 - 0.6 * early),
        "burst_max": 5 - round(2 * early),
        "hearing": r3(1.0 - 0.5 * early),
        # Nobody stands at his post for ever: a soldier comes looking for a player nobody has seen
        # or heard, after a while in the first slots; from slot 3 on soon enough that he finds a
        # player still standing at the start within twenty seconds (at once when the nearest post
        # is far off, a few seconds later when it is near).
        "search_after": r3(40.0 - 5.0 * slot if slot <= 2 else min(6.0, max(1.0, 11.0 - nearest / 3.5))),
        # Two at once in the second half of the campaign when the posts are far off.
        "searchers": 2 if slot >= 10 and nearest > 30.0 else 1,
    }


def dist(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def yaw_towards(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])) % 360


def facing_away(yaw, frm, to):
    """Whether a soldier at `frm` facing `yaw` has its back (more or less) to `to`."""
    f = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
    d = (to[0] - frm[0], to[2] - frm[2])
    n = math.hypot(*d) or 1
    return (f[0] * d[0] + f[1] * d[1]) / n < 0.2


def slots_for(L, slots):
    out = []
    starts = list(L.starts)
    assert len(starts) >= len(slots), (L.name, len(starts), len(slots))
    for order, slot in enumerate(slots):
        rng = random.Random(1000 + slot)
        # Starts cycle through the level's areas; each slot gets its own.
        name, spos, syaw = starts[order]
        t = slot / 19.0
        kills = KILLS[slot]
        extra = 0 if slot < 4 else (1 if slot < 12 else 2)
        count = kills + extra
        min_dist = 32 - 14 * t
        patrol_share = 0.7 - 0.45 * t
        n_patrol = min(round(count * patrol_share), len(L.routes))
        # Early slots keep the soldiers on the ground and within reach of a first look around.
        early = t < 0.3
        max_dist = 60 if early else 1000

        def fits(p):
            return (not early or p[1] < 1.5) and dist(p, spos) <= max_dist

        candidates_routes = [(a, pts) for a, pts in L.routes
                             if min(dist(p, spos) for p in pts) >= min_dist * 0.6 and all(fits(p) for p in pts)]
        rng.shuffle(candidates_routes)
        soldiers = []
        for a, pts in candidates_routes[:n_patrol]:
            pts = list(pts)
            if rng.random() < 0.5:
                pts.reverse()
            yaw = yaw_towards(pts[0], pts[1])
            soldiers.append({"position": [r3(c) for c in pts[0]], "yaw": r3(yaw),
                             "patrol": [[r3(c) for c in p] for p in pts]})
        posts = [(a, p, y) for a, p, y in L.posts if dist(p, spos) >= min_dist and fits(p)]
        if early:
            # Early slots: guards look away from where the player comes in, so they are seen first.
            posts.sort(key=lambda q: (not facing_away(q[2], q[1], spos), rng.random()))
        else:
            rng.shuffle(posts)
        need = count - len(soldiers)
        # Spread the guards across areas rather than piling them into one.
        by_area = {}
        for q in posts:
            by_area.setdefault(q[0], []).append(q)
        chosen = []
        while len(chosen) < need and any(by_area.values()):
            for area in sorted(by_area):
                if by_area[area] and len(chosen) < need:
                    chosen.append(by_area[area].pop(0))
        if len(chosen) < need:
            # Not enough posts far away: take the nearest remaining ones.
            rest = sorted((q for q in L.posts if q not in chosen), key=lambda q: -dist(q[1], spos))
            chosen += rest[:need - len(chosen)]
        assert len(chosen) == need, (L.name, slot, need, len(chosen))
        for a, p, y in chosen:
            soldiers.append({"position": [r3(c) for c in p], "yaw": r3(y), "guard": [r3(c) for c in p]})
        remaining = [q for q in L.posts if q not in chosen and dist(q[1], spos) >= 20]
        rng.shuffle(remaining)
        waves = []
        # Waves from the third round of slots on; two in the last rounds.
        n_waves = 0 if slot < 8 else (1 if slot < 14 else 2)
        for w in range(n_waves):
            size = 2 + (1 if slot >= 12 else 0) + w
            group = remaining[:size]
            remaining = remaining[size:]
            if not group:
                break
            after = max(1, min(kills - 1, round(kills * (0.4 + 0.3 * w))))
            waves.append({"after_kills": after, "soldiers": [
                {"position": [r3(c) for c in p], "yaw": r3(y), "guard": [r3(c) for c in p]} for a, p, y in group]})
        # How far off the nearest soldier is, a climb counting four times its height (stairs and
        # ramps wind).
        nearest = min(dist(s["position"], spos) + 4.0 * abs(s["position"][1] - spos[1]) for s in soldiers)
        entry = {"slot": slot, "player": {"position": [r3(c) for c in spos], "yaw": r3(syaw)},
                 "difficulty": difficulty(slot, nearest), "soldiers": soldiers}
        if waves:
            entry["waves"] = waves
        out.append(entry)
    return out


def write(L, slots):
    doc = {
        "format": 1,
        "name": L.name,
        "title": L.title,
        "look": L.look,
        "materials": L.materials,
        "boundary": L.boundary,
        "geometry": L.geometry,
        "props": L.props,
        "mission_props": L.mission_props,
        "slots": slots_for(L, slots),
        "arena": team_spawns(L),
    }
    # One piece, prop or soldier per line keeps diffs of the layout readable.
    lines = ["{"]
    keys = list(doc)
    for i, k in enumerate(keys):
        v = doc[k]
        comma = "," if i + 1 < len(keys) else ""
        if k in ("geometry", "props", "mission_props"):
            lines.append(f'  "{k}": [')
            for j, item in enumerate(v):
                lines.append("    " + json.dumps(item) + ("," if j + 1 < len(v) else ""))
            lines.append("  ]" + comma)
        elif k == "slots":
            lines.append(f'  "{k}": [')
            for j, s in enumerate(v):
                lines.append("    {")
                lines.append(f'      "slot": {s["slot"]}, "player": {json.dumps(s["player"])},')
                lines.append(f'      "difficulty": {json.dumps(s["difficulty"])},')
                lines.append('      "soldiers": [')
                for n, sol in enumerate(s["soldiers"]):
                    lines.append("        " + json.dumps(sol) + ("," if n + 1 < len(s["soldiers"]) else ""))
                lines.append("      ]" + ("," if "waves" in s else ""))
                if "waves" in s:
                    lines.append('      "waves": [')
                    for n, wave in enumerate(s["waves"]):
                        lines.append("        " + json.dumps(wave) + ("," if n + 1 < len(s["waves"]) else ""))
                    lines.append("      ]")
                lines.append("    }" + ("," if j + 1 < len(v) else ""))
            lines.append("  ]" + comma)
        elif k == "arena":
            lines.append(f'  "{k}": {{')
            teams = list(v)
            for j, team in enumerate(teams):
                lines.append(f'    "{team}": [')
                for n, point in enumerate(v[team]):
                    lines.append("      " + json.dumps(point) + ("," if n + 1 < len(v[team]) else ""))
                lines.append("    ]" + ("," if j + 1 < len(teams) else ""))
            lines.append("  }" + comma)
        elif k == "materials":
            lines.append(f'  "{k}": {{')
            names = list(v)
            for j, name in enumerate(names):
                lines.append(f"    {json.dumps(name)}: {json.dumps(v[name])}" + ("," if j + 1 < len(names) else ""))
            lines.append("  }" + comma)
        else:
            lines.append(f"  {json.dumps(k)}: {json.dumps(v)}{comma}")
    lines.append("}")
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, f"{L.name}.json")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    json.loads(open(path).read())
    print(f"wrote {path}: {len(L.geometry)} pieces, {len(L.props)} props, {len(slots)} slots")
    if os.environ.get("LEVEL_POINTS_DIR"):
        # Every candidate place, for checking the whole pool rather than the places drawn.
        with open(os.path.join(os.environ["LEVEL_POINTS_DIR"], f"{L.name}_points.json"), "w") as f:
            json.dump({"starts": [[n, p, y] for n, p, y in L.starts], "posts": [[a, p, y] for a, p, y in L.posts],
                       "routes": [[a, pts] for a, pts in L.routes]}, f)


def main():
    env1_slots = [s for s in range(len(ENV)) if ENV[s] == "env1"]
    env2_slots = [s for s in range(len(ENV)) if ENV[s] == "env2"]
    write(build_env1(), env1_slots)
    write(build_env2(), env2_slots)
    return 0


if __name__ == "__main__":
    sys.exit(main())
