#include "sheet/moldura.h"

#include <sys/stat.h>

#include <optional>

#include "db/consulta.h"
#include "platform/ajustes.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "sheet/xls/pasta_continua.h"
#include "sheet/xls/temporarios.h"

namespace revorar {

std::string TrocarSeparadores(std::string_view mascara) {
    std::string r(mascara);
    for (char& c : r) {
        if (c == ',') c = '.';
        else if (c == '.') c = ',';
    }
    return r;
}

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

PlanilhaGerada GerarPlanilha(const DefinicaoPlanilha& definicao, Conexao& conexao) {
    const std::string caminho = CaminhoPlanilha(definicao.nome);

    // Preparing the place: a failure here shows itself at the first save.
    const std::string pastaExcel = PastaDe(caminho);
    if (!PastaExiste(pastaExcel)) ::mkdir(pastaExcel.c_str(), 0755);

    // Saving an empty workbook under a temporary name beside the report's
    // file finds out early whether the folder takes a workbook, and leaves
    // the previous file alone.
    std::optional<std::string> falhaAoCriar;
    try {
        const xls::Temporario prova(caminho);
        xls::PastaContinua(prova.Caminho()).Salvar();
    } catch (const std::exception& e) {
        falhaAoCriar = e.what();
    }

    // Only a complete workbook is saved, and the save itself writes a
    // temporary beside the file that takes the report's name once complete:
    // a failure anywhere leaves the previous file as it was.
    xls::PastaContinua pasta(caminho, "Plan1", LimiteLinhas());
    int64_t linhas = 0;
    {
        Consulta principal(conexao);
        principal.Abrir(definicao.sqlPrincipal);
        Consulta parametros(conexao);
        parametros.Abrir(" select FM_MASCARA_QUANTIDADE, FM_MASCARA_VALOR from tab_parametro where id_parametro = 1");
        const Mascaras mascaras{TrocarSeparadores(parametros.Valor(0, "FM_MASCARA_QUANTIDADE").ComoTexto()),
                                TrocarSeparadores(parametros.Valor(0, "FM_MASCARA_VALOR").ComoTexto())};
        // Without a workbook on disk there is nothing to write into.
        if (falhaAoCriar) throw Erro(*falhaAoCriar);
        definicao.escrever(pasta, principal, mascaras);
        linhas = static_cast<int64_t>(principal.Linhas());
    }
    pasta.Salvar();
    return {caminho, linhas};
}

}  // namespace revorar
