#!/usr/bin/python3
"""A second independent reader: Gnumeric's ssconvert turns the workbook into
CSV, must say nothing on standard error, and must see the cell values xlrd
sees (texts equal, numbers equal to 12 digits, dates as the same day and
second of the file's 1900 calendar). Prints OK, or what differs."""
import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import xlrd

caminho = sys.argv[1]
if not shutil.which("ssconvert"):
    print("ssconvert (pacote gnumeric) não está instalado: rode scripts/setup")
    sys.exit(0)
with tempfile.TemporaryDirectory() as pasta:
    saida = os.path.join(pasta, "p.csv")
    p = subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", caminho, saida],
                       capture_output=True, text=True, env=dict(os.environ, HOME=pasta))
    if p.returncode != 0 or p.stderr.strip():
        print(f"ssconvert ({p.returncode}): {p.stderr.strip()}")
        sys.exit(0)
    with open(saida, encoding="utf-8", newline="") as f:
        gnumeric = list(csv.reader(f))

def curto(v):
    t = repr(v)
    return t if len(t) <= 60 else t[:57] + "..."

def serial(texto):
    """A date as ssconvert writes it, as a day number of the 1900 calendar
    (which counts a 29 February 1900)."""
    for formato in ("%Y/%m/%d %H:%M:%S", "%Y/%m/%d %H:%M", "%Y/%m/%d"):
        try:
            d = datetime.datetime.strptime(texto, formato)
        except ValueError:
            continue
        dias = (d - datetime.datetime(1899, 12, 31)).total_seconds() / 86400
        return dias + (1 if d >= datetime.datetime(1900, 3, 1) else 0)
    return None

sh = xlrd.open_workbook(caminho).sheet_by_index(0)
# The CSV starts at the first row and the first column that hold a value.
cheias = [(r, c) for r in range(sh.nrows) for c in range(sh.ncols)
          if sh.cell_type(r, c) not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)]
r0 = min((r for r, _ in cheias), default=0)
c0 = min((c for _, c in cheias), default=0)
erros = []
for r in range(max(sh.nrows - r0, len(gnumeric))):
    linha = gnumeric[r] if r < len(gnumeric) else []
    for c in range(max(sh.ncols - c0, len(linha))):
        g = linha[c] if c < len(linha) else ""
        cel = sh.cell(r + r0, c + c0) if r + r0 < sh.nrows and c + c0 < sh.ncols else None
        tipo = cel.ctype if cel else xlrd.XL_CELL_EMPTY
        if tipo in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            ok = g == ""
        elif tipo == xlrd.XL_CELL_TEXT:
            ok = g == cel.value
        elif tipo == xlrd.XL_CELL_DATE:
            s = serial(g)
            ok = s is not None and abs(s - cel.value) < 0.5 / 86400
        else:
            try:
                ok = abs(float(g) - cel.value) <= 1e-12 * max(1.0, abs(cel.value))
            except ValueError:
                ok = False
        if not ok:
            erros.append(f"({r + r0 + 1}, {c + c0 + 1}): xlrd {curto(cel.value if cel else None)}, Gnumeric {curto(g)}")
print("OK" if not erros else "\n".join(erros[:10]))
