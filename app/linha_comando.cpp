#include "app/linha_comando.h"

#include <string_view>
#include <vector>

#include "alertas/estado.h"
#include "historico/banco_historico.h"
#include "platform/data_local.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/relogio.h"
#include "platform/texto.h"
#include "revisao.h"  // generated at every build: REVORAR_REVISAO

namespace revorar {
namespace {

constexpr std::string_view kUso =
    "Uso: velmoraRevorarOZO [--ajuda | --versao | --estado [--json] | --historico [N]]\n"
    "\n"
    "Opções:\n"
    "  --help, --ajuda      mostra esta ajuda e termina\n"
    "  --version, --versao  mostra a versão do programa e termina\n"
    "  --estado             mostra, do histórico, cada relatório ativo: última\n"
    "                       tentativa, última publicação, falhas seguidas e\n"
    "                       próxima publicação (funciona com o monitor rodando\n"
    "                       e sem o banco de dados do ERP)\n"
    "  --estado --json      o mesmo em JSON, para scripts\n"
    "  --historico [N]      as últimas N tentativas (padrão: 20)\n";

constexpr std::string_view kAjuda =
    "\n"
    "Sem opção, inicia o monitor: a cada minuto publica, no destino de cada\n"
    "relatório (servidor FTP, FTPS ou SFTP, e-mail ou pasta), as planilhas que\n"
    "estão no horário. O banco de dados é encontrado pelos arquivos ini do ERP\n"
    "na pasta do programa (velmoraempresa.ini ou velmoraempresa4.ini e o\n"
    "arquivo ini do servidor).\n"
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
    "  REVORAR_LIMITE_LINHAS    linhas de dados além das quais um relatório é\n"
    "                           recusado (1000000)\n"
    "  REVORAR_UPDATE_URL       endereço do servidor de atualização do fabricante\n"
    "  REVORAR_UPDATE_SIGNER    nome (CN) de quem assina o atualizador baixado\n"
    "  REVORAR_UPDATE_CA        certificados de confiança (PEM) dessa assinatura\n"
    "  XDG_STATE_HOME           pasta do arquivo de registro, que fica em\n"
    "                           velmora/velmoraRevorarOZO.log dentro dela\n"
    "                           (padrão: ~/.local/state)\n"
    "\n"
    "Entregas por e-mail (mailto: e os endereços em DS_SERVIDOR_FTP):\n"
    "  REVORAR_ENTREGA_SMTP     servidor de e-mail: smtps://host[:porta] ou\n"
    "                           smtp://host[:porta] (STARTTLS exigido, exceto no\n"
    "                           endereço local, como nos alertas)\n"
    "  REVORAR_ENTREGA_CA       certificados de confiança (PEM) desse servidor\n"
    "                           (padrão: os do sistema)\n"
    "  REVORAR_ENTREGA_DE       remetente (padrão: REVORAR_ENTREGA_USUARIO, se for\n"
    "                           um endereço)\n"
    "  REVORAR_ENTREGA_USUARIO  usuário do servidor de e-mail, para os relatórios\n"
    "                           sem DS_USUARIO_FTP e DS_SENHA_FTP\n"
    "  REVORAR_ENTREGA_SENHA_FILE  arquivo cuja primeira linha é a senha desse\n"
    "                           usuário (mesmas regras de ISC_PASSWORD_FILE); sob o\n"
    "                           systemd, a credencial entrega_senha\n"
    "  REVORAR_ENTREGA_EMAIL_LIMITE_MB  tamanho máximo da mensagem com a\n"
    "                           planilha, em MB (10; de 1 a 100)\n"
    "\n"
    "Alertas, pulso e histórico:\n"
    "  REVORAR_ALERTA_SMTP      servidor de e-mail: smtps://host[:porta] (TLS desde\n"
    "                           o início) ou smtp://host[:porta] (STARTTLS exigido,\n"
    "                           exceto no endereço local: 127.0.0.0/8, ::1 ou\n"
    "                           localhost)\n"
    "  REVORAR_ALERTA_USUARIO   usuário do servidor de e-mail\n"
    "  REVORAR_ALERTA_SENHA_FILE  arquivo cuja primeira linha é a senha desse\n"
    "                           usuário (mesmas regras de ISC_PASSWORD_FILE); sob o\n"
    "                           systemd, a credencial alerta_senha\n"
    "  REVORAR_ALERTA_DE        remetente dos e-mails\n"
    "  REVORAR_ALERTA_PARA      destinatários, separados por vírgulas; um que o\n"
    "                           servidor recusa não impede os demais\n"
    "  REVORAR_ALERTA_WEBHOOK   endereço https:// que recebe um POST em JSON (campo\n"
    "                           text, como os webhooks de ferramentas de chat)\n"
    "  REVORAR_ALERTA_CA        certificados de confiança (PEM) desses servidores e\n"
    "                           do pulso (padrão: os do sistema)\n"
    "  REVORAR_ALERTA_FALHAS    passagens seguidas com falha antes do alerta (3)\n"
    "  REVORAR_ALERTA_LEMBRETE_H  horas até lembrar de uma falha que continua (24)\n"
    "  REVORAR_ALERTA_ATRASO_MIN  minutos de atraso que contam como falha (60)\n"
    "  REVORAR_PULSO_URL        a cada passagem, uma requisição https:// a este\n"
    "                           endereço (com /fail no fim do caminho quando um\n"
    "                           relatório falhou; a consulta ?... é mantida)\n"
    "  REVORAR_HISTORICO_DIAS   dias guardados no histórico (180; as 100 últimas\n"
    "                           tentativas de cada relatório ficam sempre)\n"
    "  O histórico fica em $XDG_STATE_HOME/velmora/historico.sqlite3. Um alerta\n"
    "  não enviado é tentado de novo após 15 s, 30 s, 1 min... até a cada 30 min;\n"
    "  o de um canal que foi desligado fica guardado 7 dias, à espera de que ele\n"
    "  volte a ser configurado, e depois é descartado (cada caso numa linha do\n"
    "  registro).\n"
    "\n"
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
    "  2  argumento não reconhecido\n"
    "\n"
    "Status de saída de --estado (convenção dos plugins de monitoramento):\n"
    "  0  OK: todos os relatórios em dia\n"
    "  1  aviso: um relatório falhou menos vezes que REVORAR_ALERTA_FALHAS, ou o\n"
    "     monitor não termina uma passagem há muito tempo\n"
    "  2  crítico: um relatório falhou REVORAR_ALERTA_FALHAS vezes seguidas ou\n"
    "     está atrasado mais que REVORAR_ALERTA_ATRASO_MIN\n"
    "  3  desconhecido: o histórico não existe ou não pôde ser lido\n";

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
    if (opcao == "--estado" && (argc == 2 || (argc == 3 && std::string_view(argv[2]) == "--json"))) {
        std::vector<std::string> avisos;
        const AjustesAlertas ajustes = AjustesAlertasDoAmbiente(avisos, false);
        return MostrarEstado(CaminhoHistorico(), ajustes, RelogioSistema().Agora(), argc == 3, saida);
    }
    if (opcao == "--historico" && argc <= 3) {
        int n = 20;
        if (argc == 3) {
            const std::string_view texto = argv[2];
            n = 0;
            for (const char c : texto) n = c >= '0' && c <= '9' && n < 100000 ? n * 10 + (c - '0') : -1;
            if (texto.empty() || n <= 0) {
                erros << "velmoraRevorarOZO: --historico espera um número de tentativas: " << texto << "\n\n"
                      << kUso << std::flush;
                return kSaidaArgumentoRecusado;
            }
        }
        return MostrarHistorico(CaminhoHistorico(), n, saida, erros);
    }
    // One option is all the program takes (--estado and --historico take one more).
    if (ajuda || versao || opcao == "--estado" || opcao == "--historico")
        erros << "velmoraRevorarOZO: argumento a mais: " << argv[argc - 1];
    else erros << "velmoraRevorarOZO: argumento não reconhecido: " << opcao;
    erros << "\n\n" << kUso << std::flush;
    return kSaidaArgumentoRecusado;
}

}  // namespace revorar
