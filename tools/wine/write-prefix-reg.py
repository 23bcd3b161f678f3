#!/usr/bin/env python3
"""Writes the test prefix's registry file: tools/wine/test-prefix.reg with
Documents and Desktop pointed into ROOT, as UTF-16LE with a BOM so that the
Chinese value names survive regedit.

Usage: write-prefix-reg.py TEMPLATE OUTPUT ROOT"""
import sys

template, output, root = sys.argv[1:4]


def windows_path(path):
    return ("Z:" + path).replace("/", "\\\\")


text = open(template, encoding="utf-8").read()
text = text.replace("@DOCUMENTS@", windows_path(root + "/documents"))
text = text.replace("@DESKTOP@", windows_path(root + "/desktop"))
with open(output, "wb") as f:
    f.write(b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le"))
