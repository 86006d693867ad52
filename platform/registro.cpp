#include "platform/registro.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/descritor.h"
#include "platform/relogio.h"

namespace revorar {

namespace {

// The log file: appended to line by line, renamed aside at its limit.
class ArquivoRegistro {
public:
    ArquivoRegistro(std::string caminho, int64_t limite, int guardados)
        : caminho_(std::move(caminho)), limite_(limite), guardados_(guardados) {}
    ArquivoRegistro(const ArquivoRegistro&) = delete;
    ArquivoRegistro& operator=(const ArquivoRegistro&) = delete;

    const std::string& Caminho() const { return caminho_; }

    // Appends `linha`; on failure says why in `erro` and tries again at the
    // next line (a full disk may have room by then).
    bool Gravar(const std::string& linha, std::string& erro) {
        if (!fd_ && !Abrir(erro)) return false;
        struct stat st {};
        // Asked every time: a second copy of the program may have written to it.
        if (::fstat(fd_.get(), &st) != 0) return Falha("fstat", erro);
        if (st.st_size > 0 && st.st_size + static_cast<int64_t>(linha.size()) > limite_) {
            if (!Girar(erro)) return false;
            fd_.Fechar();
            if (!Abrir(erro)) return false;
        }
        const char* p = linha.data();
        size_t falta = linha.size();
        while (falta > 0) {
            const ssize_t n = ::write(fd_.get(), p, falta);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Falha("write", erro);
            p += n;
            falta -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    bool Abrir(std::string& erro) {
        if (!CriarPastas(erro)) return false;
        fd_ = Descritor(::open(caminho_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
        if (!fd_) return Falha("open", erro);
        return true;
    }

    // The folders of the path, made private as the XDG base directories are.
    bool CriarPastas(std::string& erro) {
        for (size_t i = caminho_.find('/', 1); i != std::string::npos; i = caminho_.find('/', i + 1)) {
            const std::string pasta = caminho_.substr(0, i);
            if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) {
                erro = pasta + ": " + std::strerror(errno);
                return false;
            }
        }
        return true;
    }

    bool Girar(std::string& erro) {
        auto nome = [this](int n) { return caminho_ + "." + std::to_string(n); };
        if (guardados_ <= 0) {
            if (::unlink(caminho_.c_str()) != 0) return Falha("unlink", erro);
            return true;
        }
        for (int n = guardados_ - 1; n >= 1; --n)
            if (::rename(nome(n).c_str(), nome(n + 1).c_str()) != 0 && errno != ENOENT) return Falha("rename", erro);
        if (::rename(caminho_.c_str(), nome(1).c_str()) != 0) return Falha("rename", erro);
        return true;
    }

    bool Falha(const char* operacao, std::string& erro) {
        erro = caminho_ + ": " + operacao + ": " + std::strerror(errno);
        fd_.Fechar();
        return false;
    }

    std::string caminho_;
    int64_t limite_;
    int guardados_;
    Descritor fd_;
};

std::mutex trava;
std::unique_ptr<ArquivoRegistro> arquivo;  // guarded by `trava`
bool avisado = false;                      // the file's failure was said

}  // namespace

std::string UmaLinha(const std::string& texto) {
    std::string r;
    r.reserve(texto.size());
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
            r += ' ';
        } else {
            r += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        }
    }
    return r;
}

void Registrar(const std::string& texto) {
    const std::string carimbo = RelogioSistema().Agora().Formatar("yyyy-mm-dd hh:nn:ss");
    const std::string linha = carimbo + " " + UmaLinha(texto) + "\n";
    std::lock_guard lock(trava);
    std::fputs(linha.c_str(), stderr);
    std::fflush(stderr);
    std::string erro;
    if (!arquivo || arquivo->Gravar(linha, erro) || avisado) return;
    avisado = true;
    std::fprintf(stderr, "%s O arquivo de registro não pode ser gravado (%s); as linhas seguem só na saída de erro\n",
                 carimbo.c_str(), UmaLinha(erro).c_str());
    std::fflush(stderr);
}

void RegistrarEmArquivo(const std::string& caminho, int64_t limite, int guardados) {
    std::lock_guard lock(trava);
    arquivo = caminho.empty() ? nullptr : std::make_unique<ArquivoRegistro>(caminho, limite, guardados);
    avisado = false;
}

std::string CaminhoArquivoRegistro() {
    std::string base;
    if (const char* estado = std::getenv("XDG_STATE_HOME"); estado && estado[0] == '/') {
        base = estado;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) {
            home = h;
        } else {
            struct passwd pw {};
            struct passwd* achado = nullptr;
            char buffer[4096];
            if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &achado) == 0 && achado && pw.pw_dir) home = pw.pw_dir;
        }
        if (home.empty()) return {};
        base = home + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/velmora/velmoraRevorarOZO.log";
}

}  // namespace revorar
