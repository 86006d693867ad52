#!/usr/bin/python3
# Draws the warning variants of the program's icon (the sheet without its
# blue upload arrow, a warning sign at its lower right) and the small warning mark of the grid's row
# indicator. Run from this folder after changing velmora-*.png:
#   /usr/bin/python3 desenhar_aviso.py
from PIL import Image, ImageDraw

ESCALA = 8  # drawn large, then reduced: smooth edges at every size


def sinal(lado):
    """A yellow warning triangle with a dark border and '!', `lado` pixels square."""
    g = lado * ESCALA
    img = Image.new("RGBA", (g, g), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = g * 0.02
    triangulo = [(g / 2, m), (g - m, g - m), (m, g - m)]
    d.polygon(triangulo, fill=(60, 45, 0, 255))
    b = g * 0.11  # the border's width
    d.polygon([(g / 2, m + 1.9 * b), (g - m - 1.7 * b, g - m - b), (m + 1.7 * b, g - m - b)],
              fill=(255, 200, 0, 255))
    w = g * 0.11
    d.rectangle([g / 2 - w / 2, g * 0.36, g / 2 + w / 2, g * 0.66], fill=(20, 20, 20, 255))
    d.rectangle([g / 2 - w / 2, g * 0.72, g / 2 + w / 2, g * 0.72 + w], fill=(20, 20, 20, 255))
    return img.resize((lado, lado), Image.LANCZOS)


for tamanho in (16, 32, 48, 64):
    base = Image.open(f"velmora-{tamanho}.png").convert("RGBA")
    # The upload arrow goes: the upload is what failed.
    base.putdata([(0, 0, 0, 0) if b > r + 40 and b > g + 20 else (r, g, b, a) for r, g, b, a in base.getdata()])
    lado = max(10, round(tamanho * 0.66))
    base.alpha_composite(sinal(lado), (tamanho - lado, tamanho - lado))
    base.save(f"velmora-aviso-{tamanho}.png")

sinal(11).save("aviso-11.png")
sinal(22).save("aviso-22.png")
