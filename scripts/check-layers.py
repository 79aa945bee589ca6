#!/usr/bin/env python3
"""Checks the layer rule of the source tree.

    scripts/check-layers.py [SRC_DIR]

Every folder of src/ is one layer.  A file may include headers of its own
layer and of the layers below it, never of a layer above it, and no file of
src/core may include a Qt header.  Each offending line is printed as
FILE:LINE: reason, and the exit status is 1 when there is any.
"""

import pathlib
import re
import sys

# Lowest first.  Layers on one rank do not include each other.
RANKS = [
    ["core/files"],
    ["core/text"],
    ["core/document"],
    ["core/convert", "core/dump", "core/page", "core/search", "core/print"],
    ["ui/common"],
    ["ui/print"],
    ["ui/dialogs", "ui/dump"],
    ["ui/main_window"],
    ["app", "cli"],
]
RANK = {layer: i for i, rank in enumerate(RANKS) for layer in rank}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*)$")


def layer_of(path: str):
    """The layer that a path below src/ belongs to, or None."""
    for layer in sorted(RANK, key=len, reverse=True):
        if path == layer or path.startswith(layer + "/"):
            return layer
    return None


def check(src: pathlib.Path):
    problems = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for file in files:
        rel = file.relative_to(src).as_posix()
        own = layer_of(rel)
        if own is None:
            problems.append(f"{rel}:1: the folder is no known layer")
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            where = f"{rel}:{number}: {line.strip()}"
            if own.startswith("core/") and kind == "<" and QT_HEADER.match(target):
                problems.append(f"{where}  -- the core must not include Qt")
                continue
            if kind != '"':
                continue
            other = layer_of(target)
            if other is None:
                problems.append(f"{where}  -- not a path below src/ of a known layer")
            elif other != own and RANK[other] >= RANK[own]:
                problems.append(f"{where}  -- {own} may not include {other}")
    return problems, len(files)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems, count = check(src)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check: {len(problems)} offending include(s) in {count} files")
        return 1
    print(f"layer check: {count} files keep the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
