#include "app/linha_comando.h"

#include <string_view>

#include "platform/data_local.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/texto.h"
#include "revisao.h"  // generated at every build: REVORAR_REVISAO

namespace revorar {
namespace {

constexpr std::string_view kUso =
    "Uso: velmoraRevorarOZO [--ajuda | --versao]\n"
    "\n"
    "Opções:\n"
    "  --help, --ajuda      mostra esta ajuda e termina\n"
    "  --version, --versao  mostra a versão do programa e termina\n";

constexpr std::string_view kAjuda =
    "\n"
    "Sem opção, inicia o monitor: a cada minuto publica, nos servidores FTP de\n"
    "cada relatório, as planilhas que estão no horário. O banco de dados é\n"
    "encontrado pelos arquivos ini do ERP na pasta do programa\n"
    "(velmoraempresa.ini ou velmoraempresa4.ini e o arquivo ini do servidor).\n"
    "Sem tela (nem DISPLAY nem WAYLAND_DISPLAY), roda do mesmo modo, como\n"
    "serviço (QT_QPA_PLATFORM=offscreen).\n"
    "\n"
    "Ajustes (variáveis de ambiente):\n"
    "  ISC_USER                 usuário do banco de dados (padrão: sysdba)\n"
    "  ISC_PASSWORD             senha do banco de dados; quando definida, mesmo\n"
    "                           vazia, vale sobre as duas seguintes\n"
    "  ISC_PASSWORD_FILE        arquivo cuja primeira linha é a senha; recusado se\n"
    "                           não for do usuário que executa o monitor ou se o\n"
    "                           grupo ou outros tiverem acesso (use chmod 600)\n"
    "  CREDENTIALS_DIRECTORY    sob o systemd, a credencial isc_password\n"
    "                           (LoadCredential=) é lida como o arquivo acima\n"
    "  REVORAR_BANCO_CONEXAO_S  segundos de espera por uma conexão ao banco (30)\n"
    "  REVORAR_BANCO_LIMITE_S   segundos até o painel avisar que o banco não\n"
    "                           responde (600)\n"
    "  REVORAR_FTP_CA           certificados de confiança (PEM) dos servidores\n"
    "                           FTPS (padrão: os do sistema)\n"
    "  REVORAR_SSH_KNOWN_HOSTS  chaves conhecidas dos servidores SFTP\n"
    "                           (padrão: ~/.ssh/known_hosts)\n"
    "  REVORAR_INTERVALO_MS     intervalo entre as publicações, em milissegundos\n"
    "                           (60000; menor só para testes)\n"
    "  REVORAR_LIMITE_LINHAS    linhas de dados além das quais um relatório é\n"
    "                           recusado (1000000)\n"
    "  REVORAR_UPDATE_URL       endereço do servidor de atualização do fabricante\n"
    "  REVORAR_UPDATE_SIGNER    nome (CN) de quem assina o atualizador baixado\n"
    "  REVORAR_UPDATE_CA        certificados de confiança (PEM) dessa assinatura\n"
    "  XDG_RUNTIME_DIR          pasta do arquivo de trava que impede uma segunda\n"
    "                           cópia (sem ela: /tmp/revorar-<uid>, ou sob TMPDIR,\n"
    "                           modo 0700)\n"
    "\n"
    "Status de saída:\n"
    "  0  fim normal ou por sinal (SIGTERM, SIGHUP, SIGINT); também quando outra\n"
    "     cópia já está em execução (esta só avisa e termina)\n"
    "  1  o início terminou o programa: arquivos ini, arquivo da senha, banco de\n"
    "     dados, ou a entrega ao atualizador\n"
    "  2  argumento não reconhecido\n";

}  // namespace

std::string TextoVersao() {
    // The panel's "Versão:" text: the date-time without its last three
    // characters (the seconds and their separator).
    const std::string data = TextoDataHoraLocal(CarimboArquivo(CaminhoPrograma()));
    const size_t n = ContarCaracteres(data);
    std::string texto = "velmoraRevorarOZO versão " + std::string(PrimeirosCaracteres(data, n >= 3 ? n - 3 : 0));
    const std::string_view revisao = REVORAR_REVISAO;
    if (!revisao.empty()) texto += " (revisão " + std::string(revisao) + ")";
    return texto;
}

std::optional<int> AtenderLinhaComando(int argc, char** argv, std::ostream& saida, std::ostream& erros) {
    if (argc <= 1) return std::nullopt;
    const std::string_view opcao = argv[1];
    const bool ajuda = opcao == "--help" || opcao == "--ajuda";
    const bool versao = opcao == "--version" || opcao == "--versao";
    if (argc == 2 && ajuda) {
        saida << kUso << kAjuda << std::flush;
        return kSaidaNormal;
    }
    if (argc == 2 && versao) {
        try {
            saida << TextoVersao() << '\n' << std::flush;
            return kSaidaNormal;
        } catch (const Erro& e) {
            erros << "velmoraRevorarOZO: " << e.what() << '\n' << std::flush;
            return kSaidaFalhaInicio;
        }
    }
    // One option is all the program takes.
    if (ajuda || versao) erros << "velmoraRevorarOZO: argumento a mais: " << argv[2];
    else erros << "velmoraRevorarOZO: argumento não reconhecido: " << opcao;
    erros << "\n\n" << kUso << std::flush;
    return kSaidaArgumentoRecusado;
}

}  // namespace revorar
