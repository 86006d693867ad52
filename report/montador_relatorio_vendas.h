#pragma once
// The texts of one sales report run and the steps that fill them: select
// list, source (item or header level), joins and filters of the query
// sections, group and order lists, and the statement made from them.
#include <memory>
#include <string>

#include "platform/data_hora.h"

namespace revorar {

class Conexao;
class LeituraDefinicao;

class MontadorRelatorioVendas {
public:
    // The definition read from the database.
    explicit MontadorRelatorioVendas(Conexao& conexao);
    // The definition read through `leitura`.
    explicit MontadorRelatorioVendas(LeituraDefinicao& leitura);
    ~MontadorRelatorioVendas();
    MontadorRelatorioVendas(const MontadorRelatorioVendas&) = delete;
    MontadorRelatorioVendas& operator=(const MontadorRelatorioVendas&) = delete;

    // The whole statement of report `idRelatorio`, or an empty text when the
    // report has no columns. Database errors and catalogue errors pass on.
    const std::string& Montar(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim);

    std::string MontarListaCampos(int idRelatorio);
    // At item level also sets the joins and filters texts to section 1's.
    std::string MontarOrigem(int idRelatorio);
    std::string MontarAgrupamento(int idRelatorio);
    std::string MontarOrdenacao(int idRelatorio);

private:
    void Limpar();
    // Joins and filters of section 3, 4 or 5.
    void MontarSecao(int secao, int idRelatorio);

    std::unique_ptr<LeituraDefinicao> doBanco_;  // when built on a connection
    LeituraDefinicao& leitura_;
    std::string listaCampos_;
    std::string origem_;
    std::string juncoes_;
    std::string filtros_;
    std::string agrupamento_;
    std::string ordenacao_;
    std::string comando_;
};

}  // namespace revorar
