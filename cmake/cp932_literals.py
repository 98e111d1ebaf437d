#!/usr/bin/env python3
"""Copies C++ sources with every non-ASCII character of a narrow string or character literal
spelt as octal escapes of its CP932 bytes, so that a compiler that takes only UTF-8 for the
execution character set (clang) builds the same bytes as g++ -fexec-charset=CP932 does.

    cp932_literals.py --source-root DIR --output-root DIR FILE...

Each FILE (under the source root) goes to the same place under the output root. With --stamp,
a copy whose text is unchanged is left as it is (so its includers are not rebuilt) and the stamp
file is touched instead.
Conversion goes through iconv "CP932", the same table g++ uses. One difference remains: a
literal that a macro stringizes (#x, as test assertions do for their messages) shows its escapes
as text, where g++ shows the converted bytes."""

import argparse
import os
import subprocess
import sys

IDENT = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
# Prefixes whose literals g++ converts to the execution character set; u8, u, U and L ones
# keep their own encodings.
NARROW_PREFIXES = {"", "R"}


class RewriteError(Exception):
    pass


def to_cp932(characters):
    """Maps each character to its CP932 bytes with one iconv call; LF separates them, as no
    CP932 byte sequence holds 0x0A."""
    if not characters:
        return {}
    text = "\n".join(characters).encode("utf-8")
    result = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=text,
                            capture_output=True)
    if result.returncode != 0:
        raise RewriteError("iconv cannot convert to CP932: " + result.stderr.decode(errors="replace").strip())
    encoded = result.stdout.split(b"\n")
    if len(encoded) != len(characters):
        raise RewriteError("iconv answered an unexpected number of characters")
    return dict(zip(characters, encoded))


def literal_spans(text):
    """Yields (start, end, prefix, raw) for each string or character literal, skipping comments
    and digit separators; start..end covers the quotes and what is between."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise RewriteError("unterminated comment")
            i = end + 2
        elif c in "\"'":
            word_start = i
            while word_start > 0 and text[word_start - 1] in IDENT:
                word_start -= 1
            prefix = text[word_start:i]
            if c == "'" and prefix and (prefix[0].isdigit() or prefix[0] == "."):
                i += 1  # a digit separator: 1'000
                continue
            if prefix.startswith(("0", "1", "2", "3", "4", "5", "6", "7", "8", "9")):
                prefix = ""
            if c == '"' and prefix.endswith("R"):
                open_paren = text.find("(", i + 1)
                if open_paren < 0:
                    raise RewriteError("malformed raw string")
                closing = ")" + text[i + 1:open_paren] + '"'
                end = text.find(closing, open_paren + 1)
                if end < 0:
                    raise RewriteError("unterminated raw string")
                end += len(closing)
                yield i, end, prefix, True
                i = end
                continue
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    raise RewriteError("unterminated literal")
                j += 1
            if j >= n:
                raise RewriteError("unterminated literal")
            yield i, j + 1, prefix, False
            i = j + 1
        else:
            i += 1


def rewrite(text):
    spans = [s for s in literal_spans(text)
             if s[2] in NARROW_PREFIXES and any(ord(ch) > 0x7F for ch in text[s[0]:s[1]])]
    if not spans:
        return text
    characters = sorted({ch for start, end, _, _ in spans for ch in text[start:end] if ord(ch) > 0x7F})
    table = to_cp932(characters)
    pieces, last = [], 0
    for start, end, _, raw in spans:
        if raw:
            line = text.count("\n", 0, start) + 1
            raise RewriteError(f"line {line}: a raw string literal holds non-ASCII text")
        pieces.append(text[last:start])
        for ch in text[start:end]:
            if ord(ch) > 0x7F:
                # Always three digits, so a digit that follows is never taken into the escape.
                pieces.append("".join(f"\\{byte:03o}" for byte in table[ch]))
            else:
                pieces.append(ch)
        last = end
    pieces.append(text[last:])
    return "".join(pieces)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--output-root", required=True)
    parser.add_argument("--stamp")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    source_root = os.path.abspath(args.source_root)
    status = 0
    for name in args.files:
        path = os.path.abspath(name if os.path.isabs(name) else os.path.join(source_root, name))
        relative = os.path.relpath(path, source_root)
        if relative.startswith(".."):
            print(f"{path}: not under {source_root}", file=sys.stderr)
            status = 1
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            result = rewrite(text)
        except RewriteError as error:
            print(f"{path}: {error}", file=sys.stderr)
            status = 1
            continue
        output = os.path.join(args.output_root, relative)
        os.makedirs(os.path.dirname(output), exist_ok=True)
        if args.stamp:
            try:
                with open(output, encoding="utf-8") as f:
                    if f.read() == result:
                        continue
            except OSError:
                pass
        with open(output, "w", encoding="utf-8") as f:
            f.write(result)
    if args.stamp and status == 0:
        with open(args.stamp, "w"):
            pass
    return status


if __name__ == "__main__":
    sys.exit(main())
