/*
 * Chooses the channel for a destination by matching the start of the server text against a table
 * of schemes. The matching row's function builds the channel with its own part of the settings.
 * Text without "://" falls back to FTP, and a scheme outside the table gets a channel that refuses
 * the delivery with a note.
 */
#include "entrega/canais.h"

#include <string_view>

#include "entrega/canal_email.h"
#include "entrega/canal_ftp.h"
#include "entrega/canal_pasta.h"
#include "entrega/endereco_email.h"
#include "platform/texto.h"

namespace revorar {
namespace {

using Leitor = std::unique_ptr<Canal> (*)(const ColunasDestino&, const AjustesEntrega&);

struct LinhaCanal {
    std::string_view esquema;  // how DS_SERVIDOR_FTP begins, matched without case
    Leitor ler;
};

std::unique_ptr<Canal> Ftp(const ColunasDestino& c, const AjustesEntrega& a) {
    return std::make_unique<CanalFtp>(c, a.ftp);
}
std::unique_ptr<Canal> Email(const ColunasDestino& c, const AjustesEntrega& a) {
    return std::make_unique<CanalEmail>(c, a.email);
}
std::unique_ptr<Canal> Pasta(const ColunasDestino& c, const AjustesEntrega&) { return std::make_unique<CanalPasta>(c); }

// A text with no "://" at all is a plain host: FTP, as it always was.
constexpr LinhaCanal kSemEsquema{"", Ftp};

// LerDestino and Esquemas both walk this table, so a new row is matched and also named in the
// refusal.
constexpr LinhaCanal kCanais[] = {
    {"ftpes://", Ftp}, {"ftps://", Ftp}, {"sftp://", Ftp}, {kEsquemaEmail, Email}, {kEsquemaPasta, Pasta},
};

// "ftpes://, ftps://, ..., mailto: ou file://": the table's, as the refusal
// of an unknown scheme lists them.
std::string Esquemas() {
    std::string r;
    const size_t n = std::size(kCanais);
    for (size_t i = 0; i < n; ++i) r += (i == 0 ? "" : i + 1 == n ? " ou " : ", ") + std::string(kCanais[i].esquema);
    return r;
}

// Lets LerDestino return an object even for an unknown scheme, so callers need no null check.
// Falta is empty because no column is missing; the explanation comes from Recusa.
class CanalDesconhecido : public Canal {
public:
    explicit CanalDesconhecido(std::string servidor) : servidor_(std::move(servidor)) {}
    std::string Falta() const override { return ""; }
    std::string Recusa(const PedidoEntrega& pedido) const override {
        // The server text is quoted in the note, so one with a control character is replaced by a
        // fixed phrase.
        const std::string texto = TemCaractereControle(servidor_) ? "(caractere de controle)" : servidor_;
        return "O relatório '" + pedido.relatorio + "' tem em DS_SERVIDOR_FTP '" + texto +
               "', de um protocolo que o monitor não conhece: escreva só o nome do servidor (FTP) ou comece por " +
               Esquemas() + ". A planilha não foi enviada.";
    }
    ResultadoTeste Testar(const PedidoEntrega& pedido, const OpcoesEntrega&, const AoPasso&) const override {
        return {.certo = false, .nota = Recusa(pedido), .detalhe = {}};
    }
    ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega&) const override {
        ResultadoEntrega r;
        r.nota = Recusa(pedido);
        r.registro = "Envio do relatório " + std::to_string(pedido.idRelatorio) + " ('" + pedido.relatorio + "'): ";
        return r;
    }

private:
    std::string servidor_;
};

}  // namespace

AjustesEntrega AjustesEntregaDoAmbiente(std::vector<std::string>& avisos) {
    AjustesEntrega a;
    // Only the e-mail part is read here; the FTP limits keep the defaults of TemposFtp.
    a.email = AjustesEmailDoAmbiente(avisos);
    return a;
}

std::unique_ptr<Canal> LerDestino(const ColunasDestino& colunas, const AjustesEntrega& ajustes) {
    const std::string_view servidor = colunas.servidor;
    for (const LinhaCanal& l : kCanais)
        if (servidor.size() >= l.esquema.size() && IguaisSemCaixa(servidor.substr(0, l.esquema.size()), l.esquema))
            return l.ler(colunas, ajustes);
    if (servidor.find("://") == std::string_view::npos) return kSemEsquema.ler(colunas, ajustes);
    return std::make_unique<CanalDesconhecido>(colunas.servidor);
}

}  // namespace revorar
