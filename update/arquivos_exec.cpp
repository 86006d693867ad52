#include "update/arquivos_exec.h"

#include "db/ini.h"
#include "platform/area_trabalho.h"
#include "platform/arquivos.h"
#include "platform/extensao.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"
#include "update/un_script.h"

namespace revorar {
namespace {

std::string EmPasta(const std::string& pasta, const std::string& nome) { return pasta + kSeparador + nome; }

// "Exec-" and the program's name with the extension ".ini".
std::string ArquivoLancador(const AmbienteAtualizacao& a) {
    return EmPasta(a.PastaExecutavel, "Exec-" + TrocarExtensao(a.NomeExecutavel, ".ini"));
}

// "Exec-" and the program's file name.
std::string CopiaLancador(const AmbienteAtualizacao& a) {
    return EmPasta(a.PastaExecutavel, "Exec-" + a.NomeExecutavel);
}

// Matches "*.exe" as the ERP's platform does, without regard to case.
bool EhExe(const std::string& nome) { return nome.size() >= 4 && IguaisSemCaixa(nome.substr(nome.size() - 4), ".exe"); }

}  // namespace

void TratarArquivosExec(const AmbienteAtualizacao& a) {
    if (a.NomeExecutavel.empty()) return;  // not prepared
    const std::string lancador = ArquivoLancador(a);
    const std::string copia = CopiaLancador(a);
    // A program named "x.ini" would make both names one file: the launcher
    // file must then not be deleted as its own copy before it is read.
    const bool copiaSeparada = copia != lancador;
    if (ArquivoExiste(lancador)) {
        CriarAtalhoAreaTrabalho(a);
        if (copiaSeparada) RemoverArquivo(copia);
        if (a.NomeExecutavel == "velmoraEmpresa.exe" || a.NomeExecutavel == "velmoraEmpresa4.exe")
            CopiarExecutaveisPastaMestre(a);
        RemoverArquivo(lancador);
    }
    if (copiaSeparada) RemoverArquivo(copia);
}

std::string PastaAreaTrabalho() { return PastaAreaTrabalhoUsuario() + kSeparador; }

void CriarAtalhoAreaTrabalho(const AmbienteAtualizacao& a) {
    const std::string pasta = PastaAreaTrabalho();
    if (pasta.size() == 1) {
        Registrar("Atalho não criado: a área de trabalho do usuário é desconhecida");
        return;
    }
    // A desktop that was never opened may not exist yet; its last level is
    // made, as the desktop's own tools would.
    CriarPasta(pasta.substr(0, pasta.size() - 1), 0755);
    const std::string descricao = SemExtensao(a.NomeExecutavel);
    const std::string atalho = pasta + "Novo " + descricao + kExtensaoAtalho;
    if (!GravarLancador(atalho, EmPasta(a.PastaExecutavel, a.NomeExecutavel), descricao))
        Registrar("Atalho não criado: " + atalho + " não pôde ser gravado");
}

void CopiarExecutaveisPastaMestre(const AmbienteAtualizacao& a) {
    const std::string mestre = ArquivoIni(ArquivoLancador(a)).Ler("configuracao", "pastamestre");
    // Without a master folder the pattern would list the root folder.
    if (mestre.empty()) return;
    const std::string destino = DecodificarBrancos(a.PastaUpdateCodificada);
    for (const std::string& nome : ListarPasta(mestre)) {
        if (!EhExe(nome)) continue;
        const std::string alvo = EmPasta(destino, nome);
        if (HaAlgoEm(alvo)) continue;
        CopiarSemSubstituir(EmPasta(mestre, nome), alvo);
    }
}

}  // namespace revorar
