#include "update/arquivos_exec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "db/ini.h"
#include "platform/area_trabalho.h"
#include "platform/arquivos.h"
#include "platform/descritor.h"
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

bool CopiarConteudo(int de, int para) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(de, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t w = ::write(para, buf + feito, static_cast<size_t>(n - feito));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            feito += w;
        }
    }
}

// Copies a regular file to `alvo` with its date stamp and permissions, as
// the ERP's platform copies programs, never replacing anything at `alvo`.
// The copy is written under a hidden name and only then given its name, so
// a full disk cannot leave a truncated reference copy that later starts
// would keep.
bool CopiarSemSubstituir(const std::string& origem, const std::string& alvo) {
    Descritor in(::open(origem.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string temp = EmPasta(PastaDe(alvo), ".~" + NomeDe(alvo) + ".XXXXXX");
    Descritor out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0) return false;
    const timespec tempos[2] = {st.st_atim, st.st_mtim};
    bool ok = CopiarConteudo(in.get(), out.get()) && ::fchmod(out.get(), st.st_mode & 07777) == 0 &&
              ::futimens(out.get(), tempos) == 0 && ::fsync(out.get()) == 0;
    ok = out.Fechar() == 0 && ok;
    if (ok) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, alvo.c_str(), RENAME_NOREPLACE) == 0) return true;
        // File systems without the no-replace rename (some network shares).
        struct stat existente {};
        if ((errno == EINVAL || errno == ENOSYS) && ::lstat(alvo.c_str(), &existente) != 0 &&
            ::rename(temp.c_str(), alvo.c_str()) == 0)
            return true;
    }
    ::unlink(temp.c_str());
    return false;
}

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
        if (copiaSeparada) ::unlink(copia.c_str());
        if (a.NomeExecutavel == "velmoraEmpresa.exe" || a.NomeExecutavel == "velmoraEmpresa4.exe")
            CopiarExecutaveisPastaMestre(a);
        ::unlink(lancador.c_str());
    }
    if (copiaSeparada) ::unlink(copia.c_str());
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
    ::mkdir(pasta.substr(0, pasta.size() - 1).c_str(), 0755);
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
        struct stat existente {};
        if (::lstat(alvo.c_str(), &existente) == 0) continue;
        CopiarSemSubstituir(EmPasta(mestre, nome), alvo);
    }
}

}  // namespace revorar
