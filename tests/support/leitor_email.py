"""Reads a received e-mail as a mail program would: the decoded subject, sender, recipients and text."""
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
print(json.dumps({"assunto": str(m["Subject"]), "de": str(m["From"]), "para": str(m["To"]),
                  "tipo": m.get_content_type(), "charset": m.get_content_charset() or "",
                  "corpo": m.get_content()}, ensure_ascii=False))
