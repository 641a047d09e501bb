#!/usr/bin/env python3
"""Cuts the reader's Chinese serif into small WOFF2 files for the render page.

A whole face is about 24 MB and the engine needs seconds to take it in; with
one @font-face rule per slice, each with the unicode-range of its characters,
the page fetches only the slices whose characters its text uses. Characters
are grouped by how common they are, so that an ordinary article needs a few
small slices: the most frequent ideographs first (frequencies of modern
Mandarin from the Unihan database of Debian's unicode-data), then those the
Chinese, Japanese and Korean standards call common, then the rest in code
point order, where an article rarely looks.

usage: cjk-slices.py FACE.otf OUT-FOLDER NAME

writes OUT-FOLDER/NAME.N.woff2 for every slice and OUT-FOLDER/NAME.slices, one
line per slice: the file name, a tab, the slice's unicode-range, and for the
slices of the most frequent ideographs (those of everyday modern Mandarin,
with the punctuation) a tab and "frequent"."""
import bz2
import multiprocessing
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

UNIHAN = "/usr/share/unicode"

# What the page's Chinese faces cover: ideographs, kana, CJK punctuation and
# forms (the renderer's CJK unicode-range; Latin text goes to other faces).
CJK_RANGES = [(0x2E80, 0x2FDF), (0x3000, 0x30FF), (0x3100, 0x312F), (0x31A0, 0x31FF), (0x3400, 0x4DBF),
              (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF), (0x20000, 0x2FA1F)]
# On almost every screen of CJK text: punctuation and full-width forms.
PUNCTUATION = [(0x3000, 0x303F), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF)]
KANA = [(0x3040, 0x30FF), (0x31F0, 0x31FF), (0x3100, 0x312F), (0x31A0, 0x31BF)]

# The face's layout features but those leading to other regions' glyph
# forms: the collection's Simplified Chinese face reaches the Japanese, Korean
# and Traditional shapes of its ideographs through "locl" (older Japanese
# forms through "jp78" and its kin, all of them through "aalt"), which would
# double the glyphs of every slice; the family the page asks for is the
# Simplified Chinese serif, and its shapes are the ones it shows.
FEATURES = ["calt", "ccmp", "dlig", "fwid", "halt", "hist", "hwid", "kern", "liga", "ljmo", "mark", "palt",
            "pwid", "ruby", "tjmo", "vert", "vhal", "vjmo", "vkrn", "vpal", "vrt2"]

# Sizes of the slices, in characters, by how common their characters are.
# The engine takes each face in at a cost of its own besides its bytes:
# against slices of 200 frequent ideographs, 500 brought the first screen of
# a Chinese article 10% sooner (10 faces of about 1 MB in all instead of 18
# of 0.9 MB), 1,100 later again (6 faces, 1.3 MB).
FIRST = 200     # the most frequent ideographs, with the punctuation
FREQUENT = 500
COMMON = 400
RARE = 1500


def inside(code, ranges):
    return any(lo <= code <= hi for lo, hi in ranges)


