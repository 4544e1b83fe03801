#!/usr/bin/env python3
"""Builds the track scenes Track_02 ... Track_06 (content/scenes/track_02.json ... track_06.json).

Every track starts as a copy of content/scenes/track_01.json, so its interface pages, race manager,
lap counter, cameras, pause and touch layers stay in step with the first track; this builder then
gives it its own racing line, road and verge sizes, surfaces, laps, start grid, sky and scenery,
the knobs of the decorations its TrackBuilder makes from the line (`decor`: kerbs, trees, hills …)
and its light and air (the root object "Environment": sun, sky gradient, ambient light, fog).
The output is committed; run it after a change (or after Track_01's interface changed) and commit
the scenes with it:

    python3 scripts/build_track_scenes.py          (stdlib only)

A track is drawn as a polygon of corners, each rounded by an arc of its own radius; the waypoints
follow the arcs and the straights between them, waypoint 0 lies on the start straight, the start
line 16 units after it and the grid between the two (as on Track_01). Heights, verge overrides and
bridges are functions of the distance along the loop from waypoint 0. The builder checks what the
race needs of the line (no fold in a corner, scenery clear of the track, a checkpoint on both levels
where the track crosses itself) and stops with a message naming the track when a check fails.
"""

import copy
import json
import math
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
BASE_SCENE = os.path.join(CONTENT, "scenes", "track_01.json")

# Where the start sits relative to waypoint 0, along the start straight (as on Track_01).
START_LINE_AHEAD = 16.0
GRID_FRONT = 14.0  # the first grid place, 2 units behind the line
GROUND_DROP = 1.0  # the ground lies this far below the lowest road
WALL_THICKNESS = 0.5


class TrackError(Exception):
    pass


