#include "sheet/moldura.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "db/consulta.h"
#include "platform/erro.h"
#include "platform/programa.h"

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
    return PastaPrograma() + kSeparador + "Excel" + kSeparador + nomePlanilha + ".xls";
}

void GerarPlanilha(const DefinicaoPlanilha& definicao, Conexao& conexao) {
    const std::string caminho = CaminhoPlanilha(definicao.nome);

    // Preparing the place: failures here show themselves at the first save.
    const std::string pastaExcel = PastaDe(caminho);
    if (!PastaExiste(pastaExcel)) ::mkdir(pastaExcel.c_str(), 0755);
    if (ArquivoExiste(caminho)) ::unlink(caminho.c_str());

    xls::PastaTrabalho pasta;
    std::optional<std::string> falhaAoCriar;
    try {
        pasta.SalvarComo(caminho);
    } catch (const std::exception& e) {
        falhaAoCriar = e.what();
    }

    std::exception_ptr erro;
    try {
        Consulta principal(conexao);
        principal.Abrir(definicao.sqlPrincipal);
        Consulta parametros(conexao);
        parametros.Abrir(" select FM_MASCARA_QUANTIDADE, FM_MASCARA_VALOR from tab_parametro where id_parametro = 1");
        const Mascaras mascaras{TrocarSeparadores(parametros.Valor(0, "FM_MASCARA_QUANTIDADE").ComoTexto()),
                                TrocarSeparadores(parametros.Valor(0, "FM_MASCARA_VALOR").ComoTexto())};
        // Without a workbook on disk there is nothing to write into.
        if (falhaAoCriar) throw Erro(*falhaAoCriar);
        definicao.escrever(pasta, principal, mascaras);
    } catch (...) {
        erro = std::current_exception();
    }

    if (!falhaAoCriar) {
        try {
            pasta.AutoAjustarColunas();
            // A failed save must not pass for a published sheet: the empty
            // workbook of the first save would be uploaded in its place.
            pasta.Salvar();
        } catch (...) {
            if (!erro) erro = std::current_exception();
        }
    }
    pasta.Fechar();
    if (erro) std::rethrow_exception(erro);
}

}  // namespace revorar
