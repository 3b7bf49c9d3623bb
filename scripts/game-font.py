#!/usr/bin/python3
"""The game's font: every character the game draws, and a subset of Noto Sans CJK TC holding exactly those.

The glyph list is read from the game's own texts: every string and character literal in the game's sources
(the messages of both languages, the theme names, the tile faces' characters), plus printable ASCII (Latin
texts, digits) and the CJK punctuation below. Comments are skipped. Since the list is made from the sources at
every build, it cannot fall behind them.

  game-font.py glyphs             prints the glyph list
  game-font.py build OUT_DIR      writes OUT_DIR/glyphs.txt and the two subset faces (only when they change)
  game-font.py check FONT_DIR     fails, naming them, when a character of the texts is missing from a face

Runs with Debian's python3 and python3-fonttools (the subset is what pyftsubset makes).
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders whose code draws texts: the game's layers and the engine with its platforms.
SOURCE_DIRS = ["app", "art", "board", "catalogue", "engine", "levelselect", "menu", "playscreen", "startup",
               "state", "tutorial"]
# Full-width punctuation a Chinese text may use, kept whether or not a text uses it today, and the
# no-break space that keeps a key's name ("Page Up") on one line.
PUNCTUATION = "，。、？！：；（）「」『』…—～·\u00a0"
NOTO_DIR = "/usr/share/fonts/opentype/noto"
TC_FACE = 3  # Noto Sans CJK TC inside Debian's collections (JP, KR, SC, TC, HK, then the Mono ones)
FACES = {"NotoSansCJKtc-Regular.otf": "NotoSansCJK-Regular.ttc", "NotoSansCJKtc-Bold.otf": "NotoSansCJK-Bold.ttc"}


def raw_string_at(text, i):
    """True when a raw string literal R"delim( ... )delim" (with or without a u8/u/U/L prefix) starts at i."""
    if not text.startswith('R"', i):
        return False
    start = i
    while start > 0 and text[start - 1] in "u8UL":
        start -= 1
    if text[start:i] not in ("", "u8", "u", "U", "L"):
        return False
    return start == 0 or not (text[start - 1].isalnum() or text[start - 1] == "_")


def literals(text):
    """Yields the contents of the string and character literals of C++ source text, comments skipped."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif raw_string_at(text, i):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            close = text.find(")" + delim + '"', open_paren + 1)
            if open_paren < 0 or close < 0:
                return
            yield text[open_paren + 1:close]
            i = close + len(delim) + 2
        elif c == "'" and i > 0 and text[i - 1].isdigit() and not text[i - 2:i] == "u8":
            i += 1  # a digit separator (1'000), not a literal
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            yield text[i + 1:j]
            i = j + 1
        else:
            i += 1


def game_glyphs():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(PUNCTUATION)
    for top in SOURCE_DIRS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    for lit in literals(f.read()):
                        chars.update(ch for ch in lit if ord(ch) > 0x7E)
    return "".join(sorted(chars))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def build(out_dir):
    from fontTools import subset
    os.makedirs(out_dir, exist_ok=True)
    glyphs = game_glyphs()
    listed = write_if_changed(os.path.join(out_dir, "glyphs.txt"), glyphs.encode("utf-8"))
    for out_name, collection in FACES.items():
        out = os.path.join(out_dir, out_name)
        if not listed and os.path.exists(out):
            continue
        source = os.path.join(NOTO_DIR, collection)
        if not os.path.exists(source):
            sys.exit(f"game-font: {source} is missing (install the Debian package fonts-noto-cjk)")
        options = subset.Options()
        options.font_number = TC_FACE
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=glyphs)
        subsetter.subset(font)
        subset.save_font(font, out + ".tmp", options)
        os.replace(out + ".tmp", out)
        print(f"game-font: {out} ({len(glyphs)} characters, {os.path.getsize(out) // 1024} KiB)")


def check(font_dir):
    from fontTools.ttLib import TTFont
    glyphs = game_glyphs()
    problems = []
    listed_path = os.path.join(font_dir, "glyphs.txt")
    listed = open(listed_path, encoding="utf-8").read() if os.path.exists(listed_path) else ""
    if listed != glyphs:
        gone = "".join(sorted(set(glyphs) - set(listed)))
        problems.append(f"{listed_path} is not the glyph list of today's texts (it lacks: {gone or 'nothing'})")
    for name in FACES:
        path = os.path.join(font_dir, name)
        if not os.path.exists(path):
            problems.append(f"{path} is missing")
            continue
        cmap = TTFont(path, lazy=True).getBestCmap()
        missing = "".join(ch for ch in glyphs if ord(ch) not in cmap)
        if missing:
            problems.append(f"{path} lacks {len(missing)} characters the game's texts use: {missing}")
    for p in problems:
        print("game-font: " + p, file=sys.stderr)
    return 1 if problems else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "glyphs":
        print(game_glyphs())
        return 0
    if len(argv) == 3 and argv[1] == "build":
        build(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == "check":
        return check(argv[2])
    print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
