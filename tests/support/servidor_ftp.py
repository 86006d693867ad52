# A real FTP server (pyftpdlib) on 127.0.0.1 for the upload tests, with a
# log of every command it received and a few ways to misbehave.
#
#   servidor_ftp.py PASTA USUARIO SENHA LOG [--sem-size] [--derrubar-dados]
#                   [--derrubar-controle] [--somente-leitura]
#                   [--travar STOR|dados|porta]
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
from pyftpdlib.servers import FTPServer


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
    p.add_argument("--travar", choices=["STOR", "dados", "porta"])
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

    class Handler(FTPHandler):
        proto_cmds = FTPHandler.proto_cmds.copy()
        if a.sem_size:
            del proto_cmds["SIZE"]
        if a.derrubar_dados:
            dtp_handler = DadosQueCaem

        def on_file_received(self, file):
            # The store's 226 has gone out: the control connection ends now,
            # before the client can send another command on it.
            if a.derrubar_controle:
                self.socket.shutdown(socket.SHUT_RDWR)

        def pre_process_command(self, line, cmd, arg):
            registro.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            registro.flush()
            if a.travar == "STOR" and cmd == "STOR":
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
    autorizador.add_user(a.usuario, a.senha, a.pasta, perm="elr" if a.somente_leitura else "elradfmwMT")
    Handler.authorizer = autorizador
    Handler.timeout = 600
    Handler.auth_failed_timeout = 0.2  # a refused login answers at once
    logging.basicConfig(level=logging.CRITICAL)

    servidor = FTPServer(("127.0.0.1", 0), Handler)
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
