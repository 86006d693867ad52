#include "update/un_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/assinatura.h"
#include "platform/data_local.h"
#include "platform/download.h"
#include "platform/iniciar_processo.h"
#include "platform/programa.h"
#include "platform/registro.h"

namespace revorar {
namespace {

// Written once per start by the connection probe, read by the update step.
AmbienteAtualizacao g_ambiente;

constexpr const char* kCaminhoAtualizadorNoServidor = "/update/Atualizacao/velmora%20Empresa/velmoraAtualizador.exe";
constexpr size_t kTamanhoMaximoAssinatura = 1 << 20;

constexpr const char* kMsgFalhaDownload =
    "Não foi possível baixar o aplicativo para atualização inicial do seu sistema. Tente novamente mais tarde "
    "ou entre em contato com o suporte técnico da velmora.";
constexpr const char* kMsgAtualizacao =
    "Este aplicativo será atualizado automaticamente com uma nova versão que existe no servidor.";

std::string Configuracao(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::string(v) : std::string();
}

std::string EmPasta(const std::string& pasta, const std::string& nome) { return pasta + kSeparador + nome; }

// Fetches the updater and its signature and checks it; false for anything
// short of a file signed by the expected signer.
bool BaixarAtualizadorAutenticado(const std::string& destino) {
    std::string base = Configuracao(kVarEnderecoAtualizacao);
    const std::string signatario = Configuracao(kVarSignatario);
    if (base.empty()) {
        Registrar("Atualizador não baixado: " + std::string(kVarEnderecoAtualizacao) + " não está configurado");
        return false;
    }
    if (signatario.empty()) {
        Registrar("Atualizador não baixado: " + std::string(kVarSignatario) + " não está configurado");
        return false;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string endereco = base + kCaminhoAtualizadorNoServidor;
    if (!BaixarArquivo(endereco, destino)) return false;

    std::string motivo;
    const std::optional<std::string> assinatura = BaixarParaMemoria(endereco + ".p7s", kTamanhoMaximoAssinatura, &motivo);
    if (!assinatura) {
        Registrar("Atualizador recusado: a assinatura não pôde ser baixada: " + motivo);
        return false;
    }
    if (!VerificarAssinatura(destino, *assinatura, Configuracao(kVarConfianca), signatario, &motivo)) {
        Registrar("Atualizador recusado: " + motivo);
        return false;
    }
    return true;
}

DataHora DataArquivo(const std::string& arquivo) { return LerDataHoraLocal(DataArquivoTexto(arquivo)); }

}  // namespace

void PrepararAmbienteAtualizacao(const std::string& arquivoIniServidor) {
    g_ambiente = CalcularAmbienteAtualizacao(CaminhoPrograma(), arquivoIniServidor, kSeparador);
}

const AmbienteAtualizacao& AmbienteAtual() { return g_ambiente; }

std::string DataArquivoTexto(const std::string& arquivo) { return TextoDataHoraLocal(CarimboArquivo(arquivo)); }

bool BaixarArquivo(const std::string& endereco, const std::string& destino) {
    try {
        std::string motivo;
        if (BaixarParaArquivo(endereco, destino, &motivo)) return true;
        Registrar("Download falhou: " + motivo);
    } catch (...) {
        Registrar("Download falhou");
    }
    return false;
}

void AtualizarAplicativo(Conexao& conexao, Mensagens& mensagens) {
    const AmbienteAtualizacao& a = g_ambiente;
    // An ini file at the root of a drive leaves no place for the update
    // folder; nor is there one before the environment was prepared.
    if (a.PastaUpdate.empty()) {
        Registrar("Etapa de atualização ignorada: não há pasta de atualização");
        return;
    }
    if (ArquivoExiste(EmPasta(a.PastaExecutavel, "DebugarRastel.tmp"))) return;

    if (!PastaExiste(a.PastaUpdate)) ::mkdir(a.PastaUpdate.c_str(), 0777);

    TratarArquivosExec();

    const std::string atualizador = EmPasta(a.PastaUpdate, "velmoraAtualizador.exe");
    if (!ArquivoExiste(atualizador)) {
        const std::string baixado = EmPasta(a.PastaUpdate, "oldvelmoraAtualizador.exe");
        if (BaixarAtualizadorAutenticado(baixado)) {
            ::unlink(atualizador.c_str());
            // Executable only now that it has passed the check.
            ::chmod(baixado.c_str(), 0755);
            ::rename(baixado.c_str(), atualizador.c_str());
            ::unlink(baixado.c_str());
        } else {
            mensagens.Mostrar(kMsgFalhaDownload, kTituloAviso, Icone::Nenhum);
            ::unlink(baixado.c_str());
            throw FimDoPrograma{};
        }
    }

    AjustarCamposVersao(conexao);

    const std::string copia = EmPasta(a.PastaUpdate, a.NomeExecutavel);
    if (!ArquivoExiste(copia)) {
        mensagens.Mostrar("Falha na atualização do aplicativo. Não foi encontrado o arquivo " + a.NomeExecutavel +
                              " na pasta " + a.PastaUpdate + ".\rO Sistema será finalizado.",
                          kTituloAviso, Icone::Aviso);
        throw FimDoPrograma{};
    }

    if (DataArquivo(CaminhoPrograma()) == DataArquivo(copia)) return;

    if (!ArquivoExiste(atualizador)) {
        mensagens.Mostrar("Falha na atualização do aplicativo. Não foi encontrado o arquivo velmoraAtualizador.exe "
                          "na pasta " + a.PastaUpdate + ".\rO Sistema será finalizado.",
                          kTituloAviso, Icone::Aviso);
        throw FimDoPrograma{};
    }
    mensagens.Mostrar(kMsgAtualizacao, kTituloAviso, Icone::Aviso);
    const std::string parametros = ParametrosAtualizador(a);
    if (IniciarDestacado(atualizador, SepararEmBrancos(parametros)))
        Registrar("Atualizador iniciado: " + atualizador + " " + parametros);
    else
        Registrar("O atualizador não pôde ser iniciado: " + atualizador);
    throw FimDoPrograma{};
}

}  // namespace revorar
