/*
 * Fills a Relatorio from one row of a query, reading the columns by name. LerRelatorio leaves the
 * name, hour and destination to LerColunasDeEnvio, which can also run alone on an existing
 * Relatorio and leaves its other fields as they were.
 */
#include "report/relatorio.h"

#include "db/consulta.h"
#include "platform/erro.h"

namespace revorar {
namespace {

// Keeps an empty column apart from a stored 0, which comes back as the value 0.
std::optional<int64_t> Opcional(const Campo& c) {
    if (c.ComoTexto().empty()) return std::nullopt;
    return c.ComoInteiro();
}

}  // namespace

// The range is tested before the cast, which would otherwise change the number silently:
// 2147483647 passes, 2147483648 throws.
int Inteiro32(int64_t valor) {
    if (valor < INT32_MIN || valor > INT32_MAX)
        throw Erro("'" + std::to_string(valor) + "' não é um valor inteiro válido");
    return static_cast<int>(valor);
}

void LerColunasDeEnvio(const Consulta& q, size_t linha, Relatorio& r) {
    const auto texto = [&](const char* coluna) { return q.Valor(linha, coluna).ComoTexto(); };
    r.nome = texto("NM_RELATORIO");
    r.horaPublicacao = texto("HO_PUBLICACAO");
    r.pastaFtp = texto("DS_PASTA_FTP");
    r.servidorFtp = texto("DS_SERVIDOR_FTP");
    r.usuarioFtp = texto("DS_USUARIO_FTP");
    r.senhaFtp = texto("DS_SENHA_FTP");
    r.portaFtp = Opcional(q.Valor(linha, "NO_PORTA_FTP"));
}

Relatorio LerRelatorio(const Consulta& q, size_t linha) {
    const auto texto = [&](const char* coluna) { return q.Valor(linha, coluna).ComoTexto(); };
    Relatorio r;
    r.id = Inteiro32(q.Valor(linha, "ID_RELATORIO").ComoInteiro());
    LerColunasDeEnvio(q, linha, r);
    r.idUsuario = texto("ID_USUARIO");
    r.criacao = texto("DT_CRIACAO");
    r.exigirCategoria = texto("ST_EXIGIR_CATEGORIA");
    r.ativo = texto("ST_ATIVO");
    r.idEmpresa = q.Valor(linha, "ID_EMPRESA").ComoInteiro();
    r.meses = Opcional(q.Valor(linha, "QT_MESES_PUBLICACAO"));
    r.ultimaPublicacao = texto("DH_ULTIMA_PUBLIC");
    const Campo proxima = q.Valor(linha, "DH_PROXIMA_PUBLIC");
    // Kept beside the date because the date alone does not show that the column was empty.
    r.semProximaPublicacao = proxima.ComoTexto().empty();
    r.proximaPublicacao = proxima.ComoDataHora();
    r.tipo = Inteiro32(q.Valor(linha, "ID_TP_RELATORIO").ComoInteiro());
    return r;
}

}  // namespace revorar
