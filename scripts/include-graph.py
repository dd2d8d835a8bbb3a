#!/usr/bin/env python3
"""Draws which folder of the program includes which: one arrow per pair of folders, labelled
with the number of #include lines behind it, as Graphviz dot on standard output.

    scripts/include-graph.py | dot -Tpng -o docs/include-graph.png
    scripts/include-graph.py --check    # exit 1 on an arrow the layers do not allow, or on an
                                        # engine header that reaches a front end through
                                        # commands/ without a reason in PASSED_THROUGH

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
# The engine's headers that reach the front ends through commands' headers, and why; the check
# follows every header the front ends include through commands/ and refuses any other.
PASSED_THROUGH = {
    "Wording.h": "a message's words, the one type every outcome and report is told in",
    "SystemErrorText.h": "the system's words for the reason an outcome or a file's state carries",
    "FileIdentity.h": "FileId, so that two names of one file are one file in a run",
    "FileId.h": "the type FileIdentity.h hands on; it holds no system type",
    "FileState.h": "what status tells of a file: its kind and state",
    "Layout.h": "the file's sizes that status and the pass rules print",
    "ProcessSetup.h": "PrepareProcessForChanges, called first by both main()s",
}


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


def engine_headers_through_commands():
    """Each engine header a front end's source reaches through commands/ headers, with how."""
    names = headers_by_name()
    reached = {}
    for front_end in ("ui", "cli"):
        for source in sorted((ROOT / front_end).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                name = pathlib.PurePosixPath(included).name
                if names.get(name) != "commands":
                    continue
                stack, seen = [("commands", name)], set()
                while stack:
                    folder, header = stack.pop()
                    if (folder, header) in seen:
                        continue
                    seen.add((folder, header))
                    text = (ROOT / folder / header).read_text(encoding="utf-8")
                    for inner in INCLUDE.findall(text):
                        inner_name = pathlib.PurePosixPath(inner).name
                        inner_folder = names.get(inner_name)
                        if inner_folder is None:
                            continue
                        if inner_folder != "commands":
                            how = f"{front_end}/{source.name} via commands/{name}"
                            reached.setdefault(inner_name, []).append(how)
                        stack.append((inner_folder, inner_name))
    return reached


def main():
    counts = edges()
    if "--check" in sys.argv:
        wrong = {k: v for k, v in counts.items() if k[1] not in ALLOWED[k[0]]}
        for (source, target), lines in sorted(wrong.items()):
            print(f"{source} -> {target}: " + ", ".join(lines))
        through = {k: v for k, v in engine_headers_through_commands().items()
                   if k not in PASSED_THROUGH}
        for header, ways in sorted(through.items()):
            print(f"{header} reaches the front ends through commands/: " + ", ".join(sorted(set(ways))))
        return 1 if wrong or through else 0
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
