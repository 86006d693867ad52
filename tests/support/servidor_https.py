"""An HTTPS endpoint for the webhook and heartbeat tests: every request
(method, path, body) is one JSON line in a file; answers 200, or the
status given."""
import argparse
import http.server
import json
import ssl

parser = argparse.ArgumentParser()
parser.add_argument("--registro", required=True)
parser.add_argument("--certificado", required=True)
parser.add_argument("--chave", required=True)
parser.add_argument("--codigo", type=int, default=200)
args = parser.parse_args()
saida = open(args.registro, "a", buffering=1)


class Tratador(http.server.BaseHTTPRequestHandler):
    def responder(self):
        n = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(n).decode("utf-8", "replace") if n else ""
        saida.write(json.dumps({"metodo": self.command, "caminho": self.path, "corpo": corpo,
                                "tipo": self.headers.get("Content-Type", "")}) + "\n")
        self.send_response(args.codigo)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"OK")

    do_GET = do_POST = do_HEAD = responder

    def log_message(self, *a):
        pass


servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tratador)
contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contexto.load_cert_chain(args.certificado, args.chave)
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
print("PORTA", servidor.server_address[1], flush=True)
servidor.serve_forever()
