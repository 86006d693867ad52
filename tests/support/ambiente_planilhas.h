#pragma once
// What every sheet writer test stands on: a fresh copy of the ERP fixture
// database with the ERP's number masks in tab_parametro row 1, and the
// program placed in a temporary installation ("Sistema") so the Excel folder
// is made beside it. Workbooks are read back with xlrd, and Gnumeric must
// read the same.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "banco_teste.h"
#include "leitor_xlrd.h"
#include "pasta_temporaria.h"

namespace revorar::teste {

class AmbientePlanilhas : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PastaSistema() const { return instalacao_ / "Sistema"; }
    std::string PastaExcel() const { return PastaSistema() + "/Excel"; }
    std::string Arquivo(const std::string& nome) const { return PastaExcel() + "/" + nome + ".xls"; }
    // The names in the Excel folder (empty when it does not exist).
    std::set<std::string> NomesNaPastaExcel() const;
    // The workbook at `caminho` as xlrd reads it; a test failure when it
    // cannot, or when Gnumeric complains or reads other values.
    PastaLida Ler(const std::string& caminho) const;

    BancoTeste banco;

private:
    PastaTemporaria instalacao_;
};

// The masks the fixture's tab_parametro row carries, as the ERP stores them.
inline constexpr const char* kMascaraQuantidade = "#,##0.000";
inline constexpr const char* kMascaraValor = "#,##0.00";

}  // namespace revorar::teste
