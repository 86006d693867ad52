/*
 * Copies a statement's whole result out of a Consulta into values that stay usable after the query
 * object is gone. LeituraBanco::Ler turns each field into a ValorLido, which tries the integer and
 * date readings at once and keeps either the value or the error text. TabelaLida then serves the
 * fields by row and name, and a kept error is thrown only when a caller asks for that reading.
 */
#include "report/leitura_definicao.h"

#include "db/consulta.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {

ValorLido::ValorLido(const Campo& campo) : nulo_(campo.EhNulo()), texto_(campo.ComoTexto()) {
    try {
        inteiro_ = campo.ComoInteiro();
    } catch (const Erro& e) {
        // The member starts as 0, not empty, so without this reset ComoInteiro would return 0
        // instead of throwing the kept error.
        inteiro_.reset();
        erroInteiro_ = e.what();
    }
    try {
        data_ = campo.ComoDataHora();
    } catch (const Erro& e) {
        data_.reset();
        erroData_ = e.what();
    }
}

ValorLido::ValorLido(bool nulo, std::string texto, std::optional<int64_t> inteiro, std::string erroInteiro,
                     std::optional<DataHora> data, std::string erroData)
    : nulo_(nulo),
      texto_(std::move(texto)),
      inteiro_(inteiro),
      erroInteiro_(std::move(erroInteiro)),
      data_(data),
      erroData_(std::move(erroData)) {}

int64_t ValorLido::ComoInteiro() const {
    if (!inteiro_) throw Erro(erroInteiro_);
    return *inteiro_;
}

DataHora ValorLido::ComoDataHora() const {
    if (!data_) throw Erro(erroData_);
    return *data_;
}

TabelaLida::TabelaLida(std::vector<std::string> nomes, std::vector<std::vector<ValorLido>> linhas)
    : nomes_(std::move(nomes)), linhas_(std::move(linhas)) {}

const ValorLido& TabelaLida::Valor(size_t linha, std::string_view nome) const {
    size_t indice = nomes_.size();
    for (size_t i = 0; i < nomes_.size() && indice == nomes_.size(); ++i)
        if (IguaisSemCaixa(nomes_[i], nome)) indice = i;
    if (indice == nomes_.size()) throw Erro("Campo '" + std::string(nome) + "' não encontrado");
    // The name is checked first, so an unknown field throws even on an empty result; only row 0
    // reads as NULL there.
    if (linhas_.empty() && linha == 0) return nulo_;
    if (linha >= linhas_.size()) throw Erro("Registro fora do resultado");
    return linhas_[linha][indice];
}

TabelaLida LeituraBanco::Ler(const std::string& sql) {
    Consulta q(conexao_);
    q.Abrir(sql);
    std::vector<std::string> nomes;
    for (size_t j = 0; j < q.NumCampos(); ++j) nomes.push_back(q.Info(j).nome);
    std::vector<std::vector<ValorLido>> linhas(q.Linhas());
    for (size_t i = 0; i < q.Linhas(); ++i)
        for (size_t j = 0; j < q.NumCampos(); ++j) linhas[i].emplace_back(q.Valor(i, j));
    return TabelaLida(std::move(nomes), std::move(linhas));
}

}  // namespace revorar
