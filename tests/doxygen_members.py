#!/usr/bin/env python3
"""Prints what Doxygen's XML output says of each documented class and member.

One line each, sorted: "NAME: TEXT" for a class or a member (NAME qualified,
as Doxygen writes it), and "NAME(PARAMETER): TEXT" for a parameter that the
member's "@param" documents; blanks in TEXT made single. The parameters'
descriptions are not part of their member's TEXT.

Usage: doxygen_members.py XML_FOLDER
"""
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree


def text_of(element):
    if element is None:
        return ""
    parts = []

    def walk(node):
        if node.tag == "parameterlist":
            return
        if node.text:
            parts.append(node.text)
        for child in node:
            walk(child)
            if child.tail:
                parts.append(child.tail)

    walk(element)
    return " ".join("".join(parts).split())


def description(node):
    return " ".join(
        part for part in (text_of(node.find("briefdescription")),
                          text_of(node.find("detaileddescription"))) if part)


def main(folder):
    lines = []
    for path in sorted(glob.glob(os.path.join(folder, "class*.xml"))):
        for compound in ElementTree.parse(path).getroot().iter("compounddef"):
            name = compound.findtext("compoundname")
            text = description(compound)
            if text:
                lines.append(f"{name}: {text}")
            for member in compound.iter("memberdef"):
                member_name = member.findtext("qualifiedname") or member.findtext("name")
                text = description(member)
                if text:
                    lines.append(f"{member_name}: {text}")
                for item in member.iter("parameteritem"):
                    parameter = item.findtext("parameternamelist/parametername")
                    text = text_of(item.find("parameterdescription"))
                    lines.append(f"{member_name}({parameter}): {text}")
    for line in sorted(set(lines)):
        print(line)


if __name__ == "__main__":
    main(sys.argv[1])
