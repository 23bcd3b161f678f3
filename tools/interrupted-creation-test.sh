#!/usr/bin/env bash
# A creation killed at random moments, each time followed by a second run
# into the same project folder: the command-line tool creates a project
# from a template of large and small files (as a ZIP archive and as a
# folder, in turn) and is killed with SIGKILL after a random delay.
#   after the kill:       every file of the template in the project is
#                         either missing or identical to the template's;
#   after the second run: it ended with status 0, the project holds
#                         exactly the template's folders and files, with
#                         their contents, and no temporary file of ours.
# Natively (build/native) and under Wine (build/windows, the private
# prefix of tools/setup.sh, system code page 936).
#
# Usage: tools/interrupted-creation-test.sh [--kills N] [--native-only | --wine-only]
#        (N kills on each platform, default 30)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/cli-under-wine.sh
. "$repo/tools/cli-under-wine.sh" "$@"

for platform in $platforms; do
  cli_platform_start "$platform"
  python3 - "$repo" "$work" "$platform" "$kills" <<'PY'
import hashlib, os, random, shutil, signal, subprocess, sys, time, zipfile
from pathlib import Path

repo, work, platform, kills = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], int(sys.argv[4])
work = work / platform
work.mkdir()
rng = random.Random(20240501)

def fail(message):
    print(f"interrupted-creation-test ({platform}): {message}", file=sys.stderr)
    sys.exit(1)

# The template: two large files (incompressible and compressible) and many
# small ones in nested folders with Chinese names, as a folder and as a ZIP.
template = work / "模板"
(template / "01-资料" / "图纸").mkdir(parents=True)
(template / "02-空文件夹").mkdir()
(template / "大文件").mkdir()
(template / "大文件" / "随机.bin").write_bytes(rng.randbytes(24 << 20))
(template / "大文件" / "零.bin").write_bytes(bytes(40 << 20))
for n in range(300):
    folder = template / "01-资料" / (f"组{n % 7}" if n % 3 else "图纸")
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"文件{n:03d}.txt").write_bytes(rng.randbytes(rng.randint(0, 40000)))
archive = work / "模板.zip"
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    for path in sorted(template.rglob("*")):
        name = path.relative_to(template).as_posix()
        if path.is_dir():
            z.write(path, name + "/")
        else:
            z.write(path, name)

def tree(root):
    """Relative names with "/" ("/" at the end of folders) -> content hash."""
    result = {}
    for path in root.rglob("*"):
        name = path.relative_to(root).as_posix()
        if path.is_dir():
            result[name + "/"] = None
        else:
            result[name] = hashlib.sha256(path.read_bytes()).hexdigest()
    return result

expected = tree(template)

def is_ours(name):
    base = name.rstrip("/").split("/")[-1]
    return base.startswith("~tarnwick-") and base.endswith(".tmp")

documents, desktop = work / "documents", work / "desktop"
documents.mkdir()
desktop.mkdir()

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
environment = dict(os.environ, TARNWICK_DOCUMENTS=host_path(documents),
                   TARNWICK_DESKTOP=host_path(desktop))

def command(out, source):
    return launcher + program + [
        "create", "--date", "2024-05-01", "--city", "北京", "--project", "某项目",
        "--out", host_path(out), "--template", host_path(source),
        "--settings", host_path(work / "无.ini")]

# Standard error goes to a file, not a pipe: a Wine service that a process
# starts inherits the pipe and would hold it open long after the process.
errors_file = work / "errors.txt"

def start(out, source):
    return subprocess.Popen(command(out, source), env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=open(errors_file, "wb"))

def ended(process):
    process.wait()
    return errors_file.read_bytes().decode(errors="replace")

def project_in(out):
    folders = [p for p in out.iterdir()] if out.exists() else []
    if len(folders) > 1:
        fail(f"more than one project folder in {out}: {folders}")
    return folders[0] if folders else None

# How long an uninterrupted creation takes, for each kind of template.
durations = {}
for kind, source in (("zip", archive), ("folder", template)):
    out = work / f"whole-{kind}"
    began = time.monotonic()
    process = start(out, source)
    errors = ended(process)
    durations[kind] = time.monotonic() - began
    if process.returncode != 0:
        fail(f"an uninterrupted creation from the {kind} ended with {process.returncode}: "
             f"{errors}")
    if tree(project_in(out)) != expected:
        fail(f"an uninterrupted creation from the {kind} differs from the template")

leftovers_seen = 0
for n in range(kills):
    kind, source = (("zip", archive), ("folder", template))[n % 2]
    out = work / f"run{n:02d}"
    process = start(out, source)
    delay = rng.uniform(0.02, durations[kind] * 0.9)
    time.sleep(delay)
    process.send_signal(signal.SIGKILL)
    process.wait()
    project = project_in(out)
    if project is not None:
        for name, digest in tree(project).items():
            if is_ours(name):
                leftovers_seen += 1
                continue
            if name not in expected:
                fail(f"kill {n} ({kind}, {delay:.2f} s): {name} is not the template's")
            if expected[name] != digest:
                fail(f"kill {n} ({kind}, {delay:.2f} s): {name} differs from the template's")
    second = start(out, source)
    errors = ended(second)
    if second.returncode != 0:
        fail(f"kill {n} ({kind}, {delay:.2f} s): the second run ended with {second.returncode}: "
             f"{errors}")
    after = tree(project_in(out))
    ours = [name for name in after if is_ours(name)]
    if ours:
        fail(f"kill {n} ({kind}, {delay:.2f} s): left over after the second run: {ours}")
    if after != expected:
        missing = sorted(set(expected) - set(after))[:5]
        extra = sorted(set(after) - set(expected))[:5]
        changed = sorted(k for k in expected if k in after and after[k] != expected[k])[:5]
        fail(f"kill {n} ({kind}, {delay:.2f} s): the project differs from the template: "
             f"missing {missing}, extra {extra}, changed {changed}")
    shutil.rmtree(out)

print(f"interrupted-creation-test ({platform}): {kills} kills (whole runs: zip "
      f"{durations['zip']:.2f} s, folder {durations['folder']:.2f} s), {leftovers_seen} "
      f"temporary files found after kills, all removed by the second run; every project "
      f"equals the template")
PY
  cli_platform_end "$platform"
done
