#!/usr/bin/python3
"""Reads an office document back with a real reader and prints what the
tests of filled documents check, one "key<TAB>value" line each (UTF-8).

  read_office.py FILE.docx   body paragraphs (p), table cells (cell), header
                             paragraphs (header), text-box paragraphs (box),
                             and each run of the paragraph starting 编号
                             with its boldness (run, bold)
  read_office.py FILE.xlsx   sheet names (sheet), A1 and A2 of the first
                             sheet (A1, A2), A1 of the second (formula)

Needs python3-docx and python3-openpyxl, under Debian's python3.
"""

import sys

import docx
import openpyxl


def word(path):
    document = docx.Document(path)
    for paragraph in document.paragraphs:
        yield "p", paragraph.text
    for table in document.tables:
        for row in table.rows:
            for cell in row.cells:
                yield "cell", cell.text
    for paragraph in document.sections[0].header.paragraphs:
        yield "header", paragraph.text
    for box in document.element.body.xpath(".//w:txbxContent//w:p"):
        yield "box", "".join(box.xpath(".//w:t/text()"))
    for paragraph in document.paragraphs:
        if paragraph.text.startswith("编号"):
            for run in paragraph.runs:
                yield "run", run.text
                yield "bold", str(bool(run.bold))


def excel(path):
    workbook = openpyxl.load_workbook(path)
    for name in workbook.sheetnames:
        yield "sheet", name
    first, second = workbook.worksheets[0], workbook.worksheets[1]
    yield "A1", str(first["A1"].value)
    yield "A2", str(first["A2"].value)
    yield "formula", str(second["A1"].value)


def main():
    path = sys.argv[1]
    lines = word(path) if path.endswith(".docx") else excel(path)
    out = "".join("%s\t%s\n" % (key, value) for key, value in lines)
    sys.stdout.buffer.write(out.encode("utf-8"))


if __name__ == "__main__":
    main()
