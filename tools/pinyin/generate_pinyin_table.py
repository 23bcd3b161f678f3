#!/usr/bin/env python3
"""Builds resources/pinyin_table.inc, the pinyin readings of the 6763 GB2312
characters, from the Unicode Han Database (Unihan) and the rime pinyin_simp
dictionary, then applies the hand-kept corrections of overrides.txt.

Readings of a character, in order:
  1. the first kMandarin value (the customary reading);
  2. every further reading that at least two of kXHC1983, kTGHZ2013 and the
     pinyin_simp dictionary attest, in the order kXHC1983, kTGHZ2013,
     pinyin_simp list them.
Each reading is normalised (tone marks dropped, u-umlaut written u) and kept
only when it is an initial followed by a final (or a final alone) from the
lists below, so syllabic m, n, ng, hm and hng fall out. Duplicates go, and at
most three readings remain. overrides.txt then wins over the data.

Usage:
  generate_pinyin_table.py            rewrite resources/pinyin_table.inc
  generate_pinyin_table.py --check    fail when the committed table differs
  generate_pinyin_table.py --review   list level-1 characters whose customary
                                      reading the other sources dispute

The Debian packages unicode-data and rime-data-pinyin-simp provide the data;
their files are found with dpkg unless --unihan and --pinyin-simp name them.
"""

import argparse
import bz2
import collections
import io
import os
import subprocess
import sys
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
OUTPUT = os.path.join(REPO, "resources", "pinyin_table.inc")
OVERRIDES = os.path.join(HERE, "overrides.txt")

INITIALS = "zh ch sh b p m f d t n l g k h j q x r z c s y w".split()
FINALS = ("ang eng an ai ao ou er en ei a o e uang iang iong ing ong uai uan iao ian "
          "ui iu ie ue in un ia ua uo i u").split()

FIRST_ROW, LAST_ROW = 0xB0, 0xF7
FIRST_CELL, LAST_CELL = 0xA1, 0xFE
LEVEL1_LAST_ROW = 0xD7
MAX_READINGS = 3


# ---------------------------------------------------------------- data files


def dpkg_files(package):
    try:
        out = subprocess.run(["dpkg", "-L", package], check=True, capture_output=True, text=True)
    except (OSError, subprocess.CalledProcessError):
        return []
    return out.stdout.split()


def find_unihan_dir(given):
    if given:
        return given
    for path in dpkg_files("unicode-data"):
        if os.path.basename(path).startswith("Unihan"):
            return os.path.dirname(path)
    sys.exit("Unihan data not found: install unicode-data or pass --unihan DIR")


def find_unicode_file(unihan_dir, name):
    """A plain UCD file that sits beside the Unihan files."""
    path = os.path.join(unihan_dir, name)
    if not os.path.exists(path):
        sys.exit(f"{name} not found in {unihan_dir}")
    return path


def find_pinyin_simp(given):
    if given:
        return given
    for path in dpkg_files("rime-data-pinyin-simp"):
        if path.endswith("pinyin_simp.dict.yaml"):
            return path
    sys.exit("pinyin_simp.dict.yaml not found: install rime-data-pinyin-simp or pass --pinyin-simp")


def open_unihan(unihan_dir, name):
    """Unihan_<name>.txt as plain text, .txt.bz2 or inside Unihan.zip."""
    base = os.path.join(unihan_dir, f"Unihan_{name}.txt")
    if os.path.exists(base):
        return open(base, encoding="utf-8")
    if os.path.exists(base + ".bz2"):
        return bz2.open(base + ".bz2", "rt", encoding="utf-8")
    archive = os.path.join(unihan_dir, "Unihan.zip")
    if os.path.exists(archive):
        data = zipfile.ZipFile(archive).read(f"Unihan_{name}.txt")
        return io.StringIO(data.decode("utf-8"))
    sys.exit(f"Unihan_{name} not found in {unihan_dir}")


