/*
 * Composes a report's e-mail, subject and body, as plain text from one PedidoEntrega. Both take
 * their dates from the same helper, which falls back to the build day when the request has no
 * period. Nothing is kept between calls.
 */
#include "entrega/texto_email.h"

#include <cstdio>

#include "platform/registro.h"

namespace revorar {
namespace {

std::string Periodo(const PedidoEntrega& p) {
    if (!p.periodo) return p.gerada.Formatar("dd/mm/yyyy");
    return p.periodo->inicio.Formatar("dd/mm/yyyy") + " a " + p.periodo->fim.Formatar("dd/mm/yyyy");
}

}  // namespace

std::string ComMilhares(int64_t n) {
    std::string digitos = std::to_string(n < 0 ? -n : n), r;
    // A dot goes in when the digits left are a multiple of three: 1234567 gets one at i = 1 (6
    // left) and at i = 4 (3 left). Without i > 0, 123 would become ".123".
    for (size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0) r += '.';
        r += digitos[i];
    }
    return n < 0 ? "-" + r : r;
}

std::string EmMegabytes(int64_t bytes) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    std::string r = texto;
    // 13107200 bytes / 1048576 print as "12.5 MB", which becomes "12,5 MB" here.
    if (const size_t ponto = r.find('.'); ponto != std::string::npos) r[ponto] = ',';
    return r;
}

std::string AssuntoEmail(const PedidoEntrega& p) { return "Relatório " + p.relatorio + ": " + Periodo(p); }

std::string CorpoEmail(const PedidoEntrega& p, int64_t bytes) {
    const std::string nome = UmaLinha(p.relatorio);
    std::string r = "Segue em anexo o relatório \"" + nome + "\".\n\n";
    r += "Relatório: " + nome + "\n";
    r += (p.periodo ? "Período: " : "Data: ") + Periodo(p) + "\n";
    // A negative count leaves the line out; zero rows are still stated.
    if (p.linhas >= 0) r += "Linhas: " + ComMilhares(p.linhas) + "\n";
    r += "Gerado em: " + p.gerada.Formatar("dd/mm/yyyy hh:nn") + "\n";
    r += "Arquivo: " + UmaLinha(p.nomeArquivo) + " (" + ComMilhares(bytes) + " bytes)\n\n";
    r += "Mensagem enviada automaticamente pelo velmora Revorar OZO.\n";
    return r;
}

}  // namespace revorar
