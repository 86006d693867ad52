/*
 * Gives each test a program path inside its own temporary folder and a parameter row with the
 * number masks, then resets the path afterwards. Workbooks a test reads through Ler pass two
 * independent readers, and either one's complaint fails the test without stopping it.
 */
#include "ambiente_planilhas.h"

#include <filesystem>

#include "conferir_gnumeric.h"
#include "platform/programa.h"

namespace revorar::teste {

void AmbientePlanilhas::SetUp() {
    std::filesystem::create_directories(PastaSistema());
    DefinirCaminhoPrograma(PastaSistema() + "/velmoraRevorarOZO");
    banco.Executar(std::string("insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, "
                               "fm_mascara_valor) values (1, 'Velmora', '") +
                   kMascaraQuantidade + "', '" + kMascaraValor + "')");
}

void AmbientePlanilhas::TearDown() { DefinirCaminhoPrograma(""); }

std::set<std::string> AmbientePlanilhas::NomesNaPastaExcel() const {
    std::set<std::string> nomes;
    std::error_code ec;
    // With the error code, a missing folder gives an empty range instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(PastaExcel(), ec)) nomes.insert(e.path().filename());
    return nomes;
}

PastaLida AmbientePlanilhas::Ler(const std::string& caminho) const {
    PastaLida l = LerComXlrd(caminho);
    EXPECT_EQ(l.erro, "") << caminho;
    EXPECT_EQ(ConferirComGnumeric(caminho), "") << caminho;
    return l;
}

}  // namespace revorar::teste
