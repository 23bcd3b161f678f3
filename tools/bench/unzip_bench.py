#!/usr/bin/env python3
"""Times UnzipTo against Info-ZIP unzip and bsdtar on the same archives.

Builds the optimised native libraries (preset native-release), compiles
tools/bench/unzip_bench.cpp against them, writes the archives with Python's
zipfile (the same writer for every run), then extracts each archive with
each tool into a fresh empty folder, several times, in rotating order.
Prints the median and the shortest wall time, the middle half of the wall
times (the first and third quartiles: how noisy the machine was, with its
load average at the start and the end), the ratio of the medians to
the fastest of the other tools, the median CPU time (user + system, 10 ms
resolution; steadier than wall time on a busy machine) and the peak
resident memory that /usr/bin/time reports (maximum resident set size),
the largest of all runs, much steadier than the times. The template
archive's row is each tool's baseline: what it takes with nearly nothing
to extract.

Besides UnzipTo (no field values), `tarnwick create` of the native-release
build fills a project folder from the archive as a template, with the
field values a creation gives: text files and office documents go through
the fill of their fields.

Archives:
  template  the built-in template: 18 empty directories
  small     5,000 small files in nested folders
  large     about 200 MB of compressible and incompressible data in 4 files
  huge      one entry of 100 MB of random bytes and one of 100 MB of zeros:
            peak memory must stay flat whatever an entry inflates to
  inflate   about 130 MB that compress well (90 MB of drawing-export text,
            40 MB of zeros) in 3 files: bound by inflating, not by writing
  mixed     190 MB in 3 files: 60 MB random, one text file of 89 MB (of a
            kind whose fields are filled, holding none), 40 MB of zeros

--baseline names the bench program of another build (build it from that
checkout with this script, which leaves it as <work>/unzip_bench), and
--baseline-create that build's tarnwick (build/native-release/app/cli/tarnwick);
they are timed in the same rounds, as "baseline" and "base create", for
before-and-after figures.

Usage: unzip_bench.py [--runs N] [--only template,small,large,huge,inflate,mixed]
                      [--work DIR] [--baseline PROGRAM] [--baseline-create PROGRAM]
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zipfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD = REPO / "build" / "native-release"


def isal_library():
    """The linker flags for ISA-L when the build found it."""
    cache = (BUILD / "CMakeCache.txt").read_text()
    return ["-lisal"] if "ISAL_FOUND:INTERNAL=1" in cache else []


def build_bench_program(work):
    subprocess.run(["cmake", "--preset", "native-release"], cwd=REPO, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "native-release", "--target",
                    "tarnwick_core", "tarnwick_host", "tarnwick_resources", "tarnwick"], cwd=REPO,
                   check=True, stdout=subprocess.DEVNULL)
    program = work / "unzip_bench"
    # Linked statically except for the C library and ISA-L (Debian ships it
    # as a shared library only), like the program itself (one static exe on
    # Windows): startup counts on the small archives.
    subprocess.run(["g++", "-std=c++20", "-O2", "-DNDEBUG", "-finput-charset=UTF-8",
                    "-fexec-charset=GB18030", "-I", str(REPO),
                    str(REPO / "tools" / "bench" / "unzip_bench.cpp"),
                    str(REPO / "tests" / "support" / "unzip_to.cpp"),
                    str(BUILD / "libtarnwick_core.a"), str(BUILD / "libtarnwick_host.a"),
                    str(BUILD / "libtarnwick_resources.a"), "-Wl,-Bstatic", "-lminizip", "-lz", "-lpugixml",
                    "-Wl,-Bdynamic", *isal_library(), "-static-libstdc++", "-static-libgcc", "-pthread",
                    "-o", str(program)], check=True)
    return program


def write_small_archive(path):
    rng = random.Random(5000)
    words = ["项目", "folder", "alpha", "beta", "gamma", "delta", "图纸", "notes", "plan"]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for n in range(5000):
            folder = f"part{n % 20:02d}/group{(n // 20) % 25:02d}/set{n % 5}"
            text = " ".join(rng.choice(words) for _ in range(rng.randint(20, 400)))
            archive.writestr(f"{folder}/file{n:04d}.txt", text.encode("utf-8"))


def write_large_archive(path):
    rng = random.Random(200)
    block = 1 << 20
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        # Compressible: text-like lines with varying numbers.
        for name in ("logs/build.log", "data/table.csv"):
            with archive.open(name, "w", force_zip64=True) as entry:
                for i in range(50):
                    lines = [f"{i:04d},{j},{rng.randint(0, 10**6)},value-{j % 97},ok\n"
                             for j in range(block // 32)]
                    entry.write("".join(lines).encode()[:block])
        # Incompressible: random bytes, deflate falls back to stored blocks.
        for name in ("media/video.bin", "media/photos.bin"):
            with archive.open(name, "w", force_zip64=True) as entry:
                for _ in range(50):
                    entry.write(os.urandom(block))


def write_huge_archive(path):
    block = 1 << 20
    zeros = bytes(block)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        with archive.open("random.bin", "w", force_zip64=True) as entry:
            for _ in range(100):
                entry.write(os.urandom(block))
        with archive.open("zeros.bin", "w", force_zip64=True) as entry:
            for _ in range(100):
                entry.write(zeros)


def write_inflate_archive(path):
    rng = random.Random(130)
    block = 1 << 20
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, blocks in (("export/plan.dxf", 45), ("export/section.dxf", 45)):
            with archive.open(name, "w", force_zip64=True) as entry:
                for i in range(blocks):
                    lines = [f"LINE\n8\nA-WALL-{j % 13}\n10\n{rng.randint(0, 99999)}.{j % 100:02d}\n"
                             for j in range(block // 36)]
                    entry.write("".join(lines).encode()[:block])
        with archive.open("data/blank.bin", "w", force_zip64=True) as entry:
            for _ in range(40):
                entry.write(bytes(block))


def write_mixed_archive(path):
    rng = random.Random(190)
    block = 1 << 20
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        with archive.open("media/scan.bin", "w", force_zip64=True) as entry:
            for _ in range(60):
                entry.write(os.urandom(block))
        # A text file too large to be filled, without a field: it passes
        # as it comes.
        with archive.open("export/survey.txt", "w", force_zip64=True) as entry:
            for i in range(89):
                lines = [f"POINT {i:03d}-{j:05d} {rng.randint(0, 99999)}.{j % 100:02d} "
                         f"{rng.randint(0, 9999)}.{j % 7} LEVEL-{j % 11}\n"
                         for j in range(block // 40)]
                entry.write("".join(lines).encode()[:block])
        with archive.open("data/blank.bin", "w", force_zip64=True) as entry:
            for _ in range(40):
                entry.write(bytes(block))


def archives(work, only):
    result = {}
    if "template" in only:
        result["template"] = REPO / "resources" / "default_template.zip"
    makers = {"small": write_small_archive, "large": write_large_archive,
              "huge": write_huge_archive, "inflate": write_inflate_archive,
              "mixed": write_mixed_archive}
    for name in ("small", "large", "huge", "inflate", "mixed"):
        if name not in only:
            continue
        path = work / f"{name}.zip"
        if not path.exists():
            print(f"writing {path.name} ...", file=sys.stderr)
            temporary = path.with_suffix(".tmp")
            makers[name](temporary)
            temporary.rename(path)
        result[name] = path
    return result


def create_command(tool, work, archive, target):
    """`tarnwick create` from `archive` into a project folder in `target`,
    with the settings of no one and values for the fields."""
    return [str(tool), "create", "--settings", str(work / "no-settings.ini"), "--out", str(target),
            "--template", str(archive), "--date", "2026-12-14", "--city", "北京",
            "--project", "测绘", "--client", "某甲方"]


def run_once(command, scratch):
    """Wall time and CPU time (user + system) in seconds and peak resident
    memory in KiB of one process.

    The peak comes from /usr/bin/time: a child forked from this Python
    process would inherit Python's own peak in its rusage.
    """
    report = scratch / "time.txt"
    start = time.perf_counter()
    completed = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", str(report), *command],
                               stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if completed.returncode != 0:
        raise RuntimeError(f"{command[0]} failed with {completed.returncode}")
    user, system, rss = report.read_text().split()[-3:]
    return elapsed, float(user) + float(system), int(rss)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=0, help="runs per tool (default by archive)")
    parser.add_argument("--only", default="template,small,large,huge,inflate,mixed")
    parser.add_argument("--work", default=str(REPO / "build" / "bench"))
    parser.add_argument("--baseline", help="the bench program of another build")
    parser.add_argument("--baseline-create", help="the tarnwick program of another build")
    options = parser.parse_args()
    work = Path(options.work)
    work.mkdir(parents=True, exist_ok=True)
    # The creations' Documents and Desktop folders.
    for folder in ("documents", "desktop"):
        (work / folder).mkdir(exist_ok=True)
    os.environ["TARNWICK_DOCUMENTS"] = str(work / "documents")
    os.environ["TARNWICK_DESKTOP"] = str(work / "desktop")

    program = build_bench_program(work)
    target = work / "target"
    tools = {
        "UnzipTo": lambda a: [str(program), str(a), str(target)],
        "unzip -o": lambda a: ["unzip", "-o", "-qq", str(a), "-d", str(target)],
        "bsdtar -xf": lambda a: ["bsdtar", "-xf", str(a), "-C", str(target)],
        "create": lambda a: create_command(BUILD / "app" / "cli" / "tarnwick", work, a, target),
    }
    if options.baseline:
        tools["baseline"] = lambda a: [options.baseline, str(a), str(target)]
    if options.baseline_create:
        tools["base create"] = lambda a: create_command(options.baseline_create, work, a, target)
    peers = ("unzip -o", "bsdtar -xf")
    default_runs = {"template": 41, "small": 11, "large": 9, "huge": 7, "inflate": 9, "mixed": 9}

    print("load average at the start: {:.2f} {:.2f} {:.2f}".format(*os.getloadavg()))
    print(f"{'archive':<10} {'tool':<11} {'median ms':>10} {'min ms':>9} {'quartiles ms':>14} "
          f"{'ratio':>7} {'CPU ms':>8} {'max RSS KiB':>12}")
    for name, archive in archives(work, options.only.split(",")).items():
        runs = options.runs or default_runs[name]
        times = {tool: [] for tool in tools}
        cpu = {tool: [] for tool in tools}
        memory = {tool: 0 for tool in tools}
        order = list(tools)
        for run in range(runs + 1):
            order = order[1:] + order[:1]  # rotate, so no tool always runs first
            for tool in order:
                shutil.rmtree(target, ignore_errors=True)
                target.mkdir()
                elapsed, cpu_seconds, rss = run_once(tools[tool](archive), work)
                if run == 0:
                    continue  # warm-up: file cache and first-run effects
                times[tool].append(elapsed)
                cpu[tool].append(cpu_seconds)
                memory[tool] = max(memory[tool], rss)
        medians = {tool: statistics.median(values) for tool, values in times.items()}
        fastest_peer = min(medians[tool] for tool in peers)
        for tool in tools:
            # The middle half of the runs: how noisy the machine was.
            quartiles = statistics.quantiles(times[tool], n=4) if runs > 1 else times[tool] * 3
            spread = f"{quartiles[0] * 1000:.0f}-{quartiles[2] * 1000:.0f}"
            print(f"{name:<10} {tool:<11} {medians[tool] * 1000:>10.1f} "
                  f"{min(times[tool]) * 1000:>9.1f} {spread:>14} {medians[tool] / fastest_peer:>7.2f} "
                  f"{statistics.median(cpu[tool]) * 1000:>8.0f} {memory[tool]:>12}")
    print("load average at the end: {:.2f} {:.2f} {:.2f}".format(*os.getloadavg()))
    shutil.rmtree(target, ignore_errors=True)


if __name__ == "__main__":
    main()
