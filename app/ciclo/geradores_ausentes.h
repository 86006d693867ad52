#pragma once
// Sheet builders for a build that has none yet: every due report shows this
// note and stays due, so the rest of the cycle can run meanwhile.
#include "app/ciclo/geradores.h"
#include "platform/erro.h"

namespace revorar {

inline constexpr const char* kMsgSemGeradores = "A geração de planilhas ainda não está disponível nesta versão";

class GeradoresAusentes : public Geradores {
public:
    void GerarRelatorioVendas(int, int, DataHora, DataHora, Conexao&) override { throw Erro(kMsgSemGeradores); }
    void GerarPlanilhaProdutosVenda(const std::string&, Conexao&) override { throw Erro(kMsgSemGeradores); }
};

}  // namespace revorar
