#!/usr/bin/python3
"""Reads a report the process server's stand-in delivered, with outside
tools, for the stand-in's test; prints one JSON object.

  report_check.py xlsx FILE          every filled cell: sheet, cell, value, type, formula
  report_check.py pdf FILE PNGBASE   page count and outline (pypdf), the text
                                     (pdftotext), page one kept as PNGBASE.png
  report_check.py bomb FILE MB       an archive of one entry that inflates to MB megabytes
  report_check.py xlsxbomb FILE MB   an archive of one workbook whose sheet inflates so
"""
import json
import subprocess
import sys


def xlsx(path):
    import openpyxl
    formulas = openpyxl.load_workbook(path, data_only=False)
    values = openpyxl.load_workbook(path, data_only=True)
    cells = []
    for ws in formulas.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                v = values[ws.title][c.coordinate].value
                cells.append({
                    "sheet": ws.title,
                    "cell": c.coordinate,
                    "value": v if isinstance(v, (int, float, str)) or v is None else str(v),
                    "type": type(v).__name__,
                    "formula": c.value if isinstance(c.value, str) and c.value.startswith("=") else "",
                })
    return {"sheets": formulas.sheetnames, "cells": cells}


def pdf(path, png):
    import pypdf
    reader = pypdf.PdfReader(path)
    outline = [item.title for item in reader.outline if not isinstance(item, list)]
    text = subprocess.run(["pdftotext", "-layout", path, "-"], check=True, capture_output=True).stdout.decode()
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path, png], check=True)
    return {"pages": len(reader.pages), "outline": outline, "text": text}


def bomb(path, mb, entry="bomba.xlsx"):
    import zipfile
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z, z.open(entry, "w", force_zip64=True) as f:
        block = b"\0" * (1 << 20)
        for _ in range(mb):
            f.write(block)
    return {"written": path}


def xlsxbomb(path, mb):
    import io
    import zipfile
    inner = io.BytesIO()
    with zipfile.ZipFile(inner, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.'
                   'spreadsheetml.sheet.main+xml"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'relationships"><Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                   '<sheet name="Hoja" sheetId="1" r:id="r1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'relationships"><Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(b'<?xml version="1.0"?><worksheet><sheetData>')
            block = b" " * (1 << 20)
            for _ in range(mb):
                f.write(block)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("bomba.xlsx", inner.getvalue())
    return {"written": path}


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "xlsx":
        out = xlsx(sys.argv[2])
    elif kind == "pdf":
        out = pdf(sys.argv[2], sys.argv[3])
    elif kind == "bomb":
        out = bomb(sys.argv[2], int(sys.argv[3]))
    else:
        out = xlsxbomb(sys.argv[2], int(sys.argv[3]))
    print(json.dumps(out, ensure_ascii=False))
