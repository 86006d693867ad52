#include "entrega/canal_pasta.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "entrega/nome_temporario.h"
#include "platform/arquivo_exclusivo.h"
#include "platform/arquivos.h"
#include "platform/descritor.h"
#include "platform/erro.h"
#include "platform/progresso.h"
#include "platform/texto.h"

namespace revorar {
namespace {

constexpr size_t kBloco = 1 << 20;

bool Separador(char c) { return c == '/' || c == '\\'; }

// Absolute on this system ("/mnt/x"; on Windows "C:\x" or "\\servidor\x").
bool Absoluto(const std::string& caminho) { return CaminhoNativo(caminho).is_absolute(); }

// Any "." or ".." step, or a path that starts at a root or a drive.
bool SaiDaPasta(std::string_view pasta) {
    if (!pasta.empty() && Separador(pasta.front())) return true;
    if (pasta.size() >= 2 && pasta[1] == ':') return true;
    for (size_t inicio = 0; inicio <= pasta.size();) {
        size_t fim = inicio;
        while (fim < pasta.size() && !Separador(pasta[fim])) ++fim;
        if (pasta.substr(inicio, fim - inicio) == "..") return true;
        inicio = fim + 1;
    }
    return false;
}

std::string Juntar(std::string base, std::string_view resto) {
    while (!resto.empty() && Separador(resto.back())) resto.remove_suffix(1);
    if (resto.empty()) return base;
    if (!Separador(base.back())) base += '/';
    return base + std::string(resto);
}

// The reason of a failed file operation, as the notes give it.
std::string Motivo(int erro) {
    switch (erro) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "disco cheio";
        case EROFS: return "o disco é somente leitura";
        case EACCES:
        case EPERM: return "sem permissão de escrita";
        case ENOENT:
        case ENOTDIR: return "a pasta não existe";
        case EFBIG: return "o arquivo passou do tamanho permitido";
        case EIO: return "erro de entrada e saída no disco";
        default: return "erro do sistema" + DetalheSistema(erro);
    }
}

// The temporary file of one delivery: removed with the object unless it was
// renamed over the report's file; `Sobrou` tells when it could not be.
class Temporario {
public:
    explicit Temporario(std::string caminho) : caminho_(std::move(caminho)) {}
    ~Temporario() { Remover(); }
    Temporario(const Temporario&) = delete;
    Temporario& operator=(const Temporario&) = delete;

    const std::string& Caminho() const { return caminho_; }
    void Criado() { existe_ = true; }
    void Publicado() { existe_ = false; }
    // Removes it now; false when it is still there.
    bool Remover() {
        if (!existe_) return true;
        existe_ = RemoverArquivo(caminho_) != 0 && errno != ENOENT;
        return !existe_;
    }

private:
    std::string caminho_;
    bool existe_ = false;
};

// The note when the target folder is not there, in delivery and in its check.
std::string PastaAusente(const std::string& alvo) {
    return "A pasta '" + alvo + "' não existe (ou o disco ou o compartilhamento não está montado)." + kNaoEnviada;
}

}  // namespace

CanalPasta::CanalPasta(const ColunasDestino& colunas)
    : servidor_(colunas.servidor),
      base_(colunas.servidor.substr(std::string_view(kEsquemaPasta).size())),
      pasta_(colunas.pasta) {
    // "file:///srv/x/" and "file:///srv/x" are the same folder; "/" stays.
    while (base_.size() > 1 && Separador(base_.back())) base_.pop_back();
    alvo_ = base_.empty() ? base_ : Juntar(base_, pasta_);
}

std::string CanalPasta::Falta() const {
    if (base_.empty()) return "Faltou informar em DS_SERVIDOR_FTP a pasta depois de file://";
    return "";
}

