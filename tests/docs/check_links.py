#!/usr/bin/python3
"""Checks the relative links between the tree's Markdown pages.

The pages: README.md, every docs/*.md and every folder's README.md (the
test fixtures' and the installed packages' apart). A link whose target is
a relative path must name a file or folder that exists; one with an anchor
(`page.md#heading`, or `#heading` within the page) must name a heading of
that page, spelt as the page's headings are turned into anchors. Links to
other sites are not followed: the check needs no network.

Usage: check_links.py SOURCE_DIR   (prints each broken link, exits 1 if any)
"""
import os
import re
import sys
import unicodedata

SKIP_DIRS = {".git", "node_modules", "build", "fixtures"}
LINK = re.compile(r"(!?)\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")


def pages(root):
    """The Markdown pages the check covers, relative to root, sorted."""
    found = []
    if os.path.isfile(os.path.join(root, "README.md")):
        found.append("README.md")
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        found += sorted("docs/" + f for f in os.listdir(docs) if f.endswith(".md"))
    for top in sorted(os.listdir(root)):
        if top in SKIP_DIRS or top == "docs" or top.startswith((".", "var")):
            continue
        if not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("."))
            if "README.md" in files:
                found.append(os.path.relpath(os.path.join(folder, "README.md"), root))
    return found


def prose_lines(text, keep_code=False):
    """The page's lines outside fenced code, with inline code blanked out
    (kept with keep_code)."""
    fenced = None
    for number, line in enumerate(text.split("\n"), 1):
        m = FENCE.match(line)
        if m:
            if fenced is None:
                fenced = m.group(1)
            elif line.strip().startswith(fenced):
                fenced = None
            continue
        if fenced is None and keep_code:
            yield number, line
        elif fenced is None:
            yield number, re.sub(r"`+[^`]*`+", lambda c: " " * len(c.group(0)), line)


def anchor(heading):
    """The anchor a heading's text is reached by (lower case, punctuation
    dropped, blanks as hyphens), as the usual Markdown renderers make it."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text only
    text = re.sub(r"<[^>]+>", "", text).replace("`", "").strip().lower()
    out = []
    for ch in text:
        if ch in " -":
            out.append("-")
        elif ch == "_" or unicodedata.category(ch)[0] in "LN":
            out.append(ch)
    return "".join(out)


def anchors(text):
    """Every anchor of a page's headings; a repeated one gets -1, -2, ..."""
    seen, result = {}, set()
    for _, line in prose_lines(text, keep_code=True):
        m = HEADING.match(line)
        if not m:
            continue
        a = anchor(m.group(2))
        if a in seen:
            seen[a] += 1
            a = "%s-%d" % (a, seen[a])
        else:
            seen[a] = 0
        result.add(a)
    return result


def links(text):
    """(line, target) of every link of a page, inline or by reference."""
    for number, line in prose_lines(text):
        for m in LINK.finditer(line):
            yield number, m.group(2)
        m = REFERENCE.match(line)
        if m:
            yield number, m.group(1)


def broken_links(root):
    """One text per broken link ("page:line: target: why"), and how many
    relative links were checked."""
    root = os.path.abspath(root)
    cache = {}

    def read(path):
        if path not in cache:
            with open(path, encoding="utf-8") as f:
                cache[path] = f.read()
        return cache[path]

    problems = []
    checked = 0
    for page in pages(root):
        source = os.path.join(root, page)
        for number, target in links(read(source)):
            if not target or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("//"):
                continue  # another site, mail: not followed
            checked += 1
            path, _, fragment = target.partition("#")
            where = "%s:%d: %s" % (page, number, target)
            if path.startswith("/"):
                problems.append(where + ": an absolute path; links are relative to the page")
                continue
            resolved = os.path.normpath(os.path.join(os.path.dirname(source), path)) if path else source
            if os.path.relpath(resolved, root).startswith(".."):
                problems.append(where + ": points outside the tree")
                continue
            if not os.path.exists(resolved):
                problems.append(where + ": no such file or folder")
                continue
            if fragment:
                if not resolved.endswith(".md") or not os.path.isfile(resolved):
                    problems.append(where + ": an anchor into a page that is not Markdown")
                elif fragment.lower() not in anchors(read(resolved)):
                    problems.append(where + ": no heading with that anchor in " +
                                    os.path.relpath(resolved, root))
    return problems, checked


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    checked = pages(argv[1])
    problems, links_checked = broken_links(argv[1])
    for p in problems:
        print(p)
    print("%d pages, %d relative links checked, %d broken" % (len(checked), links_checked, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
