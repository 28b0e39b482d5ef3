#!/usr/bin/env python3
"""Fails when game code includes a folder of a layer above its own, or when two game subsystems
include each other in a circle.

The build already refuses an upward include (each layer's library sees only its own and lower
layers' folders); this check runs before the build so that every offending include is listed at
once, with the file, the line and the layer it reaches, instead of the first compile error.
The layer order lives in cmake/Layers.cmake, which the build reads too.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SUBSYSTEMS = "subsystems"


def read_layers():
    """Reads the ordered `graylock_layer(<name> <folders...>)` lines of cmake/Layers.cmake."""
    layers = []
    line_form = re.compile(r"^\s*graylock_layer\(\s*(\w+)((?:\s+[\w/]+)+)\s*\)")
    with open(os.path.join(ROOT, "cmake", "Layers.cmake"), encoding="utf-8") as f:
        for line in f:
            m = line_form.match(line)
            if m:
                layers.append((m.group(1), m.group(2).split()))
    if not layers:
        sys.exit("check_layers: no graylock_layer(...) lines in cmake/Layers.cmake")
    return layers


def circles(edges):
    """One shortest circle through each folder that lies on one, each circle reported once."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
    found = []
    seen = set()
    for start in sorted(graph):
        # Breadth-first from `start` back to itself gives its shortest circle.
        paths = [[start]]
        visited = {start}
        circle = None
        while paths and circle is None:
            grown = []
            for path in paths:
                for nxt in sorted(graph.get(path[-1], [])):
                    if nxt == start:
                        circle = path
                        break
                    if nxt not in visited:
                        visited.add(nxt)
                        grown.append(path + [nxt])
                if circle:
                    break
            paths = grown
        if circle and frozenset(circle) not in seen:
            seen.add(frozenset(circle))
            found.append(circle)
    return found


def main():
    layers = read_layers()
    rank = {}
    layer_of = {}
    for index, (name, folders) in enumerate(layers):
        for folder in folders:
            rank[folder] = index
            layer_of[folder] = name
    subsystem_folders = set(dict(layers).get(SUBSYSTEMS, []))
    offences = []
    edges = {}
    src = os.path.join(ROOT, "src")
    for folder in sorted(rank):
        base = os.path.join(src, folder)
        for dirpath, _, files in os.walk(base):
            for file in sorted(files):
                if not file.endswith((".hpp", ".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, file)
                rel = os.path.relpath(path, ROOT)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = m.group(1).split("/")[0]
                        if target not in rank:
                            continue
                        if rank[target] > rank[folder]:
                            offences.append(f"{rel}:{number}: #include \"{m.group(1)}\" reaches "
                                            f"layer {layer_of[target]} ({target}) from layer "
                                            f"{layer_of[folder]} ({folder})")
                        elif (target != folder and target in subsystem_folders
                              and folder in subsystem_folders):
                            edges.setdefault((folder, target), f"{rel}:{number}: #include \"{m.group(1)}\"")
    # Subsystems share a layer, so they may use each other, but never in a circle.
    for circle in circles(edges):
        steps = "\n".join(f"  {edges[(a, b)]}" for a, b in zip(circle, circle[1:] + circle[:1]))
        offences.append(f"subsystems {' -> '.join(circle + circle[:1])} include each other in a circle:\n{steps}")
    for offence in offences:
        print(offence)
    if offences:
        print(f"check_layers: {len(offences)} include(s) against the layer order "
              "(docs/ARCHITECTURE.md lists it)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
