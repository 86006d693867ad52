/*
 * Settles what the program's arguments ask for before a monitor is built. main calls
 * AtenderLinhaComando first: a status in the optional becomes the exit status, while an empty
 * optional lets main go on, and ComoServico then chooses between ModoJanela and ModoServico. The
 * options are tested one by one, each together with its argument count, so a known option with a
 * wrong count falls through to the refusal at the end. Answers go to saida; refusals go to erros,
 * followed by the usage text. Nothing is remembered between calls.
 */
#include "app/linha_comando.h"

#include <string_view>
#include <vector>

#include "alertas/estado.h"
#include "app/comando_testar.h"
#include "app/texto_ajustes.h"
#include "historico/banco_historico.h"
#include "platform/data_local.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/relogio.h"
#include "platform/texto.h"
#include "revisao.h"  // generated at every build: REVORAR_REVISAO

namespace revorar {
namespace {

// Printed at the head of the help and again after each refused argument, so it must read well
// alone. The default of 20 for --historico is typed here by hand and must follow the starting
// value of n in AtenderLinhaComando.
constexpr std::string_view kUso =
    "Uso: velmoraRevorarOZO [--servico]\n"
    "     velmoraRevorarOZO --ajuda | --versao | --estado [--json] | --historico [N]\n"
    "     velmoraRevorarOZO --testar N | --testar-alertas\n"
    "\n"
    "Opções:\n"
    "  --servico            roda o monitor sem janela, como serviço (veja abaixo)\n"
    "  --help, --ajuda      mostra esta ajuda e termina\n"
    "  --version, --versao  mostra a versão do programa e termina\n"
    "  --estado             mostra, do histórico, cada relatório ativo: última\n"
    "                       tentativa, última publicação, falhas seguidas e\n"
    "                       próxima publicação (funciona com o monitor rodando\n"
    "                       e sem o banco de dados do ERP)\n"
    "  --estado --json      o mesmo em JSON, para scripts\n"
    "  --historico [N]      as últimas N tentativas (padrão: 20)\n"
    "  --testar N           confere o destino do relatório N (ID_RELATORIO) do começo\n"
    "                       ao fim sem publicar nada, cada etapa numa linha com o seu\n"
    "                       tempo: FTP, FTPS e SFTP: conexão, certificado ou chave do\n"
    "                       servidor, login, pasta, e um arquivo de teste gravado com\n"
    "                       nome oculto, renomeado e apagado; e-mail: conexão, TLS,\n"
    "                       login, remetente e destinatários, até o servidor aceitar\n"
    "                       a mensagem, que não é enviada; pasta: um arquivo de teste\n"
    "                       gravado, renomeado e apagado. Não muda nada nas tabelas\n"
    "                       do ERP e funciona com o monitor rodando\n"
    "  --testar-alertas     manda uma mensagem marcada como teste por cada canal de\n"
    "                       alerta em vigor, pede o pulso e mostra o que cada um\n"
    "                       respondeu\n";

#ifdef REVORAR_SEM_JANELA
// Both branches define the same name because the help prints kModos in either build. The macro
// tested here also sets kComJanela, which keeps this text in step with what ComoServico answers.
constexpr std::string_view kModos =
    "\n"
    "Este programa foi construído sem janela: sem opção, como com --servico,\n"
    "inicia o monitor como serviço. A cada minuto publica, no destino de cada\n"
    "relatório (servidor FTP, FTPS ou SFTP, e-mail ou pasta), as planilhas que\n"
    "estão no horário.\n";
#else
constexpr std::string_view kModos =
    "\n"
    "Sem opção, inicia o monitor com a sua janela e o ícone na área de\n"
    "notificação: a cada minuto publica, no destino de cada relatório (servidor\n"
    "FTP, FTPS ou SFTP, e-mail ou pasta), as planilhas que estão no horário. Sem\n"
    "tela (nem DISPLAY nem WAYLAND_DISPLAY), a janela roda fora da tela\n"
    "(QT_QPA_PLATFORM=offscreen).\n"
    "Com --servico, o mesmo monitor roda sem janela, sem ícone e sem tela.\n";
#endif

// The last empty line parts this block from TextoAjudaAjustes(), which the help prints right after
// it. The "Em vigor:" prefix and the groups named here describe the lines built by
// LinhasAjustesEmVigor, so a change there needs one here.
constexpr std::string_view kAjuda =
    "\n"
    "O banco de dados é encontrado pelos arquivos ini do ERP na pasta do programa\n"
    "(velmoraempresa.ini ou velmoraempresa4.ini e o arquivo ini do servidor).\n"
    "Como serviço, o que seria uma caixa de mensagem é uma linha do registro; sob\n"
    "o systemd (Type=notify) o monitor avisa quando está pronto e o resumo de cada\n"
    "passagem, e alimenta o watchdog enquanto o trabalho anda. Cada evento vai,\n"
    "numa linha com data e hora, para a saída de erro e para o arquivo de registro\n"
    "$XDG_STATE_HOME/velmora/velmoraRevorarOZO.log (com 1 MiB passa a .1, até .5;\n"
    "no Windows, %LOCALAPPDATA%\\velmora\\velmoraRevorarOZO.log).\n"
    "A cada início o registro diz os ajustes em vigor, uma linha \"Em vigor:\" por\n"
    "grupo (canais de alerta com servidor e porta, pulso, histórico, intervalos,\n"
    "confiança, atualização), nunca uma senha nem o caminho de um endereço.\n"
    "\n";

// Closes the help. Intervals and statuses are plain prose that nothing ties to the code:
// AtenderLinhaComando returns the kSaida constants or what the called command gives back, so a
// changed value has to be copied here by hand.
constexpr std::string_view kStatus =
    "\n"
    "O histórico fica em $XDG_STATE_HOME/velmora/historico.sqlite3 (no Windows,\n"
    "%LOCALAPPDATA%\\velmora\\historico.sqlite3). Um alerta não enviado é tentado\n"
    "de novo após 15 s, 30 s, 1 min... até a cada 30 min; o de um canal que foi\n"
    "desligado fica guardado 7 dias, à espera de que ele volte a ser configurado,\n"
    "e depois é descartado (cada caso numa linha do registro).\n"
    "\n"
    "Status de saída:\n"
    "  0  fim normal ou por sinal (SIGTERM, SIGHUP, SIGINT; no Windows, Ctrl+C e o\n"
    "     fim da sessão); também quando outra cópia já está em execução (esta só\n"
    "     avisa e termina)\n"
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
    "  3  desconhecido: o histórico não existe ou não pôde ser lido\n"
    "\n"
    "Status de saída de --testar e --testar-alertas:\n"
    "  0  tudo funcionou (--testar-alertas: todos os canais em vigor responderam)\n"
    "  1  algo falhou: a linha \"Falhou:\" diz o quê, com a observação que o\n"
    "     relatório receberia\n";

}  // namespace

// Monitor::ExibirVersao makes the same cut for the panel, but without the case for the C locale; a
// change to the cut belongs in both places.
std::string TextoVersao() {
    // The panel's "Versão:" text: the date-time without its last three
    // characters (the seconds and their separator). The C locale's date
    // (month first, two-digit year) reads wrongly to most users: there the
    // date is given as ISO 8601.
    const DataHora carimbo = CarimboArquivo(CaminhoPrograma());
    std::string data;
    if (LocalidadeC()) {
        // This pattern stops at the minutes, so nothing has to be cut off afterwards as in the
        // other branch.
        data = carimbo.Formatar("yyyy-mm-dd hh:nn");
    } else {
        data = TextoDataHoraLocal(carimbo);
        // Counts characters and not bytes, as the locale's text may hold multibyte ones. A text of
        // 19, "dd/mm/yyyy hh:nn:ss", keeps 16, "dd/mm/yyyy hh:nn". With fewer than 3 the unsigned
        // n - 3 would wrap to a huge number, hence the 0.
        const size_t n = ContarCaracteres(data);
        data = std::string(PrimeirosCaracteres(data, n >= 3 ? n - 3 : 0));
    }
    std::string texto = "velmoraRevorarOZO versão " + data;
    const std::string_view revisao = REVORAR_REVISAO;
    if (!revisao.empty()) texto += " (revisão " + std::string(revisao) + ")";
    return texto;
}

bool ComoServico(int argc, char** argv) {
    // In a build without the window the arguments are not looked at. Otherwise --servico must
    // stand alone, the same test that lets AtenderLinhaComando return without a status.
    return !kComJanela || (argc == 2 && std::string_view(argv[1]) == "--servico");
}

std::optional<int> AtenderLinhaComando(int argc, char** argv, std::ostream& saida, std::ostream& erros) {
    // Also guards the read of argv[1] below, which needs at least one argument. From here on argc
    // is 2 or more.
    if (argc <= 1 || (argc == 2 && std::string_view(argv[1]) == "--servico")) return std::nullopt;
    const std::string_view opcao = argv[1];
    const bool ajuda = opcao == "--help" || opcao == "--ajuda";
    const bool versao = opcao == "--version" || opcao == "--versao";
    if (argc == 2 && ajuda) {
        // The order matters for the layout: the blocks carry their own blank lines, and the table
        // of settings goes between kAjuda and kStatus.
        saida << kUso << kModos << kAjuda << TextoAjudaAjustes() << kStatus << std::flush;
        return kSaidaNormal;
    }
    if (argc == 2 && versao) {
        // TextoVersao throws Erro when the program's file stamp cannot be read. It is evaluated
        // before anything is inserted, so on failure saida stays empty and only erros gets a line.
        try {
            saida << TextoVersao() << '\n' << std::flush;
            return kSaidaNormal;
        } catch (const Erro& e) {
            erros << "velmoraRevorarOZO: " << e.what() << '\n' << std::flush;
            return kSaidaFalhaInicio;
        }
    }
    // A third argument other than --json fails this test and ends below as "argumento a mais":
    // "--estado x" names x.
    if (opcao == "--estado" && (argc == 2 || (argc == 3 && std::string_view(argv[2]) == "--json"))) {
        std::vector<std::string> avisos;
        // The notes gathered in avisos are not printed, so that a script reading the JSON gets
        // just what MostrarEstado writes. The test above already proved that a third argument is
        // --json, so argc == 3 is enough to ask for that form.
        const AjustesAlertas ajustes = AjustesAlertasDoAmbiente(avisos, false);
        return MostrarEstado(CaminhoHistorico(), ajustes, RelogioSistema().Agora(), argc == 3, saida);
    }
    if (opcao == "--testar" && argc == 3) {
        const std::string_view texto = argv[2];
        int id = 0;
        // Builds the number digit by digit: "42" goes 0, 4, 42. The bound is checked before
        // multiplying, so the largest result is 999999999, which fits an int; a tenth significant
        // digit gives -1. A character that is no digit also gives -1, and a digit after it leaves
        // the value negative: "1x5" goes 1, -1, -5 and is refused below.
        for (const char c : texto) id = c >= '0' && c <= '9' && id < 100000000 ? id * 10 + (c - '0') : -1;
        if (texto.empty() || id <= 0) {
            erros << "velmoraRevorarOZO: --testar espera o número de um relatório (ID_RELATORIO): " << texto << "\n\n"
                  << kUso << std::flush;
            return kSaidaArgumentoRecusado;
        }
        return ComandoTestar(id, saida);
    }
    if (opcao == "--testar-alertas" && argc == 2) return ComandoTestarAlertas(saida);
    // argc is 2 or 3 here. Without a number the default stands; with one, n restarts at 0 so that
    // the default does not mix into the digits.
    if (opcao == "--historico" && argc <= 3) {
        int n = 20;
        if (argc == 3) {
            const std::string_view texto = argv[2];
            n = 0;
            // Same reading as for --testar with a lower bound: 999999 is the largest number taken,
            // and "1000000" reaches 100000 after six digits, so the seventh turns it into -1. "0"
            // is refused by the n <= 0 test.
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
    if (opcao == "--testar" && argc == 2)
        erros << "velmoraRevorarOZO: --testar espera o número de um relatório (ID_RELATORIO)";
    else if (ajuda || versao || opcao == "--estado" || opcao == "--historico" || opcao == "--servico" ||
             opcao == "--testar" || opcao == "--testar-alertas")
        erros << "velmoraRevorarOZO: argumento a mais: " << argv[argc - 1];
    else erros << "velmoraRevorarOZO: argumento não reconhecido: " << opcao;
    // Each branch above leaves its line open, and this ends it for all three. In the surplus case
    // argc is at least 3, since the shorter forms were handled earlier, so argv[argc - 1] is the
    // last argument and not the option itself: "--historico 5 6" names 6.
    erros << "\n\n" << kUso << std::flush;
    return kSaidaArgumentoRecusado;
}

}  // namespace revorar