std::string CanalPasta::Recusa(const PedidoEntrega& pedido) const {
    for (const auto& [texto, coluna] :
         {std::pair{&servidor_, "DS_SERVIDOR_FTP"}, {&pasta_, "DS_PASTA_FTP"}, {&pedido.nomeArquivo, "NM_RELATORIO"}})
        if (TemCaractereControle(*texto))
            return std::string(coluna) + " contém um caractere de controle e foi recusado." + kNaoEnviada;
    if (!Absoluto(base_))
        return "A pasta '" + base_ +
               "' de DS_SERVIDOR_FTP não é um caminho absoluto: escreva file:// e a pasta inteira, como "
               "file:///mnt/relatorios." +
               kNaoEnviada;
    if (SaiDaPasta(pasta_))
        return "DS_PASTA_FTP '" + pasta_ + "' não é uma pasta dentro de '" + base_ +
               "': use um caminho relativo a ela, sem '..' (ou deixe DS_PASTA_FTP vazio)." + kNaoEnviada;
    for (const char c : pedido.nomeArquivo)
        if (Separador(c)) return "NM_RELATORIO não pode conter '/' nem '\\'." + kNaoEnviada;
    return "";
}

ResultadoEntrega CanalPasta::Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const {
    ResultadoEntrega r;
    r.bytes = TamanhoArquivoExclusivo(pedido.arquivo);
    r.protocolo = "Pasta";
    r.servidor = alvo_;
    r.destino = alvo_;
    r.registro = "Envio do relatório " + std::to_string(pedido.idRelatorio) + " ('" + pedido.relatorio +
                 "'): arquivo " + pedido.arquivo + ", " + std::to_string(r.bytes) + " bytes, pasta '" + alvo_ + "': ";
    if (std::string recusa = Recusa(pedido); !recusa.empty()) return r.Falha(recusa);
    std::error_code ec;
    if (!std::filesystem::is_directory(CaminhoNativo(alvo_), ec)) return r.Falha(PastaAusente(alvo_), ec.message());

    const std::string final = Juntar(alvo_, pedido.nomeArquivo);
    Temporario temporario(Juntar(alvo_, NomeTemporario(pedido.nomeArquivo)));
    Descritor destino;
    // What the folder holds after a failure, for the note. The temporary
    // file is closed first: Windows removes no file that is open.
    const auto mantido = [&] {
        destino.Fechar();
        const std::string mantida = " A planilha não foi enviada; o arquivo anterior na pasta foi mantido";
        if (temporario.Remover()) return mantida + ".";
        return mantida + ", mas o arquivo temporário '" + temporario.Caminho() + "' não pôde ser apagado.";
    };
    const auto naoGravou = [&](int erro) {
        return r.Falha("Não foi possível gravar a planilha na pasta '" + alvo_ + "': " + Motivo(erro) + "." + mantido(),
                       std::strerror(erro));
    };

    const Descritor origem(AbrirArquivo(pedido.arquivo, O_RDONLY));
    if (!origem) throw Erro("Não foi possível abrir o arquivo " + pedido.arquivo + DetalheSistema(errno));
    destino = Descritor(AbrirArquivo(temporario.Caminho(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    if (!destino) return naoGravou(errno);
    temporario.Criado();
    const std::unique_ptr<char[]> bloco(new char[kBloco]);
    for (uint64_t posicao = 0;;) {
        if (opcoes.interromper && opcoes.interromper())
            return r.Falha("A gravação da planilha na pasta '" + alvo_ + "' foi interrompida." + mantido());
        const int64_t lidos = LerEm(origem.get(), posicao, bloco.get(), kBloco);
        if (lidos < 0) throw Erro("Não foi possível ler o arquivo " + pedido.arquivo + DetalheSistema(errno));
        if (lidos == 0) break;
        if (const int erro = GravarTudo(destino.get(), bloco.get(), static_cast<size_t>(lidos))) return naoGravou(erro);
        posicao += static_cast<uint64_t>(lidos);
        MarcarProgresso();
    }
    // On disk before it takes the report's name: after a power loss the
    // name must not stand for an empty file with the previous one gone. A
    // share may report a failed write only when the file is synced or closed.
    if (Sincronizar(destino.get()) != 0) return naoGravou(errno);
    if (TamanhoAberto(destino.get()) != r.bytes) return naoGravou(EIO);
    if (destino.Fechar() != 0) return naoGravou(errno);
    if (Renomear(temporario.Caminho(), final) != 0) return naoGravou(errno);
    temporario.Publicado();
    SincronizarPasta(alvo_);

    // What the folder holds under the report's name now.
    const auto tamanho = std::filesystem::file_size(CaminhoNativo(final), ec);
    r.bytesRemotos = ec ? -1 : static_cast<int64_t>(tamanho);
    if (r.bytesRemotos != r.bytes) {
        RemoverArquivo(final);
        return r.Falha("O arquivo '" + final + "' ficou com " + std::to_string(r.bytesRemotos) +
                           " bytes na pasta, e não com os " + std::to_string(r.bytes) + " da planilha, e foi apagado." +
                           kNaoEnviada,
                       ec.message());
    }
    r.desfecho = DesfechoEntrega::Enviado;
    return r;
}

ResultadoTeste CanalPasta::Testar(const PedidoEntrega& pedido, const OpcoesEntrega&, const AoPasso& passo) const {
    using Estado = PassoTeste::Estado;
    using Relogio = std::chrono::steady_clock;
    ResultadoTeste r;
    r.nota = Falta();
    if (r.nota.empty()) r.nota = Recusa(pedido);
    if (!r.nota.empty()) return r;
    auto t = Relogio::now();
    const auto dizer = [&](const std::string& descricao, Estado estado) {
        if (passo)
            passo({descricao, estado, std::chrono::duration_cast<std::chrono::microseconds>(Relogio::now() - t)});
        t = Relogio::now();
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(CaminhoNativo(alvo_), ec)) {
        dizer("pasta '" + alvo_ + "'", Estado::Falhou);
        r.nota = PastaAusente(alvo_);
        r.detalhe = ec.message();
        return r;
    }
    dizer("pasta '" + alvo_ + "'", Estado::Certo);

    // Should it ever be left behind, the probe says what it is.
    const std::string conteudo = "velmora Revorar OZO: arquivo de teste do destino (--testar); pode ser apagado.\n";
    const std::string nomeTemporario = NomeTemporario("velmora-teste.txt");
    const std::string final = Juntar(alvo_, nomeTemporario.substr(0, nomeTemporario.size() - 5));
    Temporario temporario(Juntar(alvo_, nomeTemporario));
    const auto naoGravou = [&](const std::string& etapa, int erro) {
        dizer(etapa, Estado::Falhou);
        r.nota = "Não foi possível gravar a planilha na pasta '" + alvo_ + "': " + Motivo(erro) + "." +
                 (temporario.Remover() ? " Nada ficou na pasta."
                                       : " O arquivo de teste '" + temporario.Caminho() + "' ficou na pasta.");
        r.detalhe = std::strerror(erro);
        return r;
    };
    const std::string gravar =
        "gravar o arquivo de teste '" + temporario.Caminho() + "' (" + std::to_string(conteudo.size()) + " bytes)";
    {
        Descritor destino(AbrirArquivo(temporario.Caminho(), O_WRONLY | O_CREAT | O_EXCL, 0666));
        if (!destino) return naoGravou(gravar, errno);
        temporario.Criado();
        if (const int erro = GravarTudo(destino.get(), conteudo.data(), conteudo.size()))
            return naoGravou(gravar, erro);
        if (Sincronizar(destino.get()) != 0) return naoGravou(gravar, errno);
        if (destino.Fechar() != 0) return naoGravou(gravar, errno);
    }
    dizer(gravar, Estado::Certo);
    if (Renomear(temporario.Caminho(), final) != 0) return naoGravou("renomear para '" + final + "'", errno);
    temporario.Publicado();
    dizer("renomear para '" + final + "'", Estado::Certo);
    if (RemoverArquivo(final) != 0 && errno != ENOENT) {
        const int erro = errno;
        dizer("apagar '" + final + "'", Estado::Falhou);
        r.nota = "O arquivo de teste '" + final + "' não pôde ser apagado da pasta: " + Motivo(erro) + ".";
        r.detalhe = std::strerror(erro);
        return r;
    }
    SincronizarPasta(alvo_);
    dizer("apagar '" + final + "'", Estado::Certo);
    r.certo = true;
    return r;
}

}  // namespace revorar
