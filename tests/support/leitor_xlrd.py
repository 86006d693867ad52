#!/usr/bin/python3
"""Dumps a workbook as xlrd reads it, one fact per line, tab-separated:
planilha NAME / dimensao NROWS NCOLS / largura COL WIDTH /
celula ROW COL TYPE VALUE FORMAT BOLD   (rows and columns from 1) /
formula ROW COL R1C1-TEXT   (xlrd keeps only a formula's cached value, so the
tokens of each FORMULA record are read from the stream that xlrd's own
compound-file reader locates, and written back in R1C1 notation).
Texts escape backslash, tab and newline; numbers are repr() of the float."""
import os
import struct
import sys
import xlrd
from xlrd import compdoc

TIPOS = {xlrd.XL_CELL_TEXT: "texto", xlrd.XL_CELL_NUMBER: "numero", xlrd.XL_CELL_DATE: "data",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "erro", xlrd.XL_CELL_BLANK: "vazia"}

def esc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")

def r1c1(linha, coluna, rel_linha, rel_coluna, celula_linha, celula_coluna):
    r = (f"R[{linha - celula_linha}]" if linha != celula_linha else "R") if rel_linha else f"R{linha + 1}"
    c = (f"C[{coluna - celula_coluna}]" if coluna != celula_coluna else "C") if rel_coluna else f"C{coluna + 1}"
    return r + c

def referencia(rgce, i, linha, coluna):
    """A BIFF8 cell reference at rgce[i]: 2-byte row, 2-byte column with the
    relative flags in bits 14 (column) and 15 (row)."""
    rw, cl = struct.unpack_from("<HH", rgce, i)
    return r1c1(rw, cl & 0x3FFF, cl & 0x8000, cl & 0x4000, linha, coluna)

def decompilar(rgce, linha, coluna):
    """The few tokens a sum formula uses; anything else shows as hex."""
    pilha, i = [], 0
    while i < len(rgce):
        t = rgce[i]
        if t in (0x24, 0x44, 0x64):  # tRef
            pilha.append(referencia(rgce, i + 1, linha, coluna)); i += 5
        elif t in (0x25, 0x45, 0x65):  # tArea
            r1, r2, c1, c2 = struct.unpack_from("<HHHH", rgce, i + 1)
            pilha.append(r1c1(r1, c1 & 0x3FFF, c1 & 0x8000, c1 & 0x4000, linha, coluna) + ":" +
                         r1c1(r2, c2 & 0x3FFF, c2 & 0x8000, c2 & 0x4000, linha, coluna)); i += 9
        elif t in (0x22, 0x42, 0x62):  # tFuncVar
            argc, func = rgce[i + 1] & 0x7F, struct.unpack_from("<H", rgce, i + 2)[0] & 0x7FFF
            nome = {4: "SUM"}.get(func, f"FUNC{func}")
            args = pilha[len(pilha) - argc:]; del pilha[len(pilha) - argc:]
            pilha.append(f"{nome}({','.join(args)})"); i += 4
        elif t == 0x19 and rgce[i + 1] & 0x10:  # tAttrSum: SUM of one argument
            pilha.append(f"SUM({pilha.pop()})"); i += 4
        else:
            return "?" + rgce[i:].hex()
    return "=" + "".join(pilha)

def formulas(caminho):
    with open(caminho, "rb") as f:
        dados = f.read()
    with open(os.devnull, "w") as nada:
        mem, base, tamanho = compdoc.CompDoc(dados, logfile=nada).locate_named_stream("Workbook")
    pos, fim = base, base + tamanho
    while pos + 4 <= fim:
        tipo, n = struct.unpack_from("<HH", mem, pos)
        corpo = mem[pos + 4:pos + 4 + n]
        if tipo == 0x0006:  # FORMULA
            linha, coluna = struct.unpack_from("<HH", corpo, 0)
            cce = struct.unpack_from("<H", corpo, 20)[0]
            yield linha, coluna, decompilar(corpo[22:22 + cce], linha, coluna)
        pos += 4 + n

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
for r, c, texto in formulas(sys.argv[1]):
    out.append(f"formula\t{r + 1}\t{c + 1}\t{esc(texto)}")
sys.stdout.write("\n".join(out) + "\n")
