#include "sheet/moldura.h"

#include <cstdlib>

#include "platform/ajustes.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "sheet/xls/pasta_continua.h"
#include "sheet/xls/temporarios.h"

namespace revorar {
namespace {

// Where the workbook could not be saved at once: every call fails with that
// error, so the report's part ends at its first cell, as it would writing
// into a file that is not there.
class PlanilhaSemArquivo : public Planilha {
public:
    explicit PlanilhaSemArquivo(std::string falha) : falha_(std::move(falha)) {}
    void LinhaTitulo() override { Falhar(); }
    void LinhaDados() override { Falhar(); }
    void LinhaTotais() override { Falhar(); }
    void Texto(int, std::string_view) override { Falhar(); }
    void Double(int, double) override { Falhar(); }
    void Data(int, DataHora) override { Falhar(); }
    void Moeda(int, Decimal) override { Falhar(); }
    void Negrito(int) override { Falhar(); }
    void Formato(int, std::string_view) override { Falhar(); }
    void Soma(int) override { Falhar(); }
    uint64_t LinhasDeDados() const override { return 0; }
    [[noreturn]] void Falhar() const { throw Erro(falha_); }

private:
    std::string falha_;
};

}  // namespace

bool NomePlanilhaValido(const std::string& nomePlanilha) {
    return nomePlanilha.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos;
}

std::string CaminhoPlanilha(const std::string& nomePlanilha) {
    // A NUL would end the name early for the file system, so another file
    // than the one named would be deleted and written.
    if (!NomePlanilhaValido(nomePlanilha))
        throw Erro("Nome de planilha inválido: \"" + nomePlanilha +
                   "\" (não pode conter \\, /, : nem o caractere nulo)");
    return PastaPrograma() + kSeparador + "Excel" + kSeparador + nomePlanilha + std::string(xls::kExtensao);
}

uint64_t LimiteLinhas() { return static_cast<uint64_t>(NumeroAjuste("REVORAR_LIMITE_LINHAS")); }

int RemoverTemporariosDaPastaExcel() {
    return xls::RemoverTemporariosAbandonados(PastaPrograma() + kSeparador + "Excel");
}

PlanilhaGerada GerarPlanilha(const DefinicaoPlanilha& definicao) {
    const std::string caminho = CaminhoPlanilha(definicao.nome);

    // Preparing the place: a failure here shows itself at the first save.
    const std::string pastaExcel = PastaDe(caminho);
    if (!PastaExiste(pastaExcel)) CriarPasta(pastaExcel, 0755);

    // Saving an empty workbook under a temporary name beside the report's
    // file finds out early whether the folder takes a workbook, and leaves
    // the previous file alone.
    try {
        const xls::Temporario prova(caminho);
        xls::PastaContinua(prova.Caminho()).Salvar();
    } catch (const std::exception& e) {
        PlanilhaSemArquivo sem(e.what());
        definicao.escrever(sem);
        sem.Falhar();
    }

    // Only a complete workbook is saved, and the save itself writes a
    // temporary beside the file that takes the report's name once complete:
    // a failure anywhere leaves the previous file as it was.
    xls::PastaContinua pasta(caminho, "Plan1", LimiteLinhas());
    pasta.Cabecalho(definicao.cabecalho);
    definicao.escrever(pasta);
    pasta.Salvar();
    return {caminho, static_cast<int64_t>(pasta.LinhasDeDados())};
}

}  // namespace revorar