def read_unihan(unihan_dir, name, keys):
    values = collections.defaultdict(dict)
    with open_unihan(unihan_dir, name) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t", 2)
            if key in keys:
                values[chr(int(code[2:], 16))][key] = value
    return values


def read_gb2312(unihan_dir):
    """GB2312 bytes (lead, trail) to character, from kGB0 (row and cell as
    four decimal digits; the bytes are 0xA0 + row and 0xA0 + cell)."""
    characters = {}
    for ch, fields in read_unihan(unihan_dir, "OtherMappings", {"kGB0"}).items():
        row_cell = fields["kGB0"]
        lead, trail = 0xA0 + int(row_cell[:2]), 0xA0 + int(row_cell[2:])
        if FIRST_ROW <= lead <= LAST_ROW:
            characters[(lead, trail)] = ch
    return characters


def read_radical_forms(unihan_dir):
    """Ideographs that stand for a radical (CJKRadicals, EquivalentUnifiedIdeograph)."""
    forms = set()
    for name, column in (("CJKRadicals.txt", 2), ("EquivalentUnifiedIdeograph.txt", 1)):
        with open(find_unicode_file(unihan_dir, name), encoding="utf-8") as f:
            for line in f:
                fields = [x.strip() for x in line.split("#")[0].split(";")]
                if len(fields) > column and fields[column]:
                    forms.add(chr(int(fields[column], 16)))
    return forms


def read_pinyin_simp(path):
    """Character to {reading: weight} for single characters, and to
    {reading: summed weight} over the words that read it so."""
    single = collections.defaultdict(collections.Counter)
    in_words = collections.defaultdict(collections.Counter)
    in_body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("..."):
                in_body = True
                continue
            fields = line.rstrip("\n").split("\t")
            if not in_body or len(fields) < 2 or line.startswith("#"):
                continue
            text, syllables = fields[0], fields[1].split()
            weight = int(fields[2]) if len(fields) > 2 and fields[2].isdigit() else 0
            if len(text) == 1 and len(syllables) == 1:
                single[text][normalise(syllables[0])] += weight
            elif len(text) == len(syllables):
                for ch, syllable in zip(text, syllables):
                    in_words[ch][normalise(syllable)] += weight
    return single, in_words


# ------------------------------------------------------------------ readings


def normalise(reading):
    """Lower case, no tone marks; u-umlaut (also spelled v) becomes u."""
    decomposed = unicodedata.normalize("NFD", reading.lower())
    bare = "".join(c for c in decomposed if not unicodedata.combining(c))
    return bare.replace("ü", "u").replace("v", "u")


def is_spellable(reading):
    return any(reading.startswith(initial) and reading[len(initial):] in FINALS
               for initial in [""] + INITIALS)


def field_readings(value):
    """Readings of a Unihan field, in order: "0149.100:chóng 1502.040:zhòng",
    "10602.010:hè,hé" and plain "zhòng dū" alike."""
    readings = []
    for token in value.split():
        token = token.split(":", 1)[1] if ":" in token else token
        readings.extend(normalise(r) for r in token.split(",") if r)
    return readings


def unique(readings):
    seen = []
    for r in readings:
        if r not in seen:
            seen.append(r)
    return seen


class Sources:
    def __init__(self, unihan_dir, pinyin_simp_path):
        self.gb2312 = read_gb2312(unihan_dir)
        self.unihan = read_unihan(unihan_dir, "Readings",
                                  {"kMandarin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu"})
        self.radical_forms = read_radical_forms(unihan_dir)
        self.simp, self.simp_words = read_pinyin_simp(pinyin_simp_path)

    def field(self, ch, key):
        return field_readings(self.unihan.get(ch, {}).get(key, ""))

    def customary(self, ch):
        values = self.field(ch, "kMandarin")
        return values[0] if values else None

    def attested(self, ch):
        """Readings that at least two of the three dictionaries give, in order."""
        xhc, tghz, simp = self.field(ch, "kXHC1983"), self.field(ch, "kTGHZ2013"), list(self.simp[ch])
        return [r for r in unique(xhc + tghz + simp)
                if (r in xhc) + (r in tghz) + (r in simp) >= 2]

    def usage(self, ch):
        """How often pinyin_simp reads the character so, alone and in words."""
        return self.simp[ch] + self.simp_words[ch]

    def dictionary_readings(self, ch):
        return self.field(ch, "kXHC1983") + self.field(ch, "kTGHZ2013")


