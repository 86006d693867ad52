#include "rede/mensagem_email.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/registro.h"
#include "platform/texto.h"
#include "rede/codificacao.h"

namespace revorar {
namespace {

bool Ascii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// "To:" folded after a comma once the line grows long: many recipients
// would pass the 998 characters a line may have.
std::string Destinatarios(const std::vector<std::string>& para) {
    std::string r, linha = "To: ";
    for (size_t i = 0; i < para.size(); ++i) {
        std::string item = para[i] + (i + 1 < para.size() ? "," : "");
        if (i > 0 && linha.size() + 1 + item.size() > 78) {
            r += linha + "\r\n";
            linha = " " + item;
        } else {
            linha += (i > 0 ? " " : "") + item;
        }
    }
    return r + linha + "\r\n";
}

// The part of the attachment before its base64 lines.
std::string CabecalhoAnexo(const Anexo& a) {
    const std::string nome = UmaLinha(a.nome);
    // Mail programs read RFC 2231's filename*; some older ones only the
    // encoded words of the plain parameter, which they decode although
    // RFC 2047 does not say they should.
    const std::string simples = ComAspas(Ascii(nome) ? nome : Substituir(CabecalhoCodificado(nome), "\r\n ", " "));
    std::string r = "Content-Type: " + a.tipo + ";\r\n name=" + simples + "\r\n";
    r += "Content-Disposition: attachment;\r\n filename=" + simples;
    if (!Ascii(nome)) r += ";\r\n " + ParametroEstendido("filename", nome);
    return r + "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
}

}  // namespace

std::string MontarMensagem(const Email& e) {
    std::mt19937_64 sorte(static_cast<uint64_t>(e.data.Ticks()) ^ std::random_device{}());
    const std::string dominio = e.de.find('@') != std::string::npos ? e.de.substr(e.de.find('@') + 1) : "localhost";
    std::string m = "Date: " + DataRfc5322(e.data) + "\r\n" + "From: velmora Revorar OZO <" + e.de + ">\r\n" +
                    Destinatarios(e.para) + "Subject: " + CabecalhoCodificado(UmaLinha(e.assunto)) + "\r\n" +
                    "Message-ID: <revorar." + std::to_string(sorte()) + "@" + dominio + ">\r\n" +
                    "MIME-Version: 1.0\r\n";
    const std::string texto =
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
    if (!e.anexo) return m + texto + "Auto-Submitted: auto-generated\r\n\r\n" + QuotedPrintable(e.corpo);

    // Neither base64 nor quoted-printable ever writes "=_".
    char fronteira[40];
    std::snprintf(fronteira, sizeof fronteira, "=_revorar_%016llx", static_cast<unsigned long long>(sorte()));
    const std::string f = fronteira;
    m += "Content-Type: multipart/mixed; boundary=\"" + f + "\"\r\nAuto-Submitted: auto-generated\r\n\r\n";
    // The CRLF before a boundary belongs to it: the one after the text keeps its last line break.
    m += "--" + f + "\r\n" + texto + "\r\n" + QuotedPrintable(e.corpo) + "\r\n";
    m += "--" + f + "\r\n" + CabecalhoAnexo(*e.anexo);
    m += Base64(e.anexo->conteudo);
    return m + "--" + f + "--\r\n";
}

}  // namespace revorar
