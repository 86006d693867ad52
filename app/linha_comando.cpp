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
    "serviço (QT_QPA_PLATFORM=offscreen). Cada evento vai, numa linha com data\n"
    "e hora, para a saída de erro e para o arquivo de registro\n"
    "$XDG_STATE_HOME/velmora/velmoraRevorarOZO.log (com 1 MiB passa a .1, até .5).\n"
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
    "  REVORAR_REPETICAO_AVISO_MS  intervalo entre os avisos de banco que não\n"
    "                           responde, em milissegundos (60000; menor só\n"
    "                           para testes)\n"
    "  REVORAR_UPDATE_URL       endereço do servidor de atualização do fabricante\n"
    "  REVORAR_UPDATE_SIGNER    nome (CN) de quem assina o atualizador baixado\n"
    "  REVORAR_UPDATE_CA        certificados de confiança (PEM) dessa assinatura\n"
    "  XDG_STATE_HOME           pasta do arquivo de registro, que fica em\n"
    "                           velmora/velmoraRevorarOZO.log dentro dela\n"
    "                           (padrão: ~/.local/state)\n"
    "  XDG_RUNTIME_DIR          pasta do arquivo de trava que impede uma segunda\n"
    "                           cópia na sessão (sem ela: /tmp/revorar-<uid>, ou\n"
    "                           sob TMPDIR, modo 0700); outra trava, na pasta do\n"
    "                           programa, impede uma segunda cópia de qualquer\n"
    "                           usuário na mesma instalação\n"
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
    // characters (the seconds and their separator). The C locale's date
    // (month first, two-digit year) reads wrongly to most users: there the
    // date is given as ISO 8601.
    const DataHora carimbo = CarimboArquivo(CaminhoPrograma());
    std::string data;
    if (LocalidadeC()) {
        data = carimbo.Formatar("yyyy-mm-dd hh:nn");
    } else {
        data = TextoDataHoraLocal(carimbo);
        const size_t n = ContarCaracteres(data);
        data = std::string(PrimeirosCaracteres(data, n >= 3 ? n - 3 : 0));
    }
    std::string texto = "velmoraRevorarOZO versão " + data;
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
