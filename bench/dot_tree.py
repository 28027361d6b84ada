#!/usr/bin/env python3
"""Writes one random tree of boxes as a Lumora note and as a Graphviz graph.

Box N (from 0) is captioned "step N"; every box after the first hangs under
a box drawn uniformly from those before it that are less than ten levels
deep. Usage: dot_tree.py BOXES NOTE.lumo GRAPH.dot [SEED]
"""
import json
import random
import sys


def tree(boxes, seed):
    rng = random.Random(seed)
    parent, depth, open_parents = [-1], [1], [0]
    for n in range(1, boxes):
        p = open_parents[rng.randrange(len(open_parents))]
        parent.append(p)
        depth.append(depth[p] + 1)
        if depth[n] < 10:
            open_parents.append(n)
    return parent


def note(parent):
    nodes = [{"caption": "step %d" % n, "shapes": []} for n in range(len(parent))]
    for n, p in enumerate(parent):
        if p >= 0:
            nodes[p]["shapes"].append(nodes[n])
    diagram = {"diagramType": "transitionDiagram", "rootShapes": [nodes[0]]}
    return {"selectIndex": 0, "drawStartIndex": 0,
            "sheets": [{"caption": "Sheet1", "diagram": diagram}]}


def graph(parent):
    lines = ["digraph tree {", "  rankdir=LR;", "  node [shape=box];"]
    lines += ['  n%d [label="step %d"];' % (n, n) for n in range(len(parent))]
    lines += ["  n%d -> n%d;" % (p, n) for n, p in enumerate(parent) if p >= 0]
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    boxes, note_path, dot_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    parent = tree(boxes, seed)
    with open(note_path, "w", encoding="utf-8") as f:
        f.write(json.dumps(note(parent), ensure_ascii=False, separators=(",", ":")))
    with open(dot_path, "w", encoding="utf-8") as f:
        f.write(graph(parent))


if __name__ == "__main__":
    main()
