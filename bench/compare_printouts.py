#!/usr/bin/python3
"""Sets the pages of two folders of printouts side by side, as images.

  bench/compare_printouts.py BEFORE_DIR AFTER_DIR [--dpi 100] [--level 64]
                             [--reach 1] [--share 0.0001] [--diff OUT_DIR]

Every PDF of BEFORE_DIR must be in AFTER_DIR with as many pages; each page
of both is drawn by pdftoppm (grey, DPI dots per inch) and compared pixel by
pixel. A pixel differs when its grey level lies more than LEVEL (of 255)
outside the range of the levels of the other page's pixels within REACH
pixels of it (1 at 100 dpi: a quarter of a millimetre): anti-aliasing, and
a glyph or an edge placed a fraction of a pixel away, stay within; a
missing, changed or moved character, line, border or picture does not. A page passes when at most
SHARE of its pixels differ (0.0001 = 0.01 %). With --diff, the differing
pixels of each failing page are written as a PGM there.

Folders of printouts come from cfdi_print_pages (release build):
  build/release/cfdi/print/cfdi_print_pages /tmp/before   # one build
  build/release/cfdi/print/cfdi_print_pages /tmp/after    # the other
  bench/compare_printouts.py /tmp/before /tmp/after
Exit status 0 when every page passes.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile


def pages(pdf, dpi, work, tag):
    prefix = os.path.join(work, tag)
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", pdf, prefix], check=True)
    return sorted(glob.glob(prefix + "*.pgm"))


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P5 header: magic, width, height, maxval, each ended by blanks.
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    i += 1
    if fields[0] != b"P5" or int(fields[3]) > 255:
        raise SystemExit("not an 8-bit PGM: " + path)
    return int(fields[1]), int(fields[2]), data[i:]


def differing_pixels(w, h, db, da, level, reach):
    """Pixels of either page whose grey level lies more than level outside
    the range of the other page's pixels within reach: a shift of an edge
    by a fraction of a pixel leaves every pixel between its neighbours'
    levels, a missing or moved mark does not."""
    def outside(x, y, v, other):
        lo, hi = 255, 0
        for yy in range(max(0, y - reach), min(h, y + reach + 1)):
            row = yy * w
            for xx in range(max(0, x - reach), min(w, x + reach + 1)):
                o = other[row + xx]
                lo = min(lo, o)
                hi = max(hi, o)
        return v < lo - level or v > hi + level
    out = []
    # Only pixels that differ from the same pixel of the other page need the
    # look around.
    for i, (x, y) in enumerate(zip(db, da)):
        if abs(x - y) <= level:
            continue
        px, py = i % w, i // w
        if outside(px, py, db[i], da) or outside(px, py, da[i], db):
            out.append(i)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--dpi", type=int, default=100)
    ap.add_argument("--level", type=int, default=64)
    ap.add_argument("--reach", type=int, default=1)
    ap.add_argument("--share", type=float, default=0.0001)
    ap.add_argument("--diff", default="")
    a = ap.parse_args()
    pdfs = sorted(glob.glob(os.path.join(a.before, "*.pdf")))
    if not pdfs:
        raise SystemExit("no PDF in " + a.before)
    if a.diff:
        os.makedirs(a.diff, exist_ok=True)
    failed = 0
    worst = 0.0
    total_pages = 0
    for pdf in pdfs:
        name = os.path.basename(pdf)
        other = os.path.join(a.after, name)
        if not os.path.exists(other):
            print("%s: missing in %s" % (name, a.after))
            failed += 1
            continue
        with tempfile.TemporaryDirectory() as work:
            before = pages(pdf, a.dpi, work, "b")
            after = pages(other, a.dpi, work, "a")
            if len(before) != len(after):
                print("%s: %d pages before, %d after" % (name, len(before), len(after)))
                failed += 1
                continue
            for n, (pb, pa) in enumerate(zip(before, after), 1):
                total_pages += 1
                wb, hb, db = read_pgm(pb)
                wa, ha, da = read_pgm(pa)
                if (wb, hb) != (wa, ha):
                    print("%s page %d: %dx%d before, %dx%d after" % (name, n, wb, hb, wa, ha))
                    failed += 1
                    continue
                marks = differing_pixels(wb, hb, db, da, a.level, a.reach)
                differing = len(marks)
                share = differing / float(wb * hb)
                worst = max(worst, share)
                if share > a.share:
                    failed += 1
                    print("%s page %d: %d pixels (%.4f %%) differ" %
                          (name, n, differing, share * 100))
                    if a.diff:
                        out = os.path.join(a.diff, "%s-%03d.pgm" % (name[:-4], n))
                        with open(out, "wb") as f:
                            f.write(b"P5\n%d %d\n255\n" % (wb, hb))
                            image = bytearray(wb * hb)
                            for i in marks:
                                image[i] = 255
                            f.write(bytes(image))
    print("%d PDF files, %d pages compared at %d dpi (level %d, reach %d, share %.3f %%): %s; "
          "worst page %.4f %% of its pixels" % (len(pdfs), total_pages, a.dpi, a.level, a.reach,
                                                 a.share * 100,
                                       "all equal" if not failed else "%d failing" % failed,
                                       worst * 100))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
