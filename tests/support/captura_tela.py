#!/usr/bin/python3
"""Turns an X window dump (XWD, as Xvfb keeps its screen with -fbdir) of a
24-bit TrueColor screen into a PNG, with the standard library only.
Usage: captura_tela.py SCREEN.xwd OUT.png"""
import struct
import sys
import zlib

entrada, saida = sys.argv[1:3]
with open(entrada, "rb") as f:
    dados = f.read()
campos = struct.unpack(">25I", dados[:100])
tamanho_cabecalho, largura, altura = campos[0], campos[4], campos[5]
ordem_bytes, bits_por_pixel, bytes_por_linha, ncores = campos[7], campos[11], campos[12], campos[19]
if bits_por_pixel != 32:
    sys.exit(f"captura_tela: {bits_por_pixel} bits per pixel, only 32 are read")
inicio = tamanho_cabecalho + 12 * ncores
linhas = []
for y in range(altura):
    linha = dados[inicio + y * bytes_por_linha:inicio + y * bytes_por_linha + 4 * largura]
    if ordem_bytes == 0:  # LSBFirst: blue, green, red, unused
        rgb = bytearray(3 * largura)
        rgb[0::3], rgb[1::3], rgb[2::3] = linha[2::4], linha[1::4], linha[0::4]
    else:
        rgb = bytearray(3 * largura)
        rgb[0::3], rgb[1::3], rgb[2::3] = linha[1::4], linha[2::4], linha[3::4]
    linhas.append(b"\0" + bytes(rgb))


def bloco(tipo, conteudo):
    return struct.pack(">I", len(conteudo)) + tipo + conteudo + struct.pack(">I", zlib.crc32(tipo + conteudo))


with open(saida, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(bloco(b"IHDR", struct.pack(">IIBBBBB", largura, altura, 8, 2, 0, 0, 0)))
    f.write(bloco(b"IDAT", zlib.compress(b"".join(linhas), 6)))
    f.write(bloco(b"IEND", b""))
