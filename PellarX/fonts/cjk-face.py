#!/usr/bin/env python3
"""Takes the Simplified Chinese face out of a Noto Serif CJK collection and
names its family "Noto Serif SC", the family the reader's styles ask for."""
import sys

from fontTools.ttLib import TTCollection

source, target, style = sys.argv[1], sys.argv[2], sys.argv[3]

collection = TTCollection(source, lazy=True)
face = None
for font in collection.fonts:
    if font["name"].getDebugName(1).startswith("Noto Serif CJK SC"):
        face = font
        break
if face is None:
    sys.exit(f"{source}: no Noto Serif CJK SC face")

names = face["name"]
family = "Noto Serif SC"
postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
for record in list(names.names):
    if record.nameID in (1, 16):
        record.string = family
    elif record.nameID in (2, 17):
        record.string = style
    elif record.nameID in (3, 4):
        record.string = family + " " + style
    elif record.nameID == 6:
        record.string = postscript
face.save(target)
