#!/usr/bin/env bash
# Time of `tarnwick create` from a template of COUNT office documents
# (default 200: half Word, half Excel, made by python-docx and openpyxl,
# each with fields in its body, a table, a header, cells and a sheet name),
# against the same template with the fields already replaced (nothing to
# fill: the files are copied as they are) and against `cp -a` of the
# folder. Each kind of template as a folder and as a ZIP archive; the
# median of RUNS runs (default 5) in ms, on the optimised native build, in
# a temporary folder removed afterwards.
#
# Usage: tools/bench/office_fields.sh [COUNT] [RUNS]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
count=${1:-200}
runs=${2:-5}
cd "$repo"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick >/dev/null
tool=$repo/build/native-release/app/cli/tarnwick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/documents" "$work/desktop"
export TARNWICK_DOCUMENTS="$work/documents" TARNWICK_DESKTOP="$work/desktop"

# Two templates of the same documents: with fields, and with the values a
# creation would give (so the second holds no field and is only copied).
/usr/bin/python3 - "$work" "$count" <<'PY'
import pathlib, sys, zipfile
import docx, openpyxl

work, count = pathlib.Path(sys.argv[1]), int(sys.argv[2])
values = {"{项目名称}": "某项目", "{甲方名称}": "某甲方", "{项目城市}": "北京",
          "{文件夹名称}": "2612BJ北京某项目", "{创建日期}": "2612"}

def plain(text, fill):
    if fill:
        for field, value in values.items():
            text = text.replace(field, value)
    return text

for kind, fill in (("fields", False), ("plain", True)):
    folder = work / kind
    (folder / "文档").mkdir(parents=True)
    for i in range(count):
        if i % 2 == 0:
            document = docx.Document()
            document.sections[0].header.paragraphs[0].text = plain("{文件夹名称} 第 %d 号" % i, fill)
            document.add_heading(plain("{项目名称} 设计说明", fill), 1)
            for n in range(20):
                document.add_paragraph(plain("第 %d 条：{甲方名称}委托的{项目城市}{项目名称}，"
                                             "设计内容与深度按合同执行。" % n, fill))
            table = document.add_table(rows=6, cols=3)
            for r, row in enumerate(table.rows):
                for c, cell in enumerate(row.cells):
                    cell.text = plain("{项目名称}-%d-%d" % (r, c), fill)
            document.save(folder / "文档" / ("%03d-说明.docx" % i))
        else:
            book = openpyxl.Workbook()
            sheet = book.active
            sheet.title = plain("{项目名称}", fill)
            for r in range(1, 41):
                sheet.cell(r, 1, plain("{项目名称}", fill))
                sheet.cell(r, 2, plain("{甲方名称}", fill))
                sheet.cell(r, 3, r * 100)
            book.save(folder / "文档" / ("%03d-进度表.xlsx" % i))
    with zipfile.ZipFile(work / (kind + ".zip"), "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(folder.rglob("*")):
            archive.write(path, path.relative_to(folder).as_posix())
PY

size() { du -sh "$1" | cut -f1; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Milliseconds of the command "$@" run in a fresh output folder $work/out.
time_ms() {
  rm -rf "$work/out"
  mkdir "$work/out"
  sync
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
create_from() {
  "$tool" create --city 北京 --project 某项目 --client 某甲方 --date 2026-12-13 \
    --settings "$work/none.ini" --out "$work/out" --template "$1"
}
copy_folder() { cp -a "$1" "$work/out/copy"; }

echo "$count office documents: $(size "$work/fields") as a folder, $(size "$work/fields.zip") as a ZIP archive"
for template in fields plain fields.zip plain.zip; do
  figures=$(for _ in $(seq "$runs"); do time_ms create_from "$work/$template"; done | median)
  echo "tarnwick create, template $template: $figures ms (median of $runs)"
done
figures=$(for _ in $(seq "$runs"); do time_ms copy_folder "$work/plain"; done | median)
echo "cp -a of the folder: $figures ms (median of $runs)"
# The filled documents are whole: a real reader opens one of each.
time_ms create_from "$work/fields" >/dev/null
/usr/bin/python3 - "$work/out" <<'PY'
import pathlib, sys
import docx, openpyxl
out = next(pathlib.Path(sys.argv[1]).iterdir()) / "文档"
text = docx.Document(out / "000-说明.docx").paragraphs[0].text
sheet = openpyxl.load_workbook(out / "001-进度表.xlsx").active
assert text == "某项目 设计说明", text
assert sheet.title == "某项目" and sheet["B1"].value == "某甲方", (sheet.title, sheet["B1"].value)
print("a filled document of each kind reads back with its values")
PY
