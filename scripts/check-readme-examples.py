#!/usr/bin/env python3
"""Checks that every C++ block of README.md is a program kept in examples/readme/.

Each ```cpp block must follow a line `<!-- examples/readme/NAME.cpp -->` and hold that
file verbatim, so the README shows only programs that CI builds and runs against the
installed library. --update rewrites the blocks from the files."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
readme_path = root / "README.md"
block = re.compile(r"^(?:<!-- (?P<name>\S+) -->\n)?```cpp\n(?P<code>.*?)^```$", re.M | re.S)


def main():
    update = sys.argv[1:] == ["--update"]
    if sys.argv[1:] and not update:
        sys.exit(f"usage: {sys.argv[0]} [--update]")
    readme = readme_path.read_text()
    faults = []

    def check(match):
        name = match.group("name")
        if name is None or not name.startswith("examples/readme/"):
            line = readme.count("\n", 0, match.start()) + 1
            faults.append(f"README.md:{line}: a cpp block without <!-- examples/readme/NAME.cpp --> above it")
            return match.group(0)
        path = root / name
        if not path.is_file():
            faults.append(f"README.md: {name} does not exist")
            return match.group(0)
        code = path.read_text()
        if code != match.group("code"):
            if not update:
                faults.append(f"README.md: the block of {name} differs from the file (--update copies it)")
            return f"<!-- {name} -->\n```cpp\n{code}```"
        return match.group(0)

    updated = block.sub(check, readme)
    if update and updated != readme:
        readme_path.write_text(updated)
    shown = set(block_match.group("name") for block_match in block.finditer(updated))
    for path in sorted((root / "examples" / "readme").glob("*.cpp")):
        if str(path.relative_to(root)) not in shown:
            faults.append(f"README.md: {path.relative_to(root)} is not shown")
    for fault in faults:
        print(fault, file=sys.stderr)
    sys.exit(1 if faults else 0)


main()
