#include "platform/registro.h"

#include <fcntl.h>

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

#include "platform/arquivos.h"
#include "platform/descritor.h"
#include "platform/programa.h"
#include "platform/registro_sistema.h"
#include "platform/relogio.h"
#include "platform/texto.h"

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
        // Asked every time: a second copy of the program may have written to it.
        const int64_t tamanho = TamanhoAberto(fd_.get());
        if (tamanho < 0) return Falha("não pôde ser lido", erro);
        if (tamanho > 0 && tamanho + static_cast<int64_t>(linha.size()) > limite_) {
            // Closed first: Windows renames no file that is open.
            fd_.Fechar();
            if (!Girar(erro) || !Abrir(erro)) return false;
        }
        if (const int falha = GravarTudo(fd_.get(), linha.data(), linha.size())) {
            errno = falha;
            return Falha("não pôde ser gravado", erro);
        }
        return true;
    }

private:
    bool Abrir(std::string& erro) {
        if (!CriarPastas(erro)) return false;
        fd_ = Descritor(AbrirArquivo(caminho_, O_WRONLY | O_APPEND | O_CREAT, 0600));
        if (!fd_) return Falha("não pôde ser aberto", erro);
        return true;
    }

    // The folders of the path, made private as the XDG base directories are.
    bool CriarPastas(std::string& erro) {
        for (size_t i = caminho_.find_first_of(kSeparadores, 1); i != std::string::npos;
             i = caminho_.find_first_of(kSeparadores, i + 1)) {
            const std::string pasta = caminho_.substr(0, i);
            // A drive ("C:") is no folder to make, but is there.
            if (CriarPasta(pasta, 0700) != 0 && errno != EEXIST && !PastaExiste(pasta)) {
                erro = "a pasta " + pasta + " não pôde ser criada" + DetalheSistema(errno);
                return false;
            }
        }
        return true;
    }

    bool Girar(std::string& erro) {
        auto nome = [this](int n) { return caminho_ + "." + std::to_string(n); };
        if (guardados_ <= 0) {
            if (RemoverArquivo(caminho_) != 0) return Falha("não pôde ser apagado", erro);
            return true;
        }
        for (int n = guardados_ - 1; n >= 1; --n)
            if (Renomear(nome(n), nome(n + 1)) != 0 && errno != ENOENT) return Falha("não pôde ser renomeado", erro);
        if (Renomear(caminho_, nome(1)) != 0) return Falha("não pôde ser renomeado", erro);
        return true;
    }

    bool Falha(const char* operacao, std::string& erro) {
        erro = caminho_ + " " + operacao + DetalheSistema(errno);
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
        // Free of signals: the program takes its stop signals on one thread
        // of its own, and this thread may be made before that is in place.
        IniciarLinhaSemSinais([this] { Laco(); });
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
                escrever_({Carimbo() + " " +
                               (item.perdidasAntes == 1
                                    ? std::string("1 linha do registro não foi gravada aqui: a saída não a aceitava\n")
                                    : std::to_string(item.perdidasAntes) +
                                          " linhas do registro não foram gravadas aqui: a saída não as aceitava\n"),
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

// Closed or broken: nobody to tell.
void EscreverNaSaidaDeErro(const Item& item) { GravarTudo(2, item.linha.data(), item.linha.size()); }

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
        SaidaDeErro().Por({Carimbo() + " O arquivo de registro não pode ser gravado: " + UmaLinha(erro) +
                               "; as linhas seguem só na saída de erro\n",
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

}  // namespace revorar
