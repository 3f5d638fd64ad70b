#!/usr/bin/python3
"""Makes a program's manual page from its --help text, so the two never differ.

Usage: help_to_man.py PROGRAM VERSION OUTPUT.1.gz

The help texts keep to a small layout, which this script relies on:
- the first line is "name - summary";
- the line "Использование: name arguments" gives the synopsis;
- blocks are separated by empty lines; a block whose first line is at the left
  edge and ends in ":" opens a section under that heading;
- lines at the left edge are paragraph text; the paragraphs between the
  synopsis and the first heading are the description;
- a line indented by two blanks is an item, "term  description" with two or
  more blanks between them, or the term alone; deeper lines continue it.
"""
import gzip
import os
import re
import subprocess
import sys

SYNOPSIS = "Использование:"
ITEM = re.compile(r"  (\S(?:.*?\S)?)(?: {2,}(\S.*))?$")


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def to_troff(help_text, version):
    lines = help_text.rstrip("\n").split("\n")
    name, dash, summary = lines[0].partition(" - ")
    if not dash:
        raise ValueError(f"the first line is not 'name - summary': {lines[0]!r}")
    page = [
        '.\\" -*- coding: UTF-8 -*-',
        f'.TH {name.upper()} 1 "" "Kvarel {version}" "Kvarel"',
        ".nh",
        ".SH НАЗВАНИЕ",
        f"{escape(name)} \\- {escape(summary)}",
    ]
    block_start = True   # the next line opens a block
    in_item = False
    section_has_text = True  # no .PP right after a heading
    description_due = False
    for number, line in enumerate(lines[1:], start=2):
        if not line:
            block_start, in_item = True, False
            continue
        starts_block, block_start = block_start, False
        if line.startswith(SYNOPSIS):
            program, _, arguments = line[len(SYNOPSIS):].strip().partition(" ")
            page += [".SH СИНТАКСИС", f".B {escape(program)}", escape(arguments)]
            description_due = True
        elif starts_block and not line[0].isspace() and line.endswith(":"):
            page.append(f".SH {escape(line[:-1].upper())}")
            section_has_text, description_due = False, False
        elif not line[0].isspace():
            if description_due:
                page.append(".SH ОПИСАНИЕ")
                section_has_text, description_due = False, False
            if starts_block and section_has_text:
                page.append(".PP")
            page.append(escape(line))
            section_has_text, in_item = True, False
        elif line.startswith("   ") and in_item:
            page.append(escape(line.strip()))
        elif (match := ITEM.match(line)):
            term, description = match.groups()
            page += [".TP", f".B {escape(term)}"]
            if description:
                page.append(escape(description))
            section_has_text, in_item = True, True
        else:
            raise ValueError(f"line {number} of the help text fits no part of the layout: {line!r}")
    return "\n".join(page) + "\n"


def main():
    program, version, output = sys.argv[1:]
    # The settings file's default place, whatever the build machine's session sets.
    env = {key: value for key, value in os.environ.items() if key != "XDG_CONFIG_DIRS"}
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True,
                               encoding="utf-8", env=env).stdout
    page = to_troff(help_text, version)
    with open(output, "wb") as out:
        out.write(gzip.compress(page.encode("utf-8"), compresslevel=9, mtime=0))


if __name__ == "__main__":
    main()
