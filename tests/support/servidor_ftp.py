# A real FTP server (pyftpdlib) on 127.0.0.1 for the upload tests, with a
# log of every command it received and a few ways to misbehave.
#
#   servidor_ftp.py PASTA USUARIO SENHA LOG [--sem-size] [--derrubar-dados]
#                   [--derrubar-controle] [--somente-leitura]
#                   [--travar STOR|dados|porta|QUIT] [--recusar-sobrescrever]
#                   [--sem-renomear] [--perder-resposta DELE|RNTO]
#                   [--limitar-envio BYTES_POR_S] [--tls CERTIFICADO CHAVE]
#                   [--dados-mudos] [--calar-depois-dos-dados]
#                   [--sem-permissao-renomear] [--rnto-em-uso]
#                   [--falhar-repeticao DELE|RNFR]
#
# Prints "PORTA <n>" once it listens, then serves until it is killed or
# its parent process goes away.
import argparse
import logging
import os
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer, ThreadedFTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("pasta")
    p.add_argument("usuario")
    p.add_argument("senha")
    p.add_argument("log")
    p.add_argument("--sem-size", action="store_true")
    p.add_argument("--derrubar-dados", action="store_true")
    p.add_argument("--derrubar-controle", action="store_true")
    p.add_argument("--somente-leitura", action="store_true")
    p.add_argument("--travar", choices=["STOR", "dados", "porta", "QUIT"])
    p.add_argument("--recusar-sobrescrever", action="store_true")
    p.add_argument("--sem-renomear", action="store_true")
    p.add_argument("--perder-resposta", choices=["DELE", "RNTO"])
    p.add_argument("--limitar-envio", type=int, default=0)
    p.add_argument("--tls", nargs=2)
    p.add_argument("--dados-mudos", action="store_true")
    p.add_argument("--calar-depois-dos-dados", action="store_true")
    p.add_argument("--sem-permissao-renomear", action="store_true")
    p.add_argument("--rnto-em-uso", action="store_true")
    p.add_argument("--falhar-repeticao", choices=["DELE", "RNFR"])
    a = p.parse_args()

    registro = open(a.log, "a", encoding="utf-8", errors="backslashreplace")

    class DadosQueCaem(DTPHandler):
        # Stores the first KiB, then drops the data connection: the file is
        # left cut on the server, as a transfer broken midway leaves it.
        def handle_read(self):
            try:
                self.file_obj.write(self.socket.recv(1024))
                self.file_obj.flush()
            except OSError:
                pass
            self._resp = ("426 Connection closed; transfer aborted.", logging.info)
            self.close()

        handle_read_event = handle_read

    perdidas = set()

    class DadosECala(DTPHandler):
        # The first store's data arrive whole and are kept; then its session
        # never answers again (no 226, nothing to later commands), as a
        # server wedged after the data leaves it. Later sessions are served.
        def close(self):
            if not self._closed and self.receive and self.transfer_finished and "calar" not in perdidas:
                perdidas.add("calar")
                self.cmd_channel.calado = True
            DTPHandler.close(self)

    base = FTPHandler
    if a.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler
        base.certfile, base.keyfile = a.tls

    # A port whose accept queue is full: the kernel drops every further SYN,
    # so a connection to it never completes (as behind a firewall that drops
    # the passive ports).
    if a.dados_mudos:
        buraco = socket.socket()
        buraco.bind(("127.0.0.1", 0))
        buraco.listen(0)
        enchimento = []
        for _ in range(2):
            cliente = socket.socket()
            cliente.setblocking(False)
            cliente.connect_ex(buraco.getsockname())
            enchimento.append(cliente)
        time.sleep(0.2)
        porta_muda = buraco.getsockname()[1]

    class Handler(base):
        proto_cmds = base.proto_cmds.copy()
        if a.sem_size:
            del proto_cmds["SIZE"]
        if a.sem_renomear:
            del proto_cmds["RNFR"]
            del proto_cmds["RNTO"]
        calado = False
        if a.derrubar_dados:
            dtp_handler = DadosQueCaem
        elif a.calar_depois_dos_dados:
            dtp_handler = DadosECala
        elif a.limitar_envio:
            # Slow uploads: a reader has time to fetch the file meanwhile.
            # Each session has a thread of its own (below), so the pause
            # holds this transfer only.
            class Lento(DTPHandler):
                ac_in_buffer_size = 16384

                def handle_read(self):
                    DTPHandler.handle_read(self)
                    time.sleep(self.ac_in_buffer_size / a.limitar_envio)

                handle_read_event = handle_read
            dtp_handler = Lento

        def ftp_EPSV(self, line):
            if not a.dados_mudos:
                return super().ftp_EPSV(line)
            self.respond("229 Entering extended passive mode (|||%d|)." % porta_muda)

        def ftp_PASV(self, line):
            if not a.dados_mudos:
                return super().ftp_PASV(line)
            self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (porta_muda >> 8, porta_muda & 255))

        def respond(self, resp, logfun=logging.debug):
            if not self.calado:
                super().respond(resp, logfun)

        def ftp_RNTO(self, path):
            # As a Windows server does while a scanner holds the file just
            # stored (the upload's temporary one).
            if a.rnto_em_uso and self._rnfr and self._rnfr.endswith(".part"):
                self._rnfr = None
                self.respond("550 The process cannot access the file because it is being used by another process.")
                return
            # As some servers do: no rename over an existing file.
            if a.recusar_sobrescrever and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 File exists.")
                return
            if a.perder_resposta == "RNTO" and "RNTO" not in perdidas and self._rnfr:
                perdidas.add("RNTO")
                os.rename(self._rnfr, path)
                self.close()  # done, and the reply lost on the way
                return
            super().ftp_RNTO(path)

        def ftp_DELE(self, path):
            if a.perder_resposta == "DELE" and "DELE" not in perdidas:
                perdidas.add("DELE")
                os.remove(path)
                self.close()
                return
            super().ftp_DELE(path)

        def on_file_received(self, file):
            # The store's 226 has gone out: the control connection ends now,
            # before the client can send another command on it.
            if a.derrubar_controle:
                self.socket.shutdown(socket.SHUT_RDWR)

        def pre_process_command(self, line, cmd, arg):
            registro.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            registro.flush()
            if self.calado:
                return
            if a.falhar_repeticao == cmd and cmd not in perdidas:
                # The first one is dropped undone with its connection; the
                # repetition is refused while the file is still there.
                if cmd + " cortado" not in perdidas:
                    perdidas.add(cmd + " cortado")
                    self.close()
                    return
                perdidas.add(cmd)
                self.respond("550 The process cannot access the file because it is being used by another process.")
                return
            if a.travar in ("STOR", "QUIT") and cmd == a.travar:
                return  # never answers
            if a.travar == "porta" and cmd == "PORT":
                self.respond("200 PORT command successful.")
                return  # but never connects
            if a.travar in ("dados", "porta") and cmd == "STOR":
                self.respond("150 File status okay. About to open data connection.")
                if self.data_channel is not None:
                    # keep the channel open without ever reading it
                    self.data_channel._initialized = True
                    self.data_channel.timeout = 0
                return
            super().pre_process_command(line, cmd, arg)

    autorizador = DummyAuthorizer()
    # pyftpdlib's "f" is the rename permission: RNFR answers 550 without it.
    permissoes = "elr" if a.somente_leitura else "elradmwMT" if a.sem_permissao_renomear else "elradfmwMT"
    autorizador.add_user(a.usuario, a.senha, a.pasta, perm=permissoes)
    Handler.authorizer = autorizador
    Handler.timeout = 600
    Handler.auth_failed_timeout = 0.2  # a refused login answers at once
    logging.basicConfig(level=logging.CRITICAL)

    servidor = (ThreadedFTPServer if a.limitar_envio else FTPServer)(("127.0.0.1", 0), Handler)
    print("PORTA %d" % servidor.address[1], flush=True)

    pai = os.getppid()

    def vigiar():
        while os.getppid() == pai:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=vigiar, daemon=True).start()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
