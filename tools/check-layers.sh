#!/usr/bin/env bash
# Fails when an include of the product's code goes up a layer or sideways
# between folders side by side (tools/layers.txt), naming the file, the
# include and the two layers.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
exec python3 - tools/layers.txt <<'PY'
import re, subprocess, sys

levels = []  # (folder, level, beside): beside when its line names several
level = 0
for line in open(sys.argv[1], encoding="utf-8"):
    folders = line.split("#", 1)[0].split()
    for folder in folders:
        levels.append((folder.rstrip("/"), level, len(folders) > 1))
    level += bool(folders)

def layer_of(path):
    best = None
    for folder, level, group in levels:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best[0])):
            best = (folder, level, group)
    return best

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "--", "*.h", "*.cpp", "*.inc"],
                       capture_output=True, text=True, check=True).stdout.split()
problems = 0
for path in files:
    own = layer_of(path)
    if own is None:
        continue
    for number, text in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
        found = include.match(text)
        if not found:
            continue
        target = layer_of(found.group(1))
        if target is None or target[0] == own[0]:
            continue
        upward = target[1] > own[1]
        sideways = target[1] == own[1] and own[2] is not None
        if upward or sideways:
            problems += 1
            print(f"{path}:{number}: includes \"{found.group(1)}\": layer {own[0]} may not "
                  f"include layer {target[0]} ({'above it' if upward else 'beside it'})")
if problems:
    print(f"check-layers: {problems} include(s) against tools/layers.txt")
    sys.exit(1)
print(f"check-layers: {len(files)} files, every include goes down")
PY
