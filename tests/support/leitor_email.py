"""Reads a received e-mail as a mail program would: the decoded subject,
sender, recipients and text, every header's name, and each attachment's
name and type, its decoded bytes written beside the message
(<message>.anexo-<n>)."""
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
texto = m.get_body(preferencelist=("plain",)) if m.is_multipart() else m
anexos = []
for n, parte in enumerate(m.iter_attachments() if m.is_multipart() else []):
    arquivo = "%s.anexo-%d" % (sys.argv[1], n)
    with open(arquivo, "wb") as f:
        f.write(parte.get_content())
    anexos.append({"nome": parte.get_filename(), "tipo": parte.get_content_type(), "arquivo": arquivo})
print(json.dumps({"assunto": str(m["Subject"]), "de": str(m["From"]), "para": str(m["To"]),
                  "tipo": texto.get_content_type(), "charset": texto.get_content_charset() or "",
                  "corpo": texto.get_content(), "cabecalhos": list(m.keys()), "anexos": anexos,
                  "defeitos": [type(d).__name__ for p in m.walk() for d in p.defects]}, ensure_ascii=False))
