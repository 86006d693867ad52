"""An SMTP server for the alert tests (aiosmtpd): STARTTLS (or TLS from
the first byte) with a test certificate, AUTH required and checked, every
message received kept as a file; --recusar names a mailbox it refuses at
RCPT TO (one that was removed). --modo mudo accepts connections and
never answers (a stalled server); --modo fechar closes each at once (a
mail service that is down, on a port kept for the one that comes later)."""
import argparse
import asyncio
import os
import socket
import ssl
import sys
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--porta", type=int, default=0)
parser.add_argument("--pasta", required=True)
parser.add_argument("--certificado")
parser.add_argument("--chave")
parser.add_argument("--usuario", default="")
parser.add_argument("--senha", default="")
parser.add_argument("--modo", choices=["starttls", "smtps", "mudo", "fechar"], default="starttls")
parser.add_argument("--recusar", action="append", default=[])
args = parser.parse_args()
os.makedirs(args.pasta, exist_ok=True)
registro = open(os.path.join(args.pasta, "sessoes.log"), "a", buffering=1)

if args.modo in ("mudo", "fechar"):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", args.porta))
    s.listen(16)
    print("PORTA", s.getsockname()[1], flush=True)
    presos = []
    while True:
        c, _ = s.accept()
        registro.write("conexao\n")
        if args.modo == "fechar":
            c.close()
        else:
            presos.append(c)  # never a greeting

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contexto.load_cert_chain(args.certificado, args.chave)
contador = [0]


def autenticar(server, session, envelope, mechanism, auth_data):
    certo = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.usuario
             and auth_data.password.decode() == args.senha)
    registro.write("auth %s %s\n" % (mechanism, "ok" if certo else "recusado"))
    # handled=False: aiosmtpd answers 535 itself (handled=True would leave the client waiting).
    return AuthResult(success=certo, handled=False)


class Guardar:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in (r.lower() for r in args.recusar):
            registro.write("recusado %s\n" % address)
            return "550 5.1.1 <%s>: Recipient address rejected: mailbox unavailable" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        contador[0] += 1
        nome = os.path.join(args.pasta, "mensagem-%03d.eml" % contador[0])
        with open(nome + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(nome + ".tmp", nome)
        registro.write("mensagem de %s para %s tls=%s\n" % (envelope.mail_from, ",".join(envelope.rcpt_tos),
                                                            session.ssl is not None))
        return "250 OK"


kwargs = dict(hostname="127.0.0.1", port=args.porta, authenticator=autenticar, auth_required=True,
              auth_require_tls=True)
if args.modo == "smtps":
    # The whole session is TLS; aiosmtpd only counts STARTTLS as such.
    kwargs["auth_require_tls"] = False
    controlador = Controller(Guardar(), ssl_context=contexto, **kwargs)
else:
    controlador = Controller(Guardar(), tls_context=contexto, require_starttls=True, **kwargs)
if args.porta == 0:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    controlador.port = s.getsockname()[1]
    s.close()
controlador.start()
print("PORTA", controlador.port, flush=True)
try:
    while True:
        time.sleep(3600)
finally:
    controlador.stop()
