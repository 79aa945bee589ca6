#!/usr/bin/env python3
"""Nests each command's options under the command in a manual page.

help2man turns every indented tag of --help into a tagged paragraph (.TP)
of one level, so in the batch tool's page a command and its options would
stand side by side.  In the "Commands:" part this puts the options that
follow a command between .RS and .RE, indented under it.

    man-nest-options.py PAGE    (rewrites PAGE)
"""
import sys


def is_option_tag(tag):
    # help2man writes an option's tag in bold: \fB\-\-cr\fR, \fB\-o\fR OUT
    return tag.startswith("\\fB\\-")


def nest(lines):
    out = []
    in_commands = False
    nested = False
    for i, line in enumerate(lines):
        if line.startswith(".SS") or line.startswith(".SH"):
            if nested:
                out.append(".RE")
                nested = False
            in_commands = line == '.SS "Commands:"'
        elif in_commands and line == ".TP" and i + 1 < len(lines):
            option = is_option_tag(lines[i + 1])
            if option and not nested:
                out.append(".RS")
                nested = True
            elif not option and nested:
                out.append(".RE")
                nested = False
        out.append(line)
    if nested:
        out.append(".RE")
    return out


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(nest(lines)))


if __name__ == "__main__":
    main()
