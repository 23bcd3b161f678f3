#!/usr/bin/python3
"""Writes tests/support/office_fixtures.cpp: office documents made by real
writers, with fields in the places the tests fill.

  Word   python-docx: 项目：{项目名称} in the body; {甲方名称} in a table cell;
         {文件夹名称} in the header; {项目城市} in a text box (a VML text box
         added to a run, as python-docx has no call for one); a paragraph
         whose field {项目名称} is spread over three runs, the first bold
         ("编号 {项", bold; "目名"; "称} 完", italic); a paragraph without
         fields: "{未知} 与 {括号}".
  Excel  openpyxl: the sheet {项目名称} with {甲方名称} in A1 and {专业名称}
         in A2, both inline strings as this openpyxl writes them; A1 is
         then moved into a shared-strings part, as Excel keeps its strings
         (this openpyxl writes none), with a rich-text string of two runs
         "{城市" "首字母}" beside it in the part; the sheet 总表 with the
         formula ='{项目名称}'!A1 in A1.

Needs python3-docx and python3-openpyxl (tools/setup.sh installs them).
Run with Debian's python3 (/usr/bin/python3, which sees the packages), from
anywhere; the output is the same at every run.
"""

import io
import re
import zipfile
from pathlib import Path

import docx
import openpyxl
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls

REPO = Path(__file__).resolve().parents[2]
OUTPUT = REPO / "tests" / "support" / "office_fixtures.cpp"


def word_document():
    document = docx.Document()
    document.add_paragraph("项目：{项目名称}")
    table = document.add_table(rows=1, cols=2)
    table.cell(0, 0).text = "甲方"
    table.cell(0, 1).text = "{甲方名称}"
    document.sections[0].header.paragraphs[0].text = "{文件夹名称}"
    holder = document.add_paragraph("城市见框：")
    run = holder.add_run()
    run._r.append(parse_xml(
        '<w:pict %s><v:shape style="width:200pt;height:40pt"><v:textbox><w:txbxContent>'
        '<w:p><w:r><w:t>{项目城市}</w:t></w:r></w:p>'
        '</w:txbxContent></v:textbox></v:shape></w:pict>'
        % (nsdecls("w") + ' xmlns:v="urn:schemas-microsoft-com:vml"')))
    split = document.add_paragraph()
    split.add_run("编号 {项").bold = True
    split.add_run("目名")
    split.add_run("称} 完").italic = True
    document.add_paragraph("{未知} 与 {括号}")
    out = io.BytesIO()
    document.save(out)
    return fixed_times(out.getvalue())


def excel_workbook():
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "{项目名称}"
    sheet["A1"] = "{甲方名称}"
    sheet["A2"] = "{专业名称}"
    summary = workbook.create_sheet("总表")
    summary["A1"] = "='{项目名称}'!A1"
    out = io.BytesIO()
    workbook.save(out)
    return fixed_times(shared_string(out.getvalue(), "xl/worksheets/sheet1.xml", "A1"))


SHARED_STRINGS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" '
    'uniqueCount="2"><si><t>%s</t></si><si><r><rPr><b/></rPr><t>{城市</t></r>'
    '<r><t>首字母}</t></r></si></sst>')


def shared_string(package, part, cell):
    """The inline string of the cell moved into a new shared-strings part."""
    moved = []

    def rewrite(name, data):
        xml = data.decode("utf-8")
        if name == part:
            pattern = r'<c r="%s"([^>]*) t="inlineStr"><is><t>([^<]*)</t></is></c>' % cell
            moved.append(re.search(pattern, xml).group(2))
            xml = re.sub(pattern, r'<c r="%s"\1 t="s"><v>0</v></c>' % cell, xml)
        elif name == "[Content_Types].xml":
            xml = xml.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType='
                              '"application/vnd.openxmlformats-officedocument.spreadsheetml.'
                              'sharedStrings+xml"/></Types>')
        elif name == "xl/_rels/workbook.xml.rels":
            xml = xml.replace("</Relationships>", '<Relationship Id="rIdStrings" Type='
                              '"http://schemas.openxmlformats.org/officeDocument/2006/'
                              'relationships/sharedStrings" Target="sharedStrings.xml"/>'
                              "</Relationships>")
        else:
            return data
        return xml.encode("utf-8")

    package = repack(package, rewrite)
    return repack(package, lambda name, data: data,
                  {"xl/sharedStrings.xml": (SHARED_STRINGS % moved[0]).encode("utf-8")})


def repack(package, rewrite, added=None):
    source = zipfile.ZipFile(io.BytesIO(package))
    out = io.BytesIO()
    entries = [(info.filename, rewrite(info.filename, source.read(info)))
               for info in source.infolist()]
    entries += sorted((added or {}).items())
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in entries:
            fixed = zipfile.ZipInfo(name, date_time=(2024, 3, 1, 10, 0, 0))
            fixed.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(fixed, data)
    return out.getvalue()


def fixed_times(package):
    """The same package with every entry's time set, so that runs agree."""
    return repack(package, lambda name, data: fixed_core_times(name, data))


def fixed_core_times(name, data):
    if name != "docProps/core.xml":
        return data
    return re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"2024-03-01T10:00:00Z", data)


def cpp_literal(name, data):
    lines = []
    for start in range(0, len(data), 32):
        chunk = data[start:start + 32]
        lines.append('    "' + "".join("\\x%02x" % b for b in chunk) + '"')
    return ("const std::string_view %s{\n%s,\n    %d};\n" % (name, "\n".join(lines), len(data)))


def main():
    body = ["// Written by tools/office-fixtures/make_office_fixtures.py; do not edit.",
            '#include "tests/support/office_fixtures.h"', "",
            "namespace tarnwick::testing {", ""]
    body.append(cpp_literal("kWordFixture", word_document()))
    body.append(cpp_literal("kExcelFixture", excel_workbook()))
    body.append("}  // namespace tarnwick::testing")
    OUTPUT.write_text("\n".join(body) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
