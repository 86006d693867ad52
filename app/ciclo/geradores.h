#pragma once
// The two sheet builders the cycle calls for a due report. The real ones
// build the sales report (query builder, then sales sheet) and the
// products-for-sale list; tests may hand the cycle a generator that writes
// a known file.
#include <string>

#include "platform/data_hora.h"

namespace revorar {

class Conexao;

class Geradores {
public:
    virtual ~Geradores() = default;
    virtual void GerarRelatorioVendas(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim,
                                      Conexao& conexao) = 0;
    virtual void GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao) = 0;
};

}  // namespace revorar