def unihan(name):
    """Field -> {code point: value} of one Unihan file; empty when absent."""
    path = os.path.join(UNIHAN, name)
    fields = {}
    if not os.path.exists(path):
        return fields
    with bz2.open(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            fields.setdefault(field, {})[int(code[2:], 16)] = value
    return fields


def frequency_order(characters):
    """The ideographs, most frequent first: three tiers, then code points."""
    readings = unihan("Unihan_Readings.txt.bz2")
    like = unihan("Unihan_DictionaryLikeData.txt.bz2")
    mappings = unihan("Unihan_OtherMappings.txt.bz2")

    def pinlu(code):
        # "de(75596) dí(157)": the counts of each reading, summed.
        total = 0
        for reading in readings.get("kHanyuPinlu", {}).get(code, "").split():
            if "(" in reading:
                total += int(reading[reading.index("(") + 1:reading.index(")")])
        return total

    # "2013:6602": the position in the 2013 table, whose first 3,500 are common.
    general = {c: int(v.split(":")[-1]) for c, v in mappings.get("kTGH", {}).items()}
    frequency = {c: int(v) for c, v in like.get("kFrequency", {}).items()}
    joyo = mappings.get("kJoyoKanji", {})
    korean = mappings.get("kKoreanEducationHanja", {})
    gb = mappings.get("kGB0", {})
    big5 = mappings.get("kBigFive", {})

    def tier(code):
        if pinlu(code) > 0:
            return 0
        if general.get(code, 9999) <= 3500 or frequency.get(code, 9) <= 2 or code in joyo or code in korean:
            return 1
        if code in general or code in frequency or code in gb or code in big5:
            return 2
        return 3

    def key(code):
        return (tier(code), -pinlu(code), frequency.get(code, 9), general.get(code, 99999), code)

    ordered = sorted(characters, key=key)
    return ordered, [tier(code) for code in ordered]


def slices(characters):
    """(code points, frequent) per slice, in the order the faces are listed."""
    punctuation = sorted(c for c in characters if inside(c, PUNCTUATION))
    kana = sorted(c for c in characters if inside(c, KANA) and c not in punctuation)
    rest = [c for c in characters if c not in set(punctuation) | set(kana)]
    ideographs, tiers = frequency_order(rest)

    result = []
    first = ideographs[:FIRST]
    result.append((punctuation + first, True))
    result.append((kana, False))
    i = len(first)
    while i < len(ideographs):
        size = {0: FREQUENT, 1: COMMON, 2: COMMON}.get(tiers[i], RARE)
        # A slice holds one tier; the rare ones stay in code point order.
        end = i
        while end < len(ideographs) and end - i < size and tiers[end] == tiers[i]:
            end += 1
        result.append((ideographs[i:end], tiers[i] == 0))
        i = end
    return [(sorted(codes), frequent) for codes, frequent in result if codes]


def unicode_range(codes):
    parts = []
    start = previous = None
    for code in codes:
        if previous is not None and code == previous + 1:
            previous = code
            continue
        if start is not None:
            parts.append(span(start, previous))
        start = previous = code
    if start is not None:
        parts.append(span(start, previous))
    return ", ".join(parts)


def span(start, end):
    return f"U+{start:04X}" if start == end else f"U+{start:04X}-{end:04X}"


def cut(job):
    source, target, codes = job
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = FEATURES
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    # A third fewer bytes for the engine to take in: outlines without hints
    # (the engine draws CJK at reading sizes unhinted as good as hinted) and
    # without subroutines (which compress better and parse faster inline).
    options.hinting = False
    options.desubroutinize = True
    font = TTFont(source, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes)
    subsetter.subset(font)
    font.flavor = "woff2"
    font.save(target + ".part")
    os.replace(target + ".part", target)


def main():
    source, folder, name = sys.argv[1], sys.argv[2], sys.argv[3]
    cmap = TTFont(source, lazy=True).getBestCmap()
    parts = slices([c for c in sorted(cmap) if inside(c, CJK_RANGES)])
    os.makedirs(folder, exist_ok=True)
    # Slices of an earlier cut, which may have had more of them, would be
    # installed with the rest.
    for entry in os.listdir(folder):
        middle = entry[len(name) + 1:-len(".woff2")]
        if entry.startswith(name + ".") and entry.endswith(".woff2") and middle.isdigit():
            os.remove(os.path.join(folder, entry))
    jobs = [(source, os.path.join(folder, f"{name}.{n}.woff2"), codes) for n, (codes, _) in enumerate(parts)]
    # The build cuts both faces at once, beside its other jobs: two
    # processes each.
    with multiprocessing.Pool(min(2, os.cpu_count() or 1)) as pool:
        pool.map(cut, jobs, chunksize=1)
    listing = os.path.join(folder, name + ".slices")
    with open(listing + ".part", "w", encoding="utf-8") as out:
        for (_, target, codes), (_, frequent) in zip(jobs, parts):
            tier = "\tfrequent" if frequent else ""
            out.write(f"{os.path.basename(target)}\t{unicode_range(codes)}{tier}\n")
    os.replace(listing + ".part", listing)


if __name__ == "__main__":
    main()
