#!/usr/bin/python3
"""The demo's FTP server: pyftpdlib on 127.0.0.1, one account, one folder.
Usage: servidor_ftp.py FOLDER USER PASSWORD PORT_FILE
Writes the port it listens on to PORT_FILE, then serves until killed. When
PORT_FILE already names a port, that port is taken again: a server stopped
and started again keeps the address the demo reports carry."""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

pasta, usuario, senha, arquivo_porta = sys.argv[1:5]
autorizador = DummyAuthorizer()
autorizador.add_user(usuario, senha, pasta, perm="elradfmw")
FTPHandler.authorizer = autorizador
FTPHandler.permit_foreign_addresses = True
logging.basicConfig(level=logging.INFO, format="ftp: %(message)s")
try:
    with open(arquivo_porta) as f:
        porta = int(f.read().strip() or 0)
except (OSError, ValueError):
    porta = 0
servidor = FTPServer(("127.0.0.1", porta), FTPHandler)
with open(arquivo_porta, "w") as f:
    f.write(str(servidor.address[1]))
servidor.serve_forever()
