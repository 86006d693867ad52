#!/usr/bin/python3
# Packs the program's PNG icons into the .ico that the Windows build puts in
# the program's file (Explorer's and the taskbar's icon). An .ico may hold
# PNG images as they are. Usage: icone_windows.py out.ico a.png b.png ...
import struct
import sys


def main():
    saida, pngs = sys.argv[1], sys.argv[2:]
    imagens = []
    for caminho in pngs:
        with open(caminho, "rb") as f:
            dados = f.read()
        if dados[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(caminho + ": não é um PNG")
        largura, altura = struct.unpack(">II", dados[16:24])
        imagens.append((largura, altura, dados))
    cabecalho = struct.pack("<HHH", 0, 1, len(imagens))
    posicao = 6 + 16 * len(imagens)
    entradas, corpo = b"", b""
    for largura, altura, dados in imagens:
        # 256 is written as 0; 32 bits per pixel (RGBA).
        entradas += struct.pack("<BBBBHHII", largura % 256, altura % 256, 0, 0, 1, 32, len(dados), posicao)
        posicao += len(dados)
        corpo += dados
    with open(saida, "wb") as f:
        f.write(cabecalho + entradas + corpo)


main()