def grid_place(slot):
    """(right of the line, ahead of waypoint 0) of grid slot 0, 1, 2, ...: two abreast, staggered."""
    return (-1.0 if slot % 2 == 0 else 1.0, GRID_FRONT - (slot % 2) - 3.0 * (slot // 2))


# ---------------------------------------------------------------- vectors in the ground plane (x, z)

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def length(a):
    return math.hypot(a[0], a[1])


def unit(a):
    n = length(a)
    return (a[0] / n, a[1] / n)


def left_of(d):
    """The left-hand normal of a direction (x right, z forward: the car's right is +x facing +z)."""
    return (-d[1], d[0])


def rnd(v, digits=3):
    r = round(v, digits)
    return 0.0 if r == 0 else r


# ---------------------------------------------------------------- the line from rounded corners

def rounded_loop(corners, start_offset, max_step=8.0, arc_step_deg=22.5, arc_step_len=6.0):
    """Waypoints of a loop through polygon corners (x, z, radius), each rounded by an arc, as
    ((x, z), corner index or None) pairs: the corner whose arc a waypoint lies on.

    Waypoint 0 lies `start_offset` after the end of corner 0's arc, on the straight to corner 1."""
    n = len(corners)
    arcs = []
    for i in range(n):
        a = corners[i - 1][:2]
        p = corners[i][:2]
        b = corners[(i + 1) % n][:2]
        r = corners[i][2]
        d1 = unit(sub(p, a))
        d2 = unit(sub(b, p))
        cross = d1[0] * d2[1] - d1[1] * d2[0]
        dot = d1[0] * d2[0] + d1[1] * d2[1]
        theta = math.atan2(abs(cross), dot)
        tangent = r * math.tan(theta / 2.0)
        start = sub(p, mul(d1, tangent))
        end = add(p, mul(d2, tangent))
        side = 1.0 if cross > 0 else -1.0
        centre = add(start, mul(left_of(d1), side * r))
        steps = max(1, int(math.ceil(theta / min(math.radians(arc_step_deg), arc_step_len / r))))
        phi0 = math.atan2(start[1] - centre[1], start[0] - centre[0])
        points = []
        for k in range(steps + 1):
            phi = phi0 + side * theta * k / steps
            points.append((centre[0] + r * math.cos(phi), centre[1] + r * math.sin(phi)))
        arcs.append({"start": start, "end": end, "tangent": tangent, "points": points,
                     "step": r * theta / steps if theta > 0 else max_step})

    loop = []  # (point, corner index or None)
    first = None
    for i in range(n):
        arc = arcs[i]
        nxt = arcs[(i + 1) % n]
        edge = sub(nxt["start"], arc["end"])
        edge_length = length(edge)
        if edge_length < -1e-6 or arc["tangent"] + nxt["tangent"] > length(sub(corners[(i + 1) % n][:2],
                                                                             corners[i][:2])) + 1e-6:
            raise TrackError("corners %d and %d: their arcs overlap (radii too big for the edge)" % (i, i + 1))
        for pt in arc["points"]:
            loop.append((pt, i))
        along = straight_stations(edge_length, arc["step"], nxt["step"], max_step,
                                  start_offset if i == 0 else None)
        d = unit(edge) if edge_length > 1e-9 else (0.0, 0.0)
        for t in along:
            if i == 0 and abs(t - start_offset) < 1e-9:
                first = len(loop)
            loop.append((add(arc["end"], mul(d, t)), None))
    if first is None:
        raise TrackError("the start straight is too short for start_offset %.1f" % start_offset)
    return loop[first:] + loop[:first]


def corner_ranges(loop, corners):
    """For each corner, the (first, last) waypoint index of its arc in a tagged loop."""
    ranges = []
    for i in range(corners):
        idx = [k for k, (_, c) in enumerate(loop) if c == i]
        ranges.append((idx[0], idx[-1]))
    return ranges


def straight_stations(edge_length, step_in, step_out, max_step, forced=None):
    """Distances of the waypoints inside a straight: steps grow from the arcs' own spacing up to
    max_step, so the spline does not bulge where short arc steps meet long straight ones."""
    if edge_length <= 1e-6:
        return []
    front, back = [], []
    t, h = 0.0, step_in
    u, g = edge_length, step_out
    while True:
        h2 = min(h * 1.6, max_step)
        g2 = min(g * 1.6, max_step)
        if t + h2 > u - g2 - 0.5 * max_step:
            break
        t += h2
        u -= g2
        h, g = h2, g2
        front.append(t)
        back.append(u)
    gap = u - t
    m = max(1, int(math.ceil(gap / max_step)))
    middle = [t + gap * k / m for k in range(1, m)]
    stations = front + middle + list(reversed(back))
    stations = [s for s in stations if 0.5 < s < edge_length - 0.5]
    if forced is not None:
        if not 0.0 < forced < edge_length:
            return stations
        stations = [s for s in stations if abs(s - forced) > 2.5] + [forced]
        stations.sort()
    return stations


def insert_stations(loop, distances, room=1.5):
    """Adds waypoints at the given distances along the tagged loop from waypoint 0 (for sharp height
    changes such as a jump, or a crossing), keeping the plan of the line. Each must fall on a straight;
    straight waypoints closer than `room` to one are dropped, so the spacing stays even."""
    if not distances:
        return list(loop)
    points = [p for p, _ in loop]
    cum = cumulative(points)
    n = len(points)
    out = []
    for k in range(n):
        if loop[k][1] is None and k > 0 and any(abs(cum[k] - d) < room for d in distances):
            continue
        out.append((cum[k], loop[k]))
    for d in distances:
        k = max(i for i in range(n) if cum[i] <= d)
        if loop[k][1] is not None and loop[(k + 1) % n][1] is not None and cum[k] != d:
            raise TrackError("a waypoint at distance %.1f would fall inside a corner" % d)
        a, b = points[k], points[(k + 1) % n]
        f = (d - cum[k]) / (cum[k + 1] - cum[k])
        out.append((d, (add(a, mul(sub(b, a), f)), None)))
    out.sort(key=lambda e: e[0])
    return [e[1] for e in out]


def footprint_points(it):
    """Points around the edge of an item's footprint on the ground: a rectangle for boxes and stands,
    an ellipse for round things, turned by the item's yaw."""
    x, z = it["position"][0], it["position"][2]
    hx, hz = 0.5 * it["size"][0], 0.5 * it["size"][2]
    if it["kind"] == "Hill":
        hx, hz = 0.8 * hx, 0.8 * hz  # the dome's edge is only a few centimetres high
    if it["kind"] in ("Box", "Grandstand"):
        local = [(sx * hx, sz * hz) for sx in (-1, 0, 1) for sz in (-1, 0, 1) if sx or sz]
    else:
        local = [(hx * math.cos(a), hz * math.sin(a)) for a in [k * math.pi / 6 for k in range(12)]]
    yaw = math.radians(it["yaw"])
    c, s = math.cos(yaw), math.sin(yaw)
    # A turn by yaw about the vertical takes local (x, z) to (x c + z s, −x s + z c).
    return [(x + lx * c + lz * s, z - lx * s + lz * c) for lx, lz in local] + [(x, z)]


def cumulative(points):
    cum = [0.0]
    for k in range(len(points)):
        cum.append(cum[-1] + length(sub(points[(k + 1) % len(points)], points[k])))
    return cum


# ---------------------------------------------------------------- the circuit's own spline

class Circuit:
    """The game's WaypointCircuit: a Catmull-Rom spline through the waypoints, parametrised by the
    fraction of chord distance (see game/track/waypoint_circuit.h)."""

    def __init__(self, points3):
        self.p = list(points3)
        self.n = len(points3)
        self.d = [0.0]
        for k in range(self.n):
            a, b = self.p[k], self.p[(k + 1) % self.n]
            self.d.append(self.d[-1] + math.dist(a, b))
        self.length = self.d[-1]

    def at(self, dist):
        L = self.length
        d = dist - math.floor(dist / L) * L
        point = 0
        while self.d[point] < d:
            point += 1
        n = self.n
        p1n = (point - 1 + n) % n
        lo, hi = self.d[p1n], self.d[point]
        i = (d - lo) / (hi - lo) if hi != lo else 0.0
        i = min(max(i, 0.0), 1.0)
        p0, p1, p2, p3 = (self.p[(point - 2 + n) % n], self.p[p1n], self.p[point % n], self.p[(point + 1) % n])
        return tuple(0.5 * (2 * p1[c] + (p2[c] - p0[c]) * i + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * i * i +
                            (3 * p1[c] - p0[c] - 3 * p2[c] + p3[c]) * i * i * i) for c in range(3))

    def direction(self, dist):
        a, b = self.at(dist), self.at(dist + 0.1)
        h = unit((b[0] - a[0], b[2] - a[2]))
        return h

    def samples(self, step=1.0):
        """(distance, position, horizontal direction) every `step` units of chord distance."""
        count = int(self.length / step)
        return [(k * self.length / count, self.at(k * self.length / count), self.direction(k * self.length / count))
                for k in range(count)]


# ---------------------------------------------------------------- one track

class Track:
    """What differs between two tracks; build() turns it into a scene from the Track_01 base."""

    def __init__(self, scene, name, corners, start_offset, laps, road=6.0, verge=2.0, wall_height=0.6,
                 max_step=8.0, checkpoint_every=3, embankment=0.0, sky=(0.53, 0.72, 0.92), colors=None):
        self.scene = scene
        self.name = name
        self.corners = corners
        self.start_offset = start_offset
        self.laps = laps
        self.road = road
        self.verge = verge
        self.wall_height = wall_height
        self.max_step = max_step
        self.checkpoint_every = checkpoint_every
        self.embankment = embankment
        self.sky = sky
        self.colors = colors or {}
        self.ground_tag = "Grass"
        self.ground_margin = 60.0
        self.height = lambda s: 0.0          # height of the line at distance s from waypoint 0
        self.extra_stations = []              # distances that need a waypoint of their own
        self.verge_at = lambda s: None        # (width, surface tag) of the verges from s on, or None
        self.bridges = []                     # (from, to) distance ranges that are bridges
        self.crossing_checkpoints = []        # distances that need a checkpoint (both levels of a crossing)
        self.scenery = []
        self.scenery_plan = None              # fn(track): adds the scenery, called once the line is known
        self.ai_spread = 0.6                  # how far apart the drivers' targets spread after a corner
        # Added to Track_01's addGlobalSpeedOffset of every computer car, per difficulty (0 Easy, 1 Medium,
        # 2 Expert): the same table drives differently on each circuit, so each track evens it out here,
        # measured with `vexo report` against the autopilot. One number shifts every computer car; a list
        # shifts each grid place (2, 3, 4) on its own, for the cars that suit a circuit better than others.
        self.difficulty_speed_shift = {}
        # Other fields of a difficulty's row replaced on this track, per difficulty: {field: value}, one
        # value for every computer car (for example a smaller random slow-down where a street circuit
        # already spreads the cars out).
        self.difficulty_fields = {}
        self.water = []                       # (x, z, half width, half depth) of lakes and sea: nothing stands in them
        self.relief = None                    # fn(track, plan, distances): heights, bridges … once the plan is known
        self.decor = {}                       # the TrackBuilder's decorations: kerbs, trees, hills … (its `decor`)
        self.environment = {}                 # sun, sky, ambient light and fog of the root object "Environment"

    # -- the line

    def lay_out(self):
        """Where the corners fall along the loop, then the track's own relief on that plan."""
        loop = rounded_loop(self.corners, self.start_offset, self.max_step)
        plan = [p for p, _ in loop]
        cum = cumulative(plan)
        self.corner_spans = [(cum[a], cum[b]) for a, b in corner_ranges(loop, len(self.corners))]
        if self.relief:
            self.relief(self, plan, cum)

    def make_line(self):
        """The waypoints: the plan with the relief's extra stations, at the relief's heights."""
        loop = insert_stations(rounded_loop(self.corners, self.start_offset, self.max_step), self.extra_stations)
        self.corner_ranges = corner_ranges(loop, len(self.corners))
        plan = [p for p, _ in loop]
        self.plan = plan
        cum = cumulative(plan)
        self.stations = cum[:-1]
        self.waypoints = [(p[0], self.height(s), p[1]) for p, s in zip(plan, self.stations)]
        self.circuit = Circuit(self.waypoints)

    def check_line(self):
        """Stops the build on a line the race cannot use."""
        # No fold: the inner edge of every corner must keep clear of the line's centre of turn.
        half = 0.5 * self.road
        samples = self.circuit.samples(0.5)
        for k in range(len(samples)):
            d0 = samples[k - 1][2]
            d1 = samples[(k + 1) % len(samples)][2]
            turn = math.atan2(d0[0] * d1[1] - d0[1] * d1[0], d0[0] * d1[0] + d0[1] * d1[1])
            if abs(turn) > 1e-6:
                radius = 1.0 / abs(turn)
                if radius < half + 0.5:
                    raise TrackError("%s: the line turns with radius %.1f at distance %.0f, tighter than the road's "
                                     "half width" % (self.scene, radius, samples[k][0]))
        # The grid stands on the level.
        heights = [self.circuit.at(d)[1] for d in range(0, int(START_LINE_AHEAD) + 5)]
        if max(heights) - min(heights) > 0.05:
            raise TrackError("%s: the start straight is not level" % self.scene)
        # Slopes the cars can climb.
        for k in range(len(self.waypoints)):
            a, b = self.waypoints[k], self.waypoints[(k + 1) % len(self.waypoints)]
            run = math.hypot(b[0] - a[0], b[2] - a[2])
            if run > 0 and abs(b[1] - a[1]) / run > 0.45:
                raise TrackError("%s: the stretch after waypoint %d is steeper than 45%%" % (self.scene, k))

    # -- what the builder and the scenery need to know about the footprint

    def footprint(self, s):
        """Half the width of the track's body at distance s: road, verge, wall and bank."""
        verge = self.verge_at(s)
        v = verge[0] if verge else self.verge
        bank = 0.0
        if self.embankment > 0:
            bank = (self.height(s) - self.lowest() + GROUND_DROP) / self.embankment
        return 0.5 * self.road + v + WALL_THICKNESS + bank

    def lowest(self):
        return min(p[1] for p in self.waypoints)

    def line_samples(self):
        """(distance, position, half width of the body) every unit along the line."""
        if not hasattr(self, "_samples"):
            self._samples = [(d, p, self.footprint(self.station_of(d))) for d, p, _ in self.circuit.samples(1.0)]
            self._cells = {}
            for sample in self._samples:
                self._cells.setdefault(self.cell_of(sample[1][0], sample[1][2]), []).append(sample)
        return self._samples

    CELL = 8.0

    def cell_of(self, x, z):
        return (int(math.floor(x / self.CELL)), int(math.floor(z / self.CELL)))

    def station_of(self, dist):
        """Plan distance (as the height and verge functions take it) of a chord distance of the circuit."""
        k = 0
        while k + 1 < len(self.circuit.d) and self.circuit.d[k + 1] < dist:
            k += 1
        k = min(k, len(self.stations) - 1)
        nxt = self.stations[k + 1] if k + 1 < len(self.stations) else cumulative(self.plan)[-1]
        span = self.circuit.d[k + 1] - self.circuit.d[k]
        f = (dist - self.circuit.d[k]) / span if span > 0 else 0.0
        return self.stations[k] + (nxt - self.stations[k]) * f

    def clearance(self, x, z, cap=float("inf")):
        """How far (x, z) lies outside the track's body (negative: on it), or `cap` when that is less.
        Searches ring by ring of cells around the point until no nearer sample can be left."""
        self.line_samples()
        if not hasattr(self, "_widest"):
            self._widest = max(half for _, _, half in self._samples)
        cx, cz = self.cell_of(x, z)
        best = cap
        for ring in range(0, 64):
            if ring * self.CELL - self._widest - self.CELL > best:
                break  # samples in this ring and beyond lie further than the best found
            cells = [(cx + i, cz + j) for i in range(-ring, ring + 1) for j in (-ring, ring)]
            cells += [(cx + i, cz + j) for i in (-ring, ring) for j in range(-ring + 1, ring)]
            for cell in set(cells):
                for _, p, half in self._cells.get(cell, ()):
                    best = min(best, math.hypot(x - p[0], z - p[2]) - half)
        return best

    def bounds(self):
        xs = [p[0] for _, p, _ in self.line_samples()]
        zs = [p[2] for _, p, _ in self.line_samples()]
        return min(xs), max(xs), min(zs), max(zs)

    # -- scenery helpers

    def item_clearance(self, it, cap=float("inf")):
        """How far the item's footprint keeps clear of the track's body (negative: it overlaps), or `cap`
        when that is less."""
        return min(self.clearance(x, z, cap) for x, z in footprint_points(it))

    def scatter(self, rng, count, make, clear=3.0, reach=45.0, spacing=3.0, tries=4000):
        """`count` items from make(rng, x, z) placed at random around the track, their footprints clear
        of its body by `clear` and their centres no further out than `reach`."""
        x0, x1, z0, z1 = self.bounds()
        placed = 0
        for _ in range(tries):
            if placed == count:
                break
            x = rng.uniform(x0 - reach, x1 + reach)
            z = rng.uniform(z0 - reach, z1 + reach)
            item = make(rng, x, z)
            radius = 0.5 * max(item["size"][0], item["size"][2])
            c = self.clearance(x, z, reach + 1.0)
            if c < clear + radius * 0.5 or c > reach or self.item_clearance(item, clear + 1.0) < clear:
                continue
            if any(math.hypot(x - o["position"][0], z - o["position"][2]) <
                   spacing + radius + 0.5 * max(o["size"][0], o["size"][2]) for o in self.scenery
                   if (o["kind"] == "Hill") == (item["kind"] == "Hill")):
                continue  # hills are the background: other things may stand on their slopes
            if any(((x - wx) / (wa + radius)) ** 2 + ((z - wz) / (wb + radius)) ** 2 < 1
                   for wx, wz, wa, wb in self.water):
                continue
            self.scenery.append(item)
            placed += 1

    def add_water(self, x, z, width, depth, col):
        """A lake: a flat ellipse that nothing else is placed in."""
        self.scenery.append(item("Hill", x, z, (width, 0.06, depth), col))
        self.water.append((x, z, 0.5 * width, 0.5 * depth))

    def beside(self, dist, side, gap, facing_track=True):
        """A point `gap` beyond the track's body at chord distance `dist`, on the left (side −1) or the
        right (+1), and the yaw that turns an item's local −z toward the line."""
        p = self.circuit.at(dist)
        d = self.circuit.direction(dist)
        right = (d[1], -d[0])
        half = self.footprint(self.station_of(dist))
        x = p[0] + right[0] * side * (half + gap)
        z = p[2] + right[1] * side * (half + gap)
        to_line = (-right[0] * side, -right[1] * side)
        yaw = math.degrees(math.atan2(-to_line[0], -to_line[1])) if facing_track else 0.0
        return x, z, yaw

    # -- the scene

    def start_frame(self):
        """Waypoint 0, the start direction and its right-hand vector."""
        p0 = self.waypoints[0]
        d = unit(sub((self.waypoints[1][0], self.waypoints[1][2]), (p0[0], p0[2])))
        return p0, d, (d[1], -d[0])

    def build(self, base):
        """The scene: a copy of `base` (Track_01's) with this track's line, start, sky and scenery."""
        self.lay_out()
        self.make_line()
        self.check_line()
        if self.scenery_plan:
            self.scenery_plan(self)
        for k, it in enumerate(self.scenery):
            if self.item_clearance(it) < 0.5:
                raise TrackError("%s: scenery %d (%s) stands on the track at (%.1f, %.1f)" %
                                 (self.scene, k, it["kind"], it["position"][0], it["position"][2]))
        scene = copy.deepcopy(base)
        scene["scene"] = self.scene
        objects = {o["name"]: o for o in scene["objects"]}
        cars = sum(1 for name in objects if name.startswith("Start_Position_0"))
        self.fill_track_path(objects["Track_Path"], cars)
        self.fill_start(objects)
        self.fill_difficulty(objects)
        self.fill_environment(scene, objects)
        for cam in ("Cam_P1", "Cam_P2"):
            camera = component(objects[cam], "Camera")
            camera.setdefault("fields", {})["backgroundColor"] = [rnd(c) for c in self.sky] + [1.0]
            objects[cam]["position"] = [rnd(v) for v in self.start_camera()]
        return scene

    def fill_difficulty(self, objects):
        """This track's shift of the computer drivers' speed offsets, on Track_01's difficulty table."""
        table = component(objects["Game_Manager"], "DifficultyManager")["fields"]["difficulties"]
        for level, shift in self.difficulty_speed_shift.items():
            if level >= len(table):
                raise TrackError("%s: difficulty %d has no row in Track_01's DifficultyManager" % (self.scene, level))
            row = table[level]
            offsets = row["addGlobalSpeedOffset"]
            shifts = list(shift) if isinstance(shift, (list, tuple)) else [shift] * len(offsets)
            if len(shifts) != len(offsets):
                raise TrackError("%s: difficulty %d shifts %d grid places, Track_01's row has %d"
                                 % (self.scene, level, len(shifts), len(offsets)))
            row["addGlobalSpeedOffset"] = [rnd(v + d, 3) for v, d in zip(offsets, shifts)]
        for level, fields in self.difficulty_fields.items():
            if level >= len(table):
                raise TrackError("%s: difficulty %d has no row in Track_01's DifficultyManager" % (self.scene, level))
            row = table[level]
            for name, value in fields.items():
                if name not in row:
                    raise TrackError("%s: difficulty %d: Track_01's row has no field '%s'" % (self.scene, level, name))
                row[name] = [value] * len(row[name])

    def fill_environment(self, scene, objects):
        """This track's light and air on the root object "Environment" (Track_01's copy, or a new one)."""
        env = objects.get("Environment")
        if env is None:
            env = {"id": max_id(scene["objects"]) + 1, "name": "Environment",
                   "components": [{"type": "Environment", "fields": {}}]}
            scene["objects"].append(env)
        fields = component(env, "Environment").setdefault("fields", {})
        fields.clear()
        for key, value in self.environment.items():
            fields[key] = [rnd(v) for v in value] if isinstance(value, (list, tuple)) else value

    def start_camera(self):
        """Where the chase cameras wait before the race: behind waypoint 0 (they follow their car at once)."""
        p0, d, _ = self.start_frame()
        return (p0[0] - 2.0 * d[0], p0[1] + 1.0, p0[2] - 2.0 * d[1])

    def fill_track_path(self, path, cars):
        """The line, the layout's sizes and marks, and what the builder adds around it."""
        layout = component(path, "TrackLayout")["fields"]
        waypoints = []
        n = len(self.waypoints)
        for k, p in enumerate(self.waypoints):
            w = {"position": [rnd(p[0]), rnd(p[1]), rnd(p[2])]}
            s0 = self.stations[k]
            s1 = self.stations[k + 1] if k + 1 < n else cumulative(self.plan)[-1]
            verge = self.verge_at(s0)
            if verge:
                w["vergeWidth"] = verge[0]
                if verge[1]:
                    w["vergeSurfaceTag"] = verge[1]
            if any(a < s1 and s0 < b for a, b in self.bridges):
                w["bridge"] = True
            if any(abs(s0 - c) < 1e-6 for c in self.crossing_checkpoints):
                w["checkpoint"] = True
            waypoints.append(w)
        layout.update({
            "waypoints": waypoints,
            "roadWidth": self.road,
            "vergeWidth": self.verge,
            "wallHeight": self.wall_height,
            "wallThickness": WALL_THICKNESS,
            "roadSurfaceTag": "Road",
            "vergeSurfaceTag": "Grass",
            "samplesPerSegment": 8,
            "checkpointEvery": self.checkpoint_every,
        })
        if self.embankment > 0:
            layout["embankmentSlope"] = self.embankment
        builder = component(path, "TrackBuilder")["fields"]
        builder.update({
            "groundTag": self.ground_tag,
            "groundMargin": self.ground_margin,
            "groundDrop": GROUND_DROP,
            "respawnOnGround": True,
            "respawnZoneHeight": 0.5,
            "respawnZones": [],
            "aiZones": self.ai_zones(cars),
            "surfaceColors": [{"tag": t, "color": [rnd(c) for c in col] + [1.0]} for t, col in self.colors.items()],
            "scenery": self.scenery,
            "decor": dict(self.decor),
        })

    def ai_zones(self, cars):
        """Before every real corner the drivers come back to the line; after it they spread out.
        Each zone holds one value per grid place (index = playerNumber − 1)."""
        n = len(self.waypoints)
        zones = {}
        spread = self.ai_spread
        lanes = [0.0, -spread, 0.0, spread]
        for a, b in self.corner_ranges:
            if b - a < 2:
                continue  # a kink, not a corner
            zones[(a - 1) % n] = {"l_allowRandomValue": [False] * cars, "l_targetsValues": [0.0] * cars,
                                  "successRate_BestTargetPos": [100] * cars}
            zones.setdefault((b + 1) % n, {"l_allowRandomValue": [True] * cars,
                                           "l_targetsValues": [lanes[i % 4] for i in range(cars)],
                                           "successRate_BestTargetPos": [100] + [80] * (cars - 1)})
        return [dict(waypoint=k, depth=1.0, **zones[k]) for k in sorted(zones)]

    def fill_start(self, objects):
        """The start line's trigger and laps, the grid behind it and the drivers' targets."""
        p0, d, right = self.start_frame()
        yaw = rnd(math.degrees(math.atan2(d[0], d[1])), 2)

        def at(side, ahead):
            on_line = self.circuit.at(ahead)
            return (on_line[0] + right[0] * side, on_line[1], on_line[2] + right[1] * side)

        line = at(0.0, START_LINE_AHEAD)
        start = objects["StartLine_lapCounter"]
        start["position"] = [rnd(line[0]), rnd(line[1] + 1.0), rnd(line[2])]
        start["rotation"] = [0, yaw, 0]
        component(start, "BoxCollider")["fields"]["size"] = [self.road + 2.0 * self.verge, 2.0, 1.0]
        component(start, "LapCounter")["fields"]["lapNumber"] = self.laps
        # As many grid places and targets as the base scene has.
        slot = 0
        while "Start_Position_0%d" % (slot + 1) in objects:
            p = at(*grid_place(slot))
            o = objects["Start_Position_0%d" % (slot + 1)]
            o["position"] = [rnd(p[0]), rnd(p[1]), rnd(p[2])]
            o["rotation"] = [0, yaw, 0]
            slot += 1
        if grid_place(slot - 1)[1] < 2.0:
            raise TrackError("%s: %d grid places do not fit behind the start line" % (self.scene, slot))
        k = 1
        while "P%d_Target" % k in objects:
            objects["P%d_Target" % k]["position"] = [rnd(p0[0]), rnd(p0[1]), rnd(p0[2])]
            k += 1



def max_id(objects):
    """The highest object id in a tree of scene objects."""
    return max([o.get("id", 0) for o in objects] + [max_id(o.get("children", [])) for o in objects] + [0])


def component(obj, type_name):
    for c in obj.get("components", []):
        if c["type"] == type_name:
            return c
    raise TrackError("object '%s' has no %s" % (obj["name"], type_name))


# ---------------------------------------------------------------- shared helpers of the plans

def scaled(corners, k, kr):
    """Corners with their positions scaled by k and their radii by kr."""
    return [(x * k, z * k, r * kr) for x, z, r in corners]


def smooth_profile(keys):
    """A height profile through (distance, height) keys: a monotone cubic, so it never overshoots a
    key (no bumps of its own) and keeps its slope through the keys (no steps)."""
    keys = sorted(keys)
    xs = [k[0] for k in keys]
    ys = [k[1] for k in keys]
    n = len(keys)
    delta = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    m = [delta[0]] + [0.0 if delta[i - 1] * delta[i] <= 0 else 0.5 * (delta[i - 1] + delta[i])
                      for i in range(1, n - 1)] + [delta[-1]]
    for i in range(n - 1):  # Fritsch-Carlson: limit the slopes so each piece stays monotone
        if delta[i] == 0:
            m[i] = m[i + 1] = 0.0
            continue
        a, b = m[i] / delta[i], m[i + 1] / delta[i]
        if a * a + b * b > 9:
            t = 3 / math.sqrt(a * a + b * b)
            m[i], m[i + 1] = t * a * delta[i], t * b * delta[i]

    def h(s):
        if s <= xs[0]:
            return ys[0]
        for i in range(n - 1):
            if s <= xs[i + 1]:
                w = xs[i + 1] - xs[i]
                t = (s - xs[i]) / w
                return (ys[i] * (2 * t ** 3 - 3 * t ** 2 + 1) + m[i] * w * (t ** 3 - 2 * t ** 2 + t) +
                        ys[i + 1] * (-2 * t ** 3 + 3 * t ** 2) + m[i + 1] * w * (t ** 3 - t ** 2))
        return ys[-1]
    return h


def color(r, g, b):
    return [r, g, b, 1.0]


def item(kind, x, z, size, col, yaw=0.0, y=0.0):
    col = list(col)[:3] + [1.0]
    return {"kind": kind, "position": [rnd(x), rnd(y), rnd(z)], "size": [rnd(s) for s in size],
            "yaw": rnd(yaw, 1), "color": [rnd(c) for c in col]}


def vary(rng, col, amount=0.08):
    return [min(1.0, max(0.0, c + rng.uniform(-amount, amount))) for c in col[:3]] + [1.0]


def grandstands(track, dists, side, col, gap=2.5, width=14.0, depth=6.0):
    """Stands facing the line at the given chord distances, `gap` beyond the track's body."""
    for dist in dists:
        x, z, yaw = track.beside(dist, side, gap + 0.5 * depth)
        track.scenery.append(item("Grandstand", x, z, (width, 4.0, depth), col, yaw))


# ---------------------------------------------------------------- the five tracks

def sunset_coast():
    """Fast and flowing: long straights joined by wide sweepers on a sunny coast."""
    t = Track("Track_02", "Sunset Coast",
              corners=scaled([(0, -42, 20), (0, 50, 24), (40, 78, 26), (96, 62, 22), (84, 0, 26),
                              (104, -50, 20), (40, -72, 24)], 0.84, 0.9),
              start_offset=8.0, laps=3, road=7.0, verge=2.5, sky=(0.98, 0.74, 0.55),
              colors={"Grass": (0.52, 0.66, 0.3), "Sand": (0.9, 0.8, 0.58)})
    t.ground_tag = "Sand"
    t.ai_spread = 0.8
    t.difficulty_speed_shift = {2: [0.12, 0.135, 0.08]}

    def plan(track):
        rng = random.Random(2)
        x0, x1, z0, z1 = track.bounds()
        # The sea along the east side, a beach in front of it.
        track.add_water(x1 + 95, 0.5 * (z0 + z1), 120, 420, (0.12, 0.45, 0.72))
        grandstands(track, [10, 24], -1, color(0.9, 0.35, 0.2))
        track.scatter(rng, 38, lambda r, x, z: item("Tree", x, z, (r.uniform(2.4, 3.4), r.uniform(5.5, 7.5),
                                                                 r.uniform(2.4, 3.4)),
                                                       vary(r, (0.25, 0.55, 0.22)), r.uniform(0, 360)),
                      clear=3.0, reach=35)
        track.scatter(rng, 30, lambda r, x, z: item("Bush", x, z, (r.uniform(1.5, 2.5), r.uniform(0.8, 1.3),
                                                                 r.uniform(1.5, 2.5)),
                                                       vary(r, (0.35, 0.55, 0.25)), r.uniform(0, 360)),
                      clear=1.5, reach=30)
        track.scatter(rng, 10, lambda r, x, z: item("Rock", x, z, (r.uniform(1.5, 3.0), r.uniform(0.8, 1.6),
                                                                 r.uniform(1.5, 3.0)),
                                                       vary(r, (0.62, 0.56, 0.5), 0.05), r.uniform(0, 360)),
                      clear=2.0, reach=40)
        track.scatter(rng, 6, lambda r, x, z: item("Hill", x, z, (r.uniform(40, 70), r.uniform(8, 16),
                                                                r.uniform(40, 70)),
                                                      vary(r, (0.6, 0.62, 0.36), 0.05), r.uniform(0, 360)),
                      clear=30, reach=110, spacing=5)
    # A warm low sun over the sea, an orange horizon, sandy hills; the designer's trees and stands
    # stand already, so the decorations add only a few.
    t.environment = {"sunDirection": [-0.85, -0.32, 0.35], "sunColor": [1.0, 0.78, 0.55, 1.0],
                     "skyTop": [0.33, 0.45, 0.75, 1.0], "skyHorizon": [1.0, 0.64, 0.4, 1.0],
                     "ambientSky": [0.6, 0.52, 0.55, 1.0], "ambientGround": [0.42, 0.32, 0.22, 1.0],
                     "sunSize": 5.0, "clouds": 0.25, "fogStart": 90.0, "fogEnd": 320.0}
    t.decor = {"seed": 2, "treeDensity": 2.0, "grandstands": 0, "bushShare": 0.5,
               "foliage": [[0.3, 0.55, 0.22, 1.0], [0.4, 0.58, 0.25, 1.0]],
               "hillColor": [0.66, 0.6, 0.4, 1.0], "hillTopColor": [0.58, 0.6, 0.36, 1.0], "hillHeight": 18.0,
               "bannerColor": [0.95, 0.45, 0.1, 1.0]}
    t.scenery_plan = plan
    return t


def harbour_streets():
    """Tight and technical: a narrow street circuit of square corners, a hairpin and a chicane."""
    t = Track("Track_03", "Harbour Streets",
              corners=scaled([(0, -30, 8), (0, 34, 7), (26, 34, 7), (26, 14, 7), (50, 14, 7), (50, 52, 8),
                              (82, 52, 8), (82, 6, 9), (66, 0, 7), (66, -30, 8), (44, -30, 10), (36, -24, 10),
                              (26, -24, 10), (18, -30, 10)], 0.92, 1.0),
              start_offset=4.0, laps=3, road=5.5, verge=1.2, wall_height=0.8, max_step=7.0,
              sky=(0.62, 0.7, 0.8),
              colors={"Grass": (0.4, 0.56, 0.32), "Concrete": (0.44, 0.46, 0.5), "Wall": (0.86, 0.86, 0.9)})
    t.ground_tag = "Concrete"
    t.ai_spread = 0.4
    t.difficulty_speed_shift = {1: -0.07, 2: [0.025, 0.015, 0.12]}
    # Fewer and smaller random slow-downs for Expert: on these streets they spread its times into Medium's.
    t.difficulty_fields = {2: {"speedOffset": -0.05, "waypointSuccesRate": 95}}

    def plan(track):
        rng = random.Random(3)
        grandstands(track, [8, 22], -1, color(0.2, 0.45, 0.85), width=12)
        palette = [(0.78, 0.72, 0.62), (0.7, 0.45, 0.35), (0.85, 0.82, 0.75), (0.55, 0.6, 0.68),
                   (0.9, 0.78, 0.5)]
        track.scatter(rng, 45, lambda r, x, z: item("Box", x, z, (r.uniform(6, 12), r.uniform(5, 16),
                                                                r.uniform(6, 12)),
                                                      vary(r, r.choice(palette), 0.04),
                                                      r.choice([0, 90, 0, 90, 15])),
                      clear=2.5, reach=40, spacing=2.0)
        containers = [(0.8, 0.25, 0.2), (0.2, 0.45, 0.7), (0.25, 0.6, 0.35), (0.9, 0.65, 0.15)]
        track.scatter(rng, 24, lambda r, x, z: item("Box", x, z, (2.4, 2.6, 6.0), list(r.choice(containers)) + [1.0],
                                                      r.choice([0, 90])),
                      clear=1.5, reach=30, spacing=1.0)
        track.scatter(rng, 6, lambda r, x, z: item("Cylinder", x, z, (r.uniform(5, 8), r.uniform(6, 10),
                                                                    r.uniform(5, 8)),
                                                      color(0.82, 0.84, 0.86)),
                      clear=3.0, reach=35)
        track.scatter(rng, 14, lambda r, x, z: item("Tree", x, z, (2.0, 4.5, 2.0), vary(r, (0.3, 0.5, 0.25))),
                      clear=1.5, reach=20)
    # Grey-blue harbour air under a clouded sky; streets of buildings, so no trees of the decorations.
    t.environment = {"sunDirection": [0.3, -0.8, 0.5], "sunColor": [0.86, 0.89, 0.94, 1.0],
                     "skyTop": [0.42, 0.52, 0.66, 1.0], "skyHorizon": [0.72, 0.78, 0.85, 1.0],
                     "ambientSky": [0.56, 0.61, 0.7, 1.0], "ambientGround": [0.34, 0.35, 0.38, 1.0],
                     "sunSize": 2.5, "clouds": 0.7, "fogStart": 50.0, "fogEnd": 210.0}
    t.decor = {"seed": 3, "treeDensity": 0.0, "grandstands": 0, "kerbColor": [0.85, 0.9, 1.0, 1.0],
               "hillColor": [0.4, 0.45, 0.44, 1.0], "hillTopColor": [0.5, 0.54, 0.56, 1.0], "hillHeight": 26.0,
               "bannerColor": [0.15, 0.35, 0.75, 1.0]}
    t.scenery_plan = plan
    return t


def alpine_ridge():
    """Hilly: a climb to a ridge, crests that lighten the cars and a jump on the way down."""
    t = Track("Track_04", "Alpine Ridge",
              corners=scaled([(0, -40, 12), (0, 50, 14), (40, 78, 14), (80, 56, 12), (64, 20, 10),
                              (100, 0, 14), (100, -84, 14), (40, -74, 14)], 0.82, 0.9),
              start_offset=6.0, laps=3, road=6.0, verge=2.0, embankment=0.9, sky=(0.45, 0.66, 0.95),
              colors={"Grass": (0.34, 0.55, 0.26), "Meadow": (0.3, 0.5, 0.24), "Bridge": (0.55, 0.55, 0.56)})
    t.ground_tag = "Meadow"
    t.ground_margin = 80.0
    t.ai_spread = 0.6
    t.difficulty_speed_shift = {2: 0.06}
    t.relief = ridge_profile

    def plan(track):
        rng = random.Random(4)
        x0, x1, z0, z1 = track.bounds()
        for k in range(10):
            a = 2 * math.pi * k / 10 + rng.uniform(-0.2, 0.2)
            rx, rz = 0.5 * (x1 - x0) + rng.uniform(70, 95), 0.5 * (z1 - z0) + rng.uniform(70, 95)
            x, z = 0.5 * (x0 + x1) + rx * math.cos(a), 0.5 * (z0 + z1) + rz * math.sin(a)
            w, h = rng.uniform(60, 90), rng.uniform(25, 45)
            track.scenery.append(item("Hill", x, z, (w, h, w), vary(rng, (0.42, 0.48, 0.4), 0.04)))
            track.scenery.append(item("Hill", x, z, (0.36 * w, 0.28 * h, 0.36 * w), color(0.95, 0.96, 0.98),
                                      y=0.72 * h))
        track.scatter(rng, 60, lambda r, x, z: item("Pine", x, z, (r.uniform(2.2, 3.2), r.uniform(6, 9),
                                                                 r.uniform(2.2, 3.2)),
                                                      vary(r, (0.14, 0.36, 0.18), 0.05)),
                      clear=2.0, reach=40, spacing=1.5)
        track.scatter(rng, 18, lambda r, x, z: item("Rock", x, z, (r.uniform(1.5, 4.0), r.uniform(1.0, 2.5),
                                                                 r.uniform(1.5, 4.0)),
                                                      vary(r, (0.55, 0.55, 0.55), 0.06), r.uniform(0, 360)),
                      clear=1.5, reach=40)
        track.scatter(rng, 8, lambda r, x, z: item("Hill", x, z, (r.uniform(20, 40), r.uniform(4, 9),
                                                                r.uniform(20, 40)),
                                                      vary(r, (0.3, 0.5, 0.24), 0.04)),
                      clear=12, reach=60, spacing=4)
        grandstands(track, [10], -1, color(0.85, 0.2, 0.2))
    # Crisp mountain light, a deep blue sky, pines and snow-capped hills.
    t.environment = {"sunDirection": [0.4, -0.9, 0.2], "sunColor": [1.0, 0.98, 0.95, 1.0],
                     "skyTop": [0.18, 0.4, 0.86, 1.0], "skyHorizon": [0.7, 0.83, 0.96, 1.0],
                     "ambientSky": [0.55, 0.62, 0.75, 1.0], "ambientGround": [0.3, 0.3, 0.28, 1.0],
                     "sunSize": 3.0, "clouds": 0.2, "fogStart": 120.0, "fogEnd": 380.0}
    t.decor = {"seed": 4, "treeDensity": 3.0, "pineShare": 0.75, "bushShare": 0.1, "grandstands": 1,
               "foliage": [[0.14, 0.34, 0.18, 1.0], [0.18, 0.4, 0.2, 1.0]],
               "hillColor": [0.36, 0.44, 0.36, 1.0], "hillTopColor": [0.96, 0.97, 0.99, 1.0], "hillHeight": 48.0,
               "bannerColor": [0.85, 0.15, 0.15, 1.0]}
    t.scenery_plan = plan
    return t


def dusty_farm():
    """Mixed surfaces: a tarmac lane through farmland whose corners are edged with dirt and long grass
    that cost a car dearly when it runs wide."""
    t = Track("Track_05", "Dusty Farm",
              corners=[(0, -36, 14), (0, 44, 12), (30, 62, 10), (64, 44, 12), (50, 14, 9), (78, -10, 12),
                       (60, -48, 12), (24, -56, 12)],
              start_offset=6.0, laps=3, road=6.0, verge=2.0, wall_height=0.45, sky=(0.86, 0.82, 0.66),
              colors={"Grass": (0.45, 0.6, 0.28), "Dirt": (0.58, 0.43, 0.27), "LongGrass": (0.3, 0.42, 0.14),
                      "Field": (0.74, 0.66, 0.36), "Wall": (0.55, 0.38, 0.22)})
    t.ground_tag = "Field"
    t.ai_spread = 0.6
    t.difficulty_speed_shift = {2: 0.05}

    def plan(track):
        rng = random.Random(5)
        x0, x1, z0, z1 = track.bounds()
        # Fields in stripes around the farm.
        for k in range(8):
            x = x0 - 40 + k * (x1 - x0 + 80) / 8
            track.scenery.append(item("Box", x, z1 + 48, (0.9 * (x1 - x0 + 80) / 8, 0.08, 40),
                                      color(0.45, 0.6, 0.25) if k % 2 else color(0.85, 0.75, 0.35)))
        barn_x, barn_z, _ = track.beside(70, 1, 16)
        track.scenery.append(item("Box", barn_x, barn_z, (10, 6, 14), color(0.7, 0.15, 0.12), 20))
        track.scenery.append(item("Box", barn_x, barn_z, (10.6, 1.2, 14.6), color(0.3, 0.3, 0.32), 20, y=6.0))
        for k in range(2):
            sx, sz, _ = track.beside(88 + 6 * k, 1, 12)
            track.scenery.append(item("Cylinder", sx, sz, (4.0, 11.0, 4.0), color(0.8, 0.8, 0.82)))
        track.scatter(rng, 30, lambda r, x, z: item("Box", x, z, (1.4, 1.2, 2.2), color(0.88, 0.76, 0.4),
                                                      r.uniform(0, 180)),
                      clear=1.5, reach=30, spacing=1.0)
        track.scatter(rng, 28, lambda r, x, z: item("Tree", x, z, (r.uniform(3, 4.5), r.uniform(5, 7.5),
                                                                 r.uniform(3, 4.5)),
                                                      vary(r, (0.3, 0.48, 0.2))),
                      clear=2.5, reach=40)
        track.scatter(rng, 30, lambda r, x, z: item("Bush", x, z, (r.uniform(1.4, 2.4), r.uniform(0.9, 1.4),
                                                                 r.uniform(1.4, 2.4)),
                                                      vary(r, (0.36, 0.5, 0.2))),
                      clear=1.0, reach=25)
        grandstands(track, [12], -1, color(0.95, 0.75, 0.2), width=10)
    # A yellow haze over dry fields, dusty hills and olive trees.
    t.environment = {"sunDirection": [-0.4, -0.7, 0.5], "sunColor": [1.0, 0.9, 0.7, 1.0],
                     "skyTop": [0.5, 0.6, 0.78, 1.0], "skyHorizon": [0.93, 0.85, 0.62, 1.0],
                     "ambientSky": [0.6, 0.58, 0.5, 1.0], "ambientGround": [0.44, 0.37, 0.22, 1.0],
                     "sunSize": 4.0, "clouds": 0.15, "fogStart": 50.0, "fogEnd": 240.0}
    t.decor = {"seed": 5, "treeDensity": 2.5, "grandstands": 1, "kerbColor": [1.0, 0.95, 0.75, 1.0],
               "foliage": [[0.42, 0.5, 0.22, 1.0], [0.5, 0.52, 0.26, 1.0]],
               "hillColor": [0.62, 0.57, 0.34, 1.0], "hillTopColor": [0.7, 0.64, 0.4, 1.0], "hillHeight": 16.0,
               "bannerColor": [0.9, 0.7, 0.15, 1.0]}
    t.scenery_plan = plan

    # Verges: dirt on the straights, long grass on the outside of the bends, wide where cars run off.
    def verge(s):
        for a, b in t.corner_spans:
            if a - 4 <= s <= b + 8:
                return (3.5, "LongGrass")
        return (2.5, "Dirt") if s > 40 else None
    t.verge_at = verge
    return t


def autumn_lakes():
    """Long: a figure of eight through autumn woods between two lakes, one diagonal bridged over the other."""
    k = 0.8
    t = Track("Track_06", "Autumn Lakes",
              corners=scaled([(-60, -60, 22), (60, 60, 20), (112, 60, 18), (112, -60, 18), (60, -60, 20),
                              (-60, 60, 22), (-112, 60, 18), (-112, -60, 18)], k, 1.0),
              start_offset=10.0, laps=2, road=6.5, verge=2.0, embankment=1.0, checkpoint_every=3,
              sky=(0.72, 0.8, 0.9),
              colors={"Grass": (0.5, 0.55, 0.26), "Woodland": (0.42, 0.46, 0.22), "Bridge": (0.62, 0.6, 0.58)})
    t.ground_tag = "Woodland"
    t.ai_spread = 0.6
    t.difficulty_speed_shift = {2: 0.06}
    t.relief = bridge_over_crossing

    def plan(track):
        rng = random.Random(6)
        for cx in (-k * 86, k * 86):
            track.add_water(cx, 0, 24, 54, (0.2, 0.42, 0.62))
        leaves = [(0.85, 0.4, 0.12), (0.9, 0.65, 0.15), (0.7, 0.2, 0.12), (0.6, 0.55, 0.15), (0.35, 0.45, 0.2)]
        track.scatter(rng, 90, lambda r, x, z: item("Tree", x, z, (r.uniform(2.6, 4.0), r.uniform(5, 8),
                                                                 r.uniform(2.6, 4.0)),
                                                      vary(r, r.choice(leaves), 0.05)),
                      clear=2.5, reach=40, spacing=1.5)
        track.scatter(rng, 20, lambda r, x, z: item("Pine", x, z, (2.4, 7.0, 2.4), vary(r, (0.16, 0.34, 0.18))),
                      clear=2.5, reach=40, spacing=1.5)
        track.scatter(rng, 25, lambda r, x, z: item("Bush", x, z, (1.8, 1.1, 1.8), vary(r, r.choice(leaves))),
                      clear=1.0, reach=30)
        grandstands(track, [8, 22], -1, color(0.25, 0.35, 0.7))
    # A golden autumn afternoon: low warm sun, trees in reds and golds round the lakes.
    t.environment = {"sunDirection": [0.5, -0.55, -0.4], "sunColor": [1.0, 0.86, 0.62, 1.0],
                     "skyTop": [0.38, 0.52, 0.78, 1.0], "skyHorizon": [0.95, 0.8, 0.56, 1.0],
                     "ambientSky": [0.58, 0.55, 0.55, 1.0], "ambientGround": [0.4, 0.32, 0.2, 1.0],
                     "sunSize": 4.0, "clouds": 0.35, "fogStart": 70.0, "fogEnd": 280.0}
    t.decor = {"seed": 6, "treeDensity": 2.0, "grandstands": 0,
               "foliage": [[0.85, 0.45, 0.15, 1.0], [0.75, 0.3, 0.12, 1.0], [0.9, 0.66, 0.2, 1.0],
                           [0.45, 0.5, 0.2, 1.0]],
               "hillColor": [0.5, 0.45, 0.26, 1.0], "hillTopColor": [0.62, 0.42, 0.2, 1.0], "hillHeight": 24.0,
               "bannerColor": [0.8, 0.3, 0.1, 1.0]}
    t.scenery_plan = plan
    return t


def ridge_profile(t, plan, cum):
    """Up to the ridge after the first bend, over two crests, then down the long straight to the
    south with a kicker in the middle that throws the cars into the air."""
    c = t.corner_spans
    total = cum[-1]
    j = 0.5 * (c[5][1] + c[6][0])  # the middle of the descent
    base = smooth_profile([(0, 0.0), (c[1][0] - 16, 0.0), (c[1][1] + 6, 4.0), (c[2][1], 6.5), (c[3][0], 7.0),
                           (c[4][0], 4.5), (c[4][1] + 8, 4.5), (c[5][0], 6.5), (c[5][1], 6.2), (j - 12, 5.5),
                           (j + 12, 3.8), (c[6][1], 0.6), (c[7][0], 0.0), (total, 0.0)])
    rise, drop = 1.4, 4.7
    t.extra_stations = [j - 10, j - 7, j - 4.5, j - 2.4, j - 1.0, j, j + 1.0, j + 2.4, j + 3.6, j + 4.7,
                        j + 6.5, j + 9.0, j + 12.0]

    def h(s):
        y = base(s)
        if j - 10 < s <= j:
            y += rise * ((s - (j - 10)) / 10.0) ** 1.5  # the kicker steepens toward its lip
        elif j < s < j + drop:
            y += rise * (1 - (s - j) / drop)  # the lip: the road falls away faster than a car can
        return y
    t.height = h


def bridge_over_crossing(t, plan, cum):
    """The figure of eight's second pass climbs over the first on a bridge: a checkpoint on both
    levels at the crossing, the bridge 11 units either side of it, ramps 50 units long."""
    first, second = find_crossing(plan, cum)
    t.height = smooth_profile([(second - 70, 0.0), (second - 62, 0.0), (second - 12, 4.6), (second + 12, 4.6),
                               (second + 62, 0.0), (second + 70, 0.0)])
    t.bridges = [(second - 11, second + 11)]
    t.extra_stations = [first, second]
    t.crossing_checkpoints = [first, second]


def find_crossing(plan, cum):
    """Distances from waypoint 0 of the two passes where the plan crosses itself: (first, second)."""
    n = len(plan)
    for i in range(n):
        a, b = plan[i], plan[(i + 1) % n]
        for j in range(i + 2, n):
            if (j + 1) % n == i:
                continue
            c, d = plan[j], plan[(j + 1) % n]
            r = sub(b, a)
            s = sub(d, c)
            den = r[0] * s[1] - r[1] * s[0]
            if abs(den) < 1e-9:
                continue
            q = sub(c, a)
            u = (q[0] * s[1] - q[1] * s[0]) / den
            v = (q[0] * r[1] - q[1] * r[0]) / den
            if 0 <= u < 1 and 0 <= v < 1:
                return cum[i] + u * (cum[i + 1] - cum[i]), cum[j] + v * (cum[j + 1] - cum[j])
    raise TrackError("the figure of eight does not cross itself")


TRACK_PLANS = [sunset_coast, harbour_streets, alpine_ridge, dusty_farm, autumn_lakes]


def main():
    with open(BASE_SCENE) as f:
        base = json.load(f)
    for make in TRACK_PLANS:
        t = make()
        scene = t.build(base)
        path = os.path.join(CONTENT, "scenes", t.scene.lower() + ".json")
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("%s: %s, %d waypoints, %.0f units, %d laps, %d pieces of scenery" %
              (path, t.name, len(t.waypoints), t.circuit.length, t.laps, len(t.scenery)))


if __name__ == "__main__":
    main()
