#pragma once
// The encodings an e-mail's text needs to cross any relay intact: encoded
// words for headers (RFC 2047), quoted-printable for text, base64 for a
// file, RFC 2231's parameters for a file name with accents, and RFC 5322's
// date.
#include <string>
#include <string_view>

#include "platform/data_hora.h"

namespace revorar {

// A header's text: as it is when ASCII, else UTF-8 encoded words of whole
// characters separated by folding white space. Bytes that are no UTF-8 are
// read as Windows-1252 first.
std::string CabecalhoCodificado(const std::string& original);
// Quoted-printable lines ending in CRLF; a line's leading dot and trailing
// blank are encoded, so neither SMTP nor a relay changes the text.
std::string QuotedPrintable(const std::string& texto);
// Base64 in lines of 76 characters, each ending in CRLF.
std::string Base64(std::string_view dados);
// The size Base64 gives for `bytes` bytes.
size_t TamanhoBase64(size_t bytes);
// `nome*0*=UTF-8''...` and its continuations, each section on a folded
// line of its own and none splitting a character (RFC 2231).
std::string ParametroEstendido(const std::string& nome, const std::string& valor);
// A quoted-string parameter value, '"' and '\' escaped.
std::string ComAspas(std::string_view valor);
// RFC 5322's date of the local time `agora`: English names and a numeric
// zone whatever the process's locale.
std::string DataRfc5322(DataHora agora);

}  // namespace revorar