def readings_from_data(sources, ch, first=None):
    first = first or sources.customary(ch)
    readings = unique(([first] if first else []) + sources.attested(ch))
    return [r for r in readings if is_spellable(r)][:MAX_READINGS]


# ----------------------------------------------------------------- overrides


def read_overrides(path):
    """Sections [exact] (the readings, in order), [blank] (no reading),
    [first] (this reading first, then the further readings of the data) and
    [place] (a place name and its reading, one syllable per character, for
    generate_place_names.py)."""
    overrides = {"exact": {}, "blank": [], "first": {}, "place": {}}
    section = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                if section not in overrides:
                    sys.exit(f"{path}:{number}: unknown section {line}")
                continue
            ch, *readings = line.split()
            if section is None or (len(ch) != 1 and section != "place"):
                sys.exit(f"{path}:{number}: expected a section, then a character per line")
            for r in readings:
                if not is_spellable(r):
                    sys.exit(f"{path}:{number}: {r} is not an initial followed by a final")
            if section == "place":
                if len(readings) != len(ch):
                    sys.exit(f"{path}:{number}: a place name takes one reading per character")
                overrides["place"][ch] = readings
            elif section == "blank":
                if readings:
                    sys.exit(f"{path}:{number}: a blank character takes no readings")
                overrides["blank"].append(ch)
            elif section == "first":
                if len(readings) != 1:
                    sys.exit(f"{path}:{number}: [first] takes one reading")
                overrides["first"][ch] = readings[0]
            else:
                if not 1 <= len(readings) <= MAX_READINGS:
                    sys.exit(f"{path}:{number}: [exact] takes one to three readings")
                overrides["exact"][ch] = readings
    return overrides


# -------------------------------------------------------------------- table


def blank_candidates(sources):
    """Level-2 radical forms that neither kXHC1983 nor kTGHZ2013 reads."""
    return sorted(ch for (lead, _), ch in sources.gb2312.items()
                  if lead > LEVEL1_LAST_ROW and ch in sources.radical_forms
                  and not sources.dictionary_readings(ch))


def build_table(sources, overrides):
    known = set(sources.gb2312.values())
    for ch in list(overrides["exact"]) + overrides["blank"] + list(overrides["first"]):
        if ch not in known:
            sys.exit(f"overrides: {ch} is not a GB2312 character")
    candidates = blank_candidates(sources)
    if sorted(c for c in overrides["blank"] if c in sources.radical_forms) != candidates:
        print("warning: [blank] no longer matches the unread radical forms of the data: "
              + "".join(candidates), file=sys.stderr)
    table = {}
    for code, ch in sources.gb2312.items():
        if ch in overrides["exact"]:
            table[code] = list(overrides["exact"][ch])
        elif ch in overrides["blank"]:
            table[code] = []
        else:
            table[code] = readings_from_data(sources, ch, overrides["first"].get(ch))
    return table


def summary(table):
    def count(level, test):
        return sum(1 for (lead, _), r in table.items()
                   if (lead <= LEVEL1_LAST_ROW) == (level == 1) and test(r))
    several = lambda r: len(r) > 1
    return (f"level 1: {count(1, bool)} of {count(1, lambda r: True)} read, {count(1, several)} several\n"
            f"level 2: {count(2, bool)} of {count(2, lambda r: True)} read, {count(2, several)} several\n"
            f"two readings: {sum(1 for r in table.values() if len(r) == 2)}, "
            f"three: {sum(1 for r in table.values() if len(r) == 3)}")


