#!/usr/bin/env bash
# Project numbers claimed by several command-line tools at once in one
# output folder: two batches of 50 projects each, and a third creator that
# is started again and again and killed with SIGKILL at a random moment
# while it creates.
#   every project folder has a number no other folder has, and they
#   count from 001 without a gap;
#   the two batches made all their 100 folders, and their 100 register rows;
#   every register row is whole and names the folder of its number (a
#   killed creator may leave a folder without its row, never a row without
#   its folder, and never a number twice).
# Natively (build/native) and under Wine (build/windows, the private prefix
# of tools/setup.sh, system code page 936), one tarnwick.exe per process.
#
# Usage: tools/number-claim-processes-test.sh [--kills N] [--native-only | --wine-only]
#        (N kills of the third creator on each platform, default 30)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/cli-under-wine.sh
. "$repo/tools/cli-under-wine.sh" "$@"

for platform in $platforms; do
  cli_platform_start "$platform"
  python3 - "$repo" "$work" "$platform" "$kills" <<'PY'
import csv, io, os, random, re, signal, subprocess, sys, time
from pathlib import Path

repo, work, platform, kills = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], int(sys.argv[4])
work = work / platform
work.mkdir()
rng = random.Random(20260401)

def fail(message):
    print(f"number-claim-processes-test ({platform}): {message}", file=sys.stderr)
    sys.exit(1)

def host_path(path):
    return "Z:" + str(path).replace("/", "\\") if platform == "wine" else str(path)

if platform == "wine":
    program = [str(repo / "build/windows/app/cli/tarnwick.exe")]
    launcher = ["wine"]
else:
    program = [str(repo / "build/native/app/cli/tarnwick")]
    launcher = []
if not Path(program[0]).exists():
    fail(f"{program[0]} is missing: build it first")

out = work / "项目"
out.mkdir()
(work / "documents").mkdir()
(work / "desktop").mkdir()
environment = dict(os.environ, TARNWICK_DOCUMENTS=host_path(work / "documents"),
                   TARNWICK_DESKTOP=host_path(work / "desktop"))

def batch(who, rows, into):
    """A batch file of `rows` projects named who + a row number."""
    path = work / f"{who}.csv"
    lines = ["date,project,custom,out"]
    # The custom text makes a row that only parses whole.
    lines += [f'2026-04-01,{who}{n:02d},"逗号,引号""和\r\n换行",{host_path(into)}'
              for n in range(1, rows + 1)]
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))
    return path

# Standard error goes to a file, not a pipe: a Wine service that a process
# starts inherits the pipe and would hold it open long after the process.
def start(who, rows, into=out):
    process = subprocess.Popen(
        launcher + program + ["create", "--batch", host_path(batch(who, rows, into)),
                              "--slots", "9,7,5,8,8,8",
                              "--settings", host_path(work / "无.ini")],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(work / f"{who}.err", "wb"))
    process.errors = work / f"{who}.err"
    return process

def ended(process):
    process.wait()
    return process.errors.read_bytes().decode(errors="replace")

# How long the third creator's batch takes alone: it is killed within that.
began = time.monotonic()
alone = start("丙", 3, work / "单独")
errors = ended(alone)
if alone.returncode != 0:
    fail(f"a batch alone ended with {alone.returncode}: {errors}")
duration = time.monotonic() - began

first, second = start("甲", 50), start("乙", 50)
# The killed creator makes a few projects, so that it is killed before, while
# and after it claims.
killed = racing = 0
while killed < kills:
    batches_running = first.poll() is None or second.poll() is None
    victim = start("丙", 3)
    time.sleep(rng.uniform(0.02, duration))
    victim.send_signal(signal.SIGKILL)
    victim.wait()
    killed += 1
    racing += batches_running
for who, process in (("甲", first), ("乙", second)):
    errors = ended(process)
    if process.returncode != 0:
        fail(f"the batch of {who} ended with {process.returncode}: {errors}")

number_pattern = re.compile(r"^(2026-(\d{3,}))")
folders = {}  # number -> folder name
for path in out.iterdir():
    if not path.is_dir():
        continue
    match = number_pattern.match(path.name)
    if not match:
        fail(f"a folder without a number: {path.name}")
    number = int(match.group(2))
    if number in folders:
        fail(f"number {number} was taken twice: {folders[number]} and {path.name}")
    folders[number] = path.name

if sorted(folders) != list(range(1, len(folders) + 1)):
    fail(f"the numbers have a gap: {sorted(set(range(1, max(folders) + 1)) - set(folders))}")
ours = [name for name in folders.values() if "甲" in name or "乙" in name]
if len(ours) != 100:
    fail(f"the two batches made {len(ours)} folders, not 100")

register = (out / "项目台账.csv").read_bytes()
if not register.startswith(b"\xef\xbb\xbf"):
    fail("the register has no byte-order mark")
rows = list(csv.reader(io.StringIO(register[3:].decode("utf-8"), newline="")))
header, rows = rows[0], rows[1:]
seen = set()
for row in rows:
    if len(row) != len(header):
        fail(f"a register row is not whole: {row}")
    if row[7] != "逗号,引号\"和\r\n换行":
        fail(f"a register row lost its custom text: {row}")
    match = number_pattern.match(row[1])
    number = int(match.group(2)) if match else None
    if number is None or folders.get(number) != row[1]:
        fail(f"a register row names no folder of its number: {row[:2]}")
    if number in seen:
        fail(f"number {number} has two register rows")
    seen.add(number)
rows_of_ours = sum(1 for row in rows if "甲" in row[1] or "乙" in row[1])
if rows_of_ours != 100:
    fail(f"the two batches wrote {rows_of_ours} register rows, not 100")
print(f"number-claim-processes-test ({platform}): {killed} kills ({racing} while the batches "
      f"ran); {len(folders)} folders "
      f"with {len(folders)} different numbers (highest {max(folders)}), {len(rows)} whole "
      f"register rows, the two batches' 100 folders and rows all there")
PY
  cli_platform_end "$platform"
done
