"""The arena's team spawn points of a level, drawn from the level's checked places.

Delta starts on the west side of a level and Recon on the east, each team on its own ground-level
places, at least 2.5 m apart, each point facing the middle of the level. Free-for-all uses both teams' points. Written
by level_generate.py into each level file's "arena" object, where the game's loader checks them.
"""
import math

SPAWNS_PER_TEAM = 16
MIN_GAP = 2.5


def r3(v):
    return round(float(v), 3)


def _pick(candidates, count):
    chosen = []
    for p in candidates:
        if all(math.hypot(p[0] - q[0], p[2] - q[2]) >= MIN_GAP for q in chosen):
            chosen.append(p)
        if len(chosen) == count:
            break
    return chosen


def team_spawns(level):
    # Ground-level places only: a bot spawned on a roof might have no way down.
    places = [p for _, p, _ in level.starts] + [p for _, p, _ in level.posts]
    for _, points in level.routes:
        places += points
    ground = sorted({(r3(p[0]), r3(p[1]), r3(p[2])) for p in places if p[1] < 0.5})
    delta = _pick(sorted(ground, key=lambda p: (p[0], p[2])), SPAWNS_PER_TEAM)
    recon = _pick(sorted(ground, key=lambda p: (-p[0], p[2])), SPAWNS_PER_TEAM)
    assert len(delta) == SPAWNS_PER_TEAM and len(recon) == SPAWNS_PER_TEAM, (level.name, len(delta), len(recon))
    assert not set(delta) & set(recon), level.name
    def facing_middle(p):
        return r3(math.degrees(math.atan2(-p[0], -p[2])) % 360)

    return {
        "Delta": [{"position": list(p), "yaw": facing_middle(p)} for p in delta],
        "Recon": [{"position": list(p), "yaw": facing_middle(p)} for p in recon],
    }
