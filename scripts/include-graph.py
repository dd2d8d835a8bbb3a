#!/usr/bin/env python3
"""Draws which folder of the program includes which: one arrow per pair of folders, labelled
with the number of #include lines behind it, as Graphviz dot on standard output.

    scripts/include-graph.py | dot -Tpng -o docs/include-graph.png
    scripts/include-graph.py --check    # exit 1 on an arrow the layers do not allow

Only the product's folders count (not tests/, bench/ or fuzz/)."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ["ui", "cli", "commands", "engine", "engine/platform"]
# Who may include whom, besides itself: each layer only the one below it.
ALLOWED = {
    "ui": {"commands"},
    "cli": {"commands"},
    "commands": {"engine"},
    "engine": {"engine/platform"},
    "engine/platform": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    relative = path.relative_to(ROOT).parent.as_posix()
    return relative if relative in FOLDERS else None


def headers_by_name():
    names = {}
    for folder in FOLDERS:
        for header in (ROOT / folder).glob("*.h"):
            names.setdefault(header.name, folder)
    return names


def edges():
    names = headers_by_name()
    counts = {}
    for folder in FOLDERS:
        for source in sorted((ROOT / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                target = names.get(pathlib.PurePosixPath(included).name)
                if target is not None and target != folder:
                    key = (folder, target)
                    counts.setdefault(key, []).append(f"{source.name} -> {included}")
    return counts


def main():
    counts = edges()
    if "--check" in sys.argv:
        wrong = {k: v for k, v in counts.items() if k[1] not in ALLOWED[k[0]]}
        for (source, target), lines in sorted(wrong.items()):
            print(f"{source} -> {target}: " + ", ".join(lines))
        return 1 if wrong else 0
    print("digraph includes {")
    print('  rankdir=TB; node [shape=box, fontname="sans-serif"];')
    for folder in FOLDERS:
        print(f'  "{folder}/";')
    for (source, target), lines in sorted(counts.items()):
        colour = "black" if target in ALLOWED[source] else "red"
        print(f'  "{source}/" -> "{target}/" [label="{len(lines)}", color={colour}];')
    print("}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
