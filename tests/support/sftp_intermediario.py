# The SFTP subsystem of the test SSH server, standing between the client and
# OpenSSH's sftp-server to make it misbehave:
#
#   sftp_intermediario.py perder-escrita   answers every write after the first
#                                          with "OK" without passing it on, so
#                                          the stored file comes out short
#   sftp_intermediario.py parar            passes nothing on and never answers
#                                          after the first open of a file
#
# Either way it ends with the session (end of its input), and OpenSSH's
# server with it.
# Packets are uint32 length, byte type, then (after INIT) uint32 request id.
import os
import struct
import subprocess
import sys

SSH_FXP_OPEN = 3
SSH_FXP_WRITE = 6
SSH_FXP_STATUS = 101


class FimDaSessao(Exception):
    pass


def ler(fd, n):
    dados = b""
    while len(dados) < n:
        parte = os.read(fd, n - len(dados))
        if not parte:
            raise FimDaSessao()
        dados += parte
    return dados


def escrever(fd, dados):
    while dados:
        dados = dados[os.write(fd, dados):]


def main():
    modo = sys.argv[1]
    servidor = subprocess.Popen(["/usr/lib/openssh/sftp-server"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    entrada, saida = sys.stdin.fileno(), sys.stdout.fileno()
    # The server's answers go straight back to the client.
    if os.fork() == 0:
        servidor.stdin.close()  # only the other side writes to the server
        while True:
            bloco = os.read(servidor.stdout.fileno(), 65536)
            if not bloco:
                os._exit(0)
            escrever(saida, bloco)
    try:
        repassar(modo, entrada, saida, servidor)
    except FimDaSessao:
        pass
    servidor.stdin.close()
    servidor.wait()


def repassar(modo, entrada, saida, servidor):
    escritas = 0
    while True:
        tamanho = struct.unpack(">I", ler(entrada, 4))[0]
        pacote = ler(entrada, tamanho)
        tipo = pacote[0]
        if modo == "parar" and tipo == SSH_FXP_OPEN:
            while os.read(entrada, 65536):
                pass  # silence until the client goes
            return
        if modo == "perder-escrita" and tipo == SSH_FXP_WRITE:
            escritas += 1
            if escritas > 1:
                pedido = pacote[1:5]
                resposta = bytes([SSH_FXP_STATUS]) + pedido + struct.pack(">I", 0) + \
                    struct.pack(">I", 2) + b"OK" + struct.pack(">I", 0)
                escrever(saida, struct.pack(">I", len(resposta)) + resposta)
                continue
        servidor.stdin.write(struct.pack(">I", tamanho) + pacote)
        servidor.stdin.flush()


if __name__ == "__main__":
    main()
