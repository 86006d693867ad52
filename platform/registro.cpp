#include "platform/registro.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/descritor.h"
#include "platform/pasta_pessoal.h"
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

public:
    bool avisado = false;  // its failure was said (its writer's thread only)
};

using Tempo = std::chrono::steady_clock;

// Lines waiting for a destination that does not take them (a pipe nobody
// reads, a hung disk) are kept up to this many, then dropped and counted.
constexpr size_t kMaximoFila = 2000;
// How long a caller waits for its own line: in normal operation the line is
// out long before, so what a caller logged is in the file when it goes on.
constexpr auto kEsperaMaxima = std::chrono::milliseconds(50);

std::string Carimbo() { return RelogioSistema().Agora().Formatar("yyyy-mm-dd hh:nn:ss"); }

struct Item {
    std::string linha;
    std::shared_ptr<ArquivoRegistro> arquivo;  // the file destination's target when queued
    size_t perdidasAntes = 0;                  // lines dropped just before this one
};

// One destination with a thread of its own, so a destination that stalls
// holds neither the callers nor the other destination.
class Destino {
public:
    using Escrever = std::function<void(const Item&)>;

    explicit Destino(Escrever escrever) : escrever_(std::move(escrever)) {
        // Created with every signal blocked: the program takes its stop
        // signals on one thread of its own, and this thread may be made
        // before that mask is in place.
        sigset_t todos, antes;
        sigfillset(&todos);
        pthread_sigmask(SIG_SETMASK, &todos, &antes);
        std::thread([this] { Laco(); }).detach();
        pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    }

    // Queues the line; its number, to wait for, while the destination keeps
    // up (0: dropped, or the destination has stalled: not worth waiting).
    uint64_t Por(Item item) {
        std::lock_guard lock(trava_);
        if (fila_.size() >= kMaximoFila) {
            ++perdidas_;
            return 0;
        }
        item.perdidasAntes = std::exchange(perdidas_, 0);
        fila_.push_back(std::move(item));
        aviso_.notify_all();
        ++postas_;
        return Parado(Tempo::now()) ? 0 : postas_;
    }

    void Aguardar(uint64_t numero, Tempo::time_point limite) {
        if (numero == 0) return;
        std::unique_lock lock(trava_);
        aviso_.wait_until(lock, limite, [&] { return feitas_ >= numero; });
    }

    // Until everything queued is out, or `limite`.
    bool Esvaziar(Tempo::time_point limite) {
        std::unique_lock lock(trava_);
        return aviso_.wait_until(lock, limite, [&] { return feitas_ == postas_; });
    }

private:
    bool Parado(Tempo::time_point agora) const { return escrevendo_ && agora - desde_ > kEsperaMaxima; }

    void Laco() {
        std::unique_lock lock(trava_);
        for (;;) {
            aviso_.wait(lock, [&] { return !fila_.empty(); });
            Item item = std::move(fila_.front());
            fila_.pop_front();
            escrevendo_ = true;
            desde_ = Tempo::now();
            lock.unlock();
            if (item.perdidasAntes > 0)
                escrever_({Carimbo() + " " + std::to_string(item.perdidasAntes) +
                               " linhas do registro não foram gravadas aqui: a saída não as aceitava\n",
                           item.arquivo});
            escrever_(item);
            lock.lock();
            escrevendo_ = false;
            ++feitas_;
            aviso_.notify_all();
        }
    }

    Escrever escrever_;
    std::mutex trava_;
    std::condition_variable aviso_;
    std::deque<Item> fila_;
    uint64_t postas_ = 0, feitas_ = 0;
    size_t perdidas_ = 0;
    bool escrevendo_ = false;
    Tempo::time_point desde_;
};

void EscreverNaSaidaDeErro(const Item& item) {
    const char* p = item.linha.data();
    size_t falta = item.linha.size();
    while (falta > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, falta);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // closed or broken: nobody to tell
        p += n;
        falta -= static_cast<size_t>(n);
    }
}

// Never destroyed: their threads may still write while the process ends.
Destino& SaidaDeErro() {
    static Destino* d = new Destino(EscreverNaSaidaDeErro);
    return *d;
}

Destino& Arquivo() {
    static Destino* d = new Destino([](const Item& item) {
        std::string erro;
        if (!item.arquivo || item.arquivo->Gravar(item.linha, erro) || item.arquivo->avisado) return;
        item.arquivo->avisado = true;
        SaidaDeErro().Por({Carimbo() + " O arquivo de registro não pode ser gravado (" + UmaLinha(erro) +
                               "); as linhas seguem só na saída de erro\n",
                           nullptr});
    });
    return *d;
}

// The file new lines go to. Never destroyed either: a thread may log while
// the process ends.
struct Atual {
    std::mutex trava;
    std::shared_ptr<ArquivoRegistro> arquivo;  // guarded by `trava`
};
Atual& ArquivoAtual() {
    static Atual* a = new Atual;
    return *a;
}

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
    const std::string linha = Carimbo() + " " + UmaLinha(texto) + "\n";
    std::shared_ptr<ArquivoRegistro> destino;
    {
        std::lock_guard lock(ArquivoAtual().trava);
        destino = ArquivoAtual().arquivo;
    }
    // Queued in both before waiting for either, so a line is never in one
    // and not yet in the other.
    const uint64_t naSaida = SaidaDeErro().Por({linha, nullptr});
    const uint64_t noArquivo = destino ? Arquivo().Por({linha, std::move(destino)}) : 0;
    const auto limite = Tempo::now() + kEsperaMaxima;
    SaidaDeErro().Aguardar(naSaida, limite);
    Arquivo().Aguardar(noArquivo, limite);
}

void RegistrarEmArquivo(const std::string& caminho, int64_t limite, int guardados) {
    std::lock_guard lock(ArquivoAtual().trava);
    ArquivoAtual().arquivo = caminho.empty() ? nullptr : std::make_shared<ArquivoRegistro>(caminho, limite, guardados);
}

bool EsvaziarRegistro(std::chrono::milliseconds limite) {
    const auto fim = Tempo::now() + limite;
    const bool arquivoVazio = Arquivo().Esvaziar(fim);
    return SaidaDeErro().Esvaziar(fim) && arquivoVazio;
}

std::string CaminhoArquivoRegistro() {
    std::string base;
    if (const char* estado = std::getenv("XDG_STATE_HOME"); estado && estado[0] == '/') {
        base = estado;
    } else {
        const std::string home = PastaPessoal();
        if (home.empty()) return {};
        base = home + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/velmora/velmoraRevorarOZO.log";
}

}  // namespace revorar
