#!/usr/bin/python3
"""Dumps a workbook as xlrd reads it, one fact per line, tab-separated:
planilha NAME / dimensao NROWS NCOLS / largura COL WIDTH /
celula ROW COL TYPE VALUE FORMAT BOLD   (rows and columns from 1).
Texts escape backslash, tab and newline; numbers are repr() of the float."""
import sys
import xlrd

TIPOS = {xlrd.XL_CELL_TEXT: "texto", xlrd.XL_CELL_NUMBER: "numero", xlrd.XL_CELL_DATE: "data",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "erro", xlrd.XL_CELL_BLANK: "vazia"}

def esc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")

book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True)
sh = book.sheet_by_index(0)
out = [f"planilha\t{esc(sh.name)}", f"dimensao\t{sh.nrows}\t{sh.ncols}", f"datemode\t{book.datemode}"]
for c, info in sorted(sh.colinfo_map.items()):
    out.append(f"largura\t{c + 1}\t{info.width}")
for r in range(sh.nrows):
    for c in range(sh.row_len(r)):
        cell = sh.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        xf = book.xf_list[cell.xf_index]
        fmt = book.format_map[xf.format_key].format_str
        bold = book.font_list[xf.font_index].weight >= 700
        v = esc(cell.value) if cell.ctype == xlrd.XL_CELL_TEXT else repr(cell.value)
        out.append(f"celula\t{r + 1}\t{c + 1}\t{TIPOS[cell.ctype]}\t{v}\t{esc(fmt)}\t{int(bold)}")
sys.stdout.write("\n".join(out) + "\n")