def render(table):
    syllables = [""] + sorted({r for readings in table.values() for r in readings})
    index = {s: i for i, s in enumerate(syllables)}
    several = []
    entries = []
    for lead in range(FIRST_ROW, LAST_ROW + 1):
        for trail in range(FIRST_CELL, LAST_CELL + 1):
            readings = table.get((lead, trail), [])
            if len(readings) <= 1:
                entries.append(index[readings[0]] if readings else 0)
            else:
                entries.append(0x8000 | len(several))
                several.append([index[r] for r in readings] + [0] * (MAX_READINGS - len(readings)))
    width = max(len(s) for s in syllables) + 1
    out = [
        "// Generated by tools/pinyin/generate_pinyin_table.py; do not edit.",
        "// Derived and modified from the Unicode Han Database (Unihan) and the",
        "// rime pinyin_simp dictionary; see pinyin_table.NOTICE.",
        "//",
        f"// {summary(table)}".replace("\n", "\n// "),
        "",
        "// Syllables, lower case, without tones; index 0 is no reading.",
        f"constexpr char kSyllables[{len(syllables)}][{width}] = {{",
    ]
    out += wrap([f'"{s}"' for s in syllables])
    out += [
        "};",
        "",
        f"// Syllable indices of the characters with several readings, 0 after the last.",
        f"constexpr std::uint16_t kSeveralReadings[{len(several)}][{MAX_READINGS}] = {{",
    ]
    out += wrap(["{" + ", ".join(str(i) for i in row) + "}" for row in several])
    out += [
        "};",
        "",
        "// One entry per GB2312 code, row by row (rows 0xB0 to 0xF7, cells 0xA1 to",
        "// 0xFE): 0 for no reading, a syllable index for one reading, or 0x8000 plus",
        "// a row of kSeveralReadings.",
        f"constexpr std::uint16_t kEntries[{len(entries)}] = {{",
    ]
    out += wrap([str(e) for e in entries])
    out += ["};", ""]
    return "\n".join(out)


def wrap(items, limit=96):
    lines, line = [], "   "
    for item in items:
        if len(line) + len(item) + 2 > limit:
            lines.append(line)
            line = "   "
        line += " " + item + ","
    if line.strip():
        lines.append(line)
    return lines


# -------------------------------------------------------------------- review


def review(sources, overrides):
    """Level-1 characters whose customary reading starts with another letter
    than the reading the standard dictionary or the usage data favour."""
    for (lead, trail), ch in sorted(sources.gb2312.items()):
        if lead > LEVEL1_LAST_ROW:
            continue
        customary = sources.customary(ch)
        tghz = sources.field(ch, "kTGHZ2013")
        usage = sources.usage(ch)
        favoured = usage.most_common(1)[0][0] if usage else customary
        dropped = bool(tghz) and customary not in tghz and customary[0] not in {r[0] for r in tghz}
        if favoured[0] == customary[0] and not dropped:
            continue
        decided = " ".join(overrides["exact"].get(ch, [])) or overrides["first"].get(ch, "-")
        print(f"{ch} {lead:02X}{trail:02X} kMandarin={customary} "
              f"XHC={','.join(sources.field(ch, 'kXHC1983'))} TGHZ={','.join(tghz)} "
              f"usage={dict(usage.most_common())} "
              f"pinlu={sources.unihan[ch].get('kHanyuPinlu', '')} decided={decided}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--unihan", help="folder of the Unihan files")
    parser.add_argument("--pinyin-simp", help="path of pinyin_simp.dict.yaml")
    parser.add_argument("--check", action="store_true", help="compare with the committed table")
    parser.add_argument("--review", action="store_true", help="list disputed first readings")
    args = parser.parse_args()

    sources = Sources(find_unihan_dir(args.unihan), find_pinyin_simp(args.pinyin_simp))
    overrides = read_overrides(OVERRIDES)
    if args.review:
        review(sources, overrides)
        return 0
    table = build_table(sources, overrides)
    text = render(table)
    print(summary(table), file=sys.stderr)
    if args.check:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                print("resources/pinyin_table.inc is out of date", file=sys.stderr)
                return 1
        return 0
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
