#include "update/un_script.h"

#include "platform/arquivos.h"
#include "platform/data_local.h"
#include "platform/iniciar_processo.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "update/arquivos_exec.h"
#include "update/baixar_atualizador.h"
#include "update/campos_versao.h"

namespace revorar {
namespace {

constexpr const char* kMsgFalhaDownload =
    "Não foi possível baixar o aplicativo para atualização inicial do seu sistema. Tente novamente mais tarde "
    "ou entre em contato com o suporte técnico da velmora.";
constexpr const char* kMsgAtualizacao =
    "Este aplicativo será atualizado automaticamente com uma nova versão que existe no servidor.";

std::string EmPasta(const std::string& pasta, const std::string& nome) { return pasta + kSeparador + nome; }

DataHora DataArquivo(const std::string& arquivo) { return LerDataHoraLocal(DataArquivoTexto(arquivo)); }

}  // namespace

// An ini path with too few separators gives an empty PastaUpdate, which AtualizarAplicativo takes
// as the sign to skip the step.
AmbienteAtualizacao PrepararAmbienteAtualizacao(const std::string& arquivoIniServidor) {
    return CalcularAmbienteAtualizacao(CaminhoPrograma(), arquivoIniServidor, kSeparador);
}

std::string DataArquivoTexto(const std::string& arquivo) { return TextoDataHoraLocal(CarimboArquivo(arquivo)); }

void AtualizarAplicativo(const AmbienteAtualizacao& a, Conexao& conexao, Mensagens& mensagens) {
    // An ini file at the root of a drive leaves no place for the update
    // folder; nor is there one in an environment never prepared.
    if (a.PastaUpdate.empty()) {
        Registrar("Etapa de atualização ignorada: não há pasta de atualização");
        return;
    }
    if (ArquivoExiste(EmPasta(a.PastaExecutavel, "DebugarRastel.tmp"))) return;

    if (!PastaExiste(a.PastaUpdate)) CriarPasta(a.PastaUpdate);
    // What a killed download left (this copy holds the installation's lock).
    if (const int removidos = RemoverDownloadsAbandonados(a.PastaUpdate))
        Registrar("Downloads abandonados do atualizador removidos da pasta de atualização: " +
                  std::to_string(removidos));

    TratarArquivosExec(a);

    const std::string atualizador = EmPasta(a.PastaUpdate, "velmoraAtualizador.exe");
    if (!ArquivoExiste(atualizador)) {
        const bool baixou = BaixarAtualizador(a.PastaUpdate, atualizador);
        // The fixed download name of earlier versions: a file left there
        // goes whatever the outcome.
        RemoverArquivo(EmPasta(a.PastaUpdate, "oldvelmoraAtualizador.exe"));
        if (!baixou) {
            mensagens.Mostrar(kMsgFalhaDownload, kTituloAviso, Icone::Nenhum);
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
        mensagens.Mostrar(
            "Falha na atualização do aplicativo. Não foi encontrado o arquivo velmoraAtualizador.exe "
            "na pasta " +
                a.PastaUpdate + ".\rO Sistema será finalizado.",
            kTituloAviso, Icone::Aviso);
        throw FimDoPrograma{};
    }
    mensagens.Mostrar(kMsgAtualizacao, kTituloAviso, Icone::Aviso);
    const std::string parametros = ParametrosAtualizador(a);
    const bool iniciado = IniciarComParametros(atualizador, parametros);
    if (iniciado) Registrar("Atualizador iniciado: " + atualizador + " " + parametros);
    else Registrar("O atualizador não pôde ser iniciado: " + atualizador);
    throw FimDoPrograma{.entregueAoAtualizador = iniciado};
}

}  // namespace revorar
