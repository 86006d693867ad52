#pragma once
// A report's destination checked end to end without publishing anything
// (--testar N, and "Testar destino" in the window): its row read as the
// upload reads it, then its channel's own check, step by step. Only reads
// the ERP's tables.
#include <optional>
#include <string>

#include "entrega/canais.h"
#include "entrega/entrega.h"
#include "report/relatorio.h"

namespace revorar {

class Conexao;

// The report's row as the upload reads it; nothing when there is none.
std::optional<Relatorio> LerRelatorioParaTeste(Conexao& conexao, int idRelatorio);

// "Relatório 2 ('Vendas'): DS_SERVIDOR_FTP '...', NO_PORTA_FTP 21, ...":
// the destination as its row names it, never the password.
std::string DescricaoDestino(const Relatorio& relatorio);

ResultadoTeste TestarDestino(const Relatorio& relatorio, const AjustesEntrega& ajustes, const OpcoesEntrega& opcoes,
                             const AoPasso& passo);

// The lines a person reads: one per step ("  certo     12 ms  conexão com
// ..."), and the end ("Destino conferido: ..." or "Falhou: <the report's
// note> (detalhe: ...)").
std::string LinhaPasso(const PassoTeste& passo);
std::string LinhaResultado(const ResultadoTeste& resultado);

}  // namespace revorar
