// The table of settings (platform/ajustes.h). A setting added here is in
// --ajuda at once; docs/settings.md follows when it is made again (a test
// says so).
#include <array>

#include "platform/ajustes.h"

namespace revorar {
namespace {

// Heading for the largest group, which runs from ISC_USER to REVORAR_UPDATE_CA and holds more than
// the database login: the FTPS and SFTP trust files, both timer intervals, the row limit and the
// updater's settings carry it too. Its text names no subject, only that these are environment
// variables, so it also reads as the title of the whole list. Rows point to their group through
// this constant rather than a repeated literal, so a new wording reaches them together, and rows
// of one group stand side by side in the table.
constexpr std::string_view kBanco = "Ajustes (variáveis de ambiente)";
// Heading for the REVORAR_ENTREGA_* rows, the mail route of reports, kept apart from the alerts'
// own server, user and password file, so that the two can log in to different servers. Of these
// rows only REVORAR_ENTREGA_EMAIL_LIMITE_MB is a number, with bounds 1 and 100 of its own. That
// limit counts the encoded message: base64 spends 4 characters on 3 bytes, so the default of 10 MB
// leaves less than 7.5 MB for the workbook itself. Anyone raising the upper bound has to change
// the words "de 1 a 100" and "from 1 to 100" in the same row.
constexpr std::string_view kEntregas = "Entregas por e-mail (mailto: e os endereços em DS_SERVIDOR_FTP)";
// Heading for the alert, heartbeat and history rows. Their numbers each count in a unit of their
// own, which the end of the name gives only in part: passes for REVORAR_ALERTA_FALHAS, hours for
// LEMBRETE_H, minutes for ATRASO_MIN, days for HISTORICO_DIAS. With the default interval of 60000
// ms between publications, the default of 3 failed passes in a row means a report has been failing
// for some minutes before anyone is told. REVORAR_ALERTA_CA serves the heartbeat address as well
// as the alert servers, so there is no separate trust file for the heartbeat.
constexpr std::string_view kAlertas = "Alertas, pulso e histórico";
// Heading for variables that other software defines: the XDG folders, Qt's platform choice and
// systemd's socket. No row here has the REVORAR_ prefix, and none may be renamed, because the
// desktop session, Qt or systemd sets or reads them under exactly these names. The same holds for
// the ISC_* names and CREDENTIALS_DIRECTORY in the first group. No row of this group carries
// numeric bounds, since the values are paths or words.
constexpr std::string_view kSistema = "Pastas, tela e serviço";
// Upper bound shared by settings that count seconds, passes, hours, minutes or days, so what it
// allows differs by row: 1,000,000 seconds are about 11 and a half days, 1,000,000 hours about 114
// years. Arithmetic on these values needs 64 bits: the largest hour count makes 3,600,000,000
// seconds, past the 2,147,483,647 that a long holds on Windows, and the largest day count goes
// further still. REVORAR_LIMITE_LINHAS does not use it, because its default already equals this
// number; it has its own bound of 1,000,000,000, which still fits a 32-bit long.
constexpr long kMaximo = 1000000;
// One day in milliseconds, 24 * 60 * 60 * 1000, the upper bound of the two settings given in
// milliseconds, REVORAR_INTERVALO_MS and REVORAR_REPETICAO_AVISO_MS. It is 1440 times their
// default of 60000, one minute. kMaximo would be too tight for them: 1,000,000 ms are under 17
// minutes. The value fits a 32-bit long, so the table is the same on Windows. Their lower bound is
// 1, which keeps zero, a timer without any pause, outside the range.
constexpr long kDiaMs = 86400000;

// Each row gives the variable's name, its group, the default and the meaning in Portuguese, then
// the default and the meaning in English Markdown, and for numbers the lowest and highest value. A
// changed default has to be changed in both languages, as "600" is in REVORAR_BANCO_LIMITE_S. The
// default columns are written for readers: some hold words such as "os do sistema" instead of a
// usable value, and an empty Portuguese one has its effect spelt out in the English one. The
// array's length is deduced from the rows, so adding one needs no count.
constexpr std::array kTabela = {
    DefinicaoAjuste{"ISC_USER", kBanco, "sysdba", "usuário do banco de dados", "`sysdba`",
                    "database login user (Firebird's own variable)"},
    DefinicaoAjuste{"ISC_PASSWORD", kBanco, "",
                    "senha do banco de dados; quando definida, mesmo vazia, vale sobre as "
                    "duas seguintes",
                    "empty (the embedded engine asks for none)",
                    "database login password (Firebird's own variable); when it is in the environment, even empty, it "
                    "wins over the two below"},
    DefinicaoAjuste{"ISC_PASSWORD_FILE", kBanco, "",
                    "arquivo cuja primeira linha é a senha; recusado se não for do usuário que executa o monitor ou se "
                    "o grupo ou outros tiverem acesso (use chmod 600)",
                    "none",
                    "a file whose first line is the database password (a trailing `\\r` is dropped). Refused, with a "
                    "message naming the file and the reason and exit status 1, when it is missing, not a regular "
                    "file, not owned by the user running the monitor, or open to the group or others in any way (as "
                    "OpenSSH and libpq treat key and password files): `chmod 600`"},
    DefinicaoAjuste{"CREDENTIALS_DIRECTORY", kBanco, "",
                    "sob o systemd, a credencial isc_password (LoadCredential=) é lida como o arquivo acima", "none",
                    "set by systemd for `LoadCredential=`: the credential `isc_password` there is read like "
                    "`ISC_PASSWORD_FILE` (which wins when both are set)"},
    DefinicaoAjuste{"REVORAR_BANCO_CONEXAO_S", kBanco, "30", "segundos de espera por uma conexão ao banco", "30",
                    "seconds a database server is given to answer an attachment", 1, kMaximo},
    DefinicaoAjuste{"REVORAR_BANCO_LIMITE_S", kBanco, "600",
                    "segundos até o painel avisar que o banco não responde; sob o watchdog do systemd, também o "
                    "tempo em que uma chamada ao banco ainda conta como trabalho",
                    "600",
                    "seconds a database call may take before the panel says the database does not answer; under "
                    "systemd's watchdog, also how long a call that has not returned still counts as work going on",
                    1, kMaximo},
    DefinicaoAjuste{"REVORAR_FTP_CA", kBanco, "os do sistema", "certificados de confiança (PEM) dos servidores FTPS",
                    "the system's store", "trust store (PEM file) for FTPS servers' certificates"},
    DefinicaoAjuste{"REVORAR_SSH_KNOWN_HOSTS", kBanco, "~/.ssh/known_hosts", "chaves conhecidas dos servidores SFTP",
                    "`~/.ssh/known_hosts`", "known-hosts file for SFTP servers' host keys"},
    DefinicaoAjuste{"REVORAR_INTERVALO_MS", kBanco, "60000",
                    "intervalo entre as publicações, em milissegundos; menor só para testes", "60000",
                    "the publication timer's interval in milliseconds (for tests of the whole program)", 1, kDiaMs},
    DefinicaoAjuste{"REVORAR_REPETICAO_AVISO_MS", kBanco, "60000",
                    "intervalo entre os avisos de banco que não responde, em milissegundos; menor só para testes",
                    "60000",
                    "how often the note that the database does not answer is repeated, in milliseconds (for tests "
                    "of the whole program)",
                    1, kDiaMs},
    DefinicaoAjuste{"REVORAR_LIMITE_LINHAS", kBanco, "1000000",
                    "linhas de dados além das quais um relatório é recusado", "1000000",
                    "data rows past which a report is refused (its previous file kept); a report longer than a sheet "
                    "continues on further sheets up to it",
                    1, 1000000000},
    DefinicaoAjuste{"REVORAR_UPDATE_URL", kBanco, "", "endereço do servidor de atualização do fabricante",
                    "empty: no download is attempted and the download counts as failed",
                    "base address of the maker's update server"},
    DefinicaoAjuste{"REVORAR_UPDATE_SIGNER", kBanco, "", "nome (CN) de quem assina o atualizador baixado",
                    "empty: every download fails the check",
                    "subject common name that a downloaded updater's signature must carry"},
    DefinicaoAjuste{"REVORAR_UPDATE_CA", kBanco, "os do sistema", "certificados de confiança (PEM) dessa assinatura",
                    "the system's store", "trust store (PEM file) for that signature"},

    DefinicaoAjuste{"REVORAR_ENTREGA_SMTP", kEntregas, "",
                    "servidor de e-mail: smtps://host[:porta] ou smtp://host[:porta] (STARTTLS exigido, exceto no "
                    "endereço local, como nos alertas)",
                    "none: such reports are refused with a note",
                    "the mail server reports with `mailto:` go through: `smtps://host[:port]` or `smtp://host[:port]` "
                    "(STARTTLS required, except on the loopback address), as for alerts "
                    "([protocols.md](protocols.md))"},
    DefinicaoAjuste{"REVORAR_ENTREGA_CA", kEntregas, "os do sistema", "certificados de confiança (PEM) desse servidor",
                    "the system's store", "trust store (PEM file) for that server's certificate"},
    DefinicaoAjuste{"REVORAR_ENTREGA_DE", kEntregas, "REVORAR_ENTREGA_USUARIO, se for um endereço", "remetente",
                    "`REVORAR_ENTREGA_USUARIO` when it is an address (or the report's own `DS_USUARIO_FTP`, when it "
                    "logs in with it), else `velmora-revorar@localhost`",
                    "the sender of report e-mails"},
    DefinicaoAjuste{"REVORAR_ENTREGA_USUARIO", kEntregas, "",
                    "usuário do servidor de e-mail, para os relatórios sem DS_USUARIO_FTP e DS_SENHA_FTP",
                    "none: no login",
                    "the mail server's user, for reports whose row does not give both `DS_USUARIO_FTP` and "
                    "`DS_SENHA_FTP`"},
    DefinicaoAjuste{"REVORAR_ENTREGA_SENHA_FILE", kEntregas, "",
                    "arquivo cuja primeira linha é a senha desse usuário (mesmas regras de ISC_PASSWORD_FILE); sob o "
                    "systemd, a credencial entrega_senha",
                    "none",
                    "a file whose first line is that user's password (the same checks as `ISC_PASSWORD_FILE`); under "
                    "systemd the credential `entrega_senha` is read the same way"},
    DefinicaoAjuste{
        "REVORAR_ENTREGA_EMAIL_LIMITE_MB", kEntregas, "10",
        "tamanho máximo da mensagem com a planilha, em MB, de 1 a 100", "10",
        "the largest report e-mail, attachment included (base64 makes it about a third larger than the "
        "workbook), in MB of 1,048,576 bytes, from 1 to 100; a larger one is not sent and the report fails with a note",
        1, 100},

    DefinicaoAjuste{
        "REVORAR_ALERTA_SMTP", kAlertas, "",
        "servidor de e-mail: smtps://host[:porta] (TLS desde o início) ou smtp://host[:porta] (STARTTLS "
        "exigido, exceto no endereço local: 127.0.0.0/8, ::1 ou localhost)",
        "none: no e-mail",
        "the alerts' mail server: `smtps://host[:port]` (TLS from the start) or `smtp://host[:port]` "
        "(STARTTLS required, except on the loopback address: 127.0.0.0/8, `::1`, `localhost`; a name such as "
        "`127.example.com` is not one)"},
    DefinicaoAjuste{"REVORAR_ALERTA_USUARIO", kAlertas, "", "usuário do servidor de e-mail", "none",
                    "the mail server's user"},
    DefinicaoAjuste{"REVORAR_ALERTA_SENHA_FILE", kAlertas, "",
                    "arquivo cuja primeira linha é a senha desse usuário (mesmas regras de ISC_PASSWORD_FILE); sob o "
                    "systemd, a credencial alerta_senha",
                    "none",
                    "a file whose first line is that user's password (the same checks as `ISC_PASSWORD_FILE`); under "
                    "systemd the credential `alerta_senha` is read the same way"},
    DefinicaoAjuste{"REVORAR_ALERTA_DE", kAlertas, "o usuário, quando é um endereço; senão velmora-revorar@localhost",
                    "remetente dos e-mails", "the user, when it is an address; else `velmora-revorar@localhost`",
                    "the sender of the e-mails"},
    DefinicaoAjuste{"REVORAR_ALERTA_PARA", kAlertas, "",
                    "destinatários, separados por vírgulas; um que o servidor recusa não impede os demais", "none",
                    "the recipients, separated by commas (one the server refuses is named in the log; the others "
                    "still get the message)"},
    DefinicaoAjuste{"REVORAR_ALERTA_WEBHOOK", kAlertas, "",
                    "endereço https:// que recebe um POST em JSON (campo text, como os webhooks de ferramentas de "
                    "chat); http:// sem TLS só no endereço local (127.0.0.0/8, ::1 ou localhost)",
                    "none",
                    "an `https://` address that gets each alert as a JSON POST (`text` and the facts as fields); "
                    "plain `http://` only on the loopback address"},
    DefinicaoAjuste{"REVORAR_ALERTA_CA", kAlertas, "os do sistema",
                    "certificados de confiança (PEM) desses servidores e do pulso", "the system's store",
                    "trust store (PEM file) for the alert and heartbeat servers"},
    DefinicaoAjuste{"REVORAR_ALERTA_FALHAS", kAlertas, "3", "passagens seguidas com falha antes do alerta", "3",
                    "failed passes in a row before an alert", 1, kMaximo},
    DefinicaoAjuste{"REVORAR_ALERTA_LEMBRETE_H", kAlertas, "24", "horas até lembrar de uma falha que continua", "24",
                    "hours before a failure that goes on is told again", 1, kMaximo},
    DefinicaoAjuste{"REVORAR_ALERTA_ATRASO_MIN", kAlertas, "60", "minutos de atraso que contam como falha", "60",
                    "minutes a report may be overdue before it counts as failing", 1, kMaximo},
    DefinicaoAjuste{"REVORAR_PULSO_URL", kAlertas, "",
                    "a cada passagem, uma requisição https:// a este endereço (com /fail no fim do caminho quando um "
                    "relatório falhou; a consulta ?... é mantida); http:// sem TLS só no endereço local",
                    "none",
                    "the heartbeat: an `https://` address requested after every pass, with `/fail` added to its path "
                    "when a report failed (`/ping/abc?rid=42` becomes `/ping/abc/fail?rid=42`); plain `http://` only "
                    "on the loopback address"},
    DefinicaoAjuste{"REVORAR_HISTORICO_DIAS", kAlertas, "180",
                    "dias guardados no histórico; as 100 últimas tentativas de cada relatório ficam sempre", "180",
                    "days of run history kept (the newest 100 attempts of each report are kept whatever their age)", 1,
                    kMaximo},

    DefinicaoAjuste{
        "XDG_STATE_HOME", kSistema, "~/.local/state; no Windows, %LOCALAPPDATA%",
        "pasta do arquivo de registro (velmora/velmoraRevorarOZO.log) e do histórico "
        "(velmora/historico.sqlite3)",
        "`~/.local/state`; on Windows `%LOCALAPPDATA%` (a value there counts only when it is a full path)",
        "where the log file `velmora/velmoraRevorarOZO.log` and the run history "
        "`velmora/historico.sqlite3` live (see \"The log file\" in [log-and-failures.md](log-and-failures.md))"},
    DefinicaoAjuste{"XDG_RUNTIME_DIR", kSistema, "",
                    "pasta do arquivo de trava que impede uma segunda cópia na sessão (sem ela: /tmp/revorar-<uid>, "
                    "ou sob TMPDIR, modo 0700; no Windows, %LOCALAPPDATA%\\velmora); outra trava, na pasta do "
                    "programa, impede uma segunda cópia de qualquer usuário na mesma instalação",
                    "where it is not set (root at a console, a service): a private folder of the program's own, "
                    "`${TMPDIR:-/tmp}/revorar-<uid>`, mode 0700, which Qt then uses too; a folder there that is not "
                    "the user's own is not used. On Windows `%LOCALAPPDATA%\\velmora`",
                    "folder of the user's lock file `velmora Revorar OZO.lock` that keeps a second copy of the same "
                    "session out (a second one of that name in the program folder keeps out a copy of any user: see "
                    "\"How it behaves when things go wrong\" in [log-and-failures.md](log-and-failures.md))"},
    DefinicaoAjuste{"QT_QPA_PLATFORM", kSistema, "offscreen, sem tela",
                    "plataforma do Qt para a janela; sem tela (nem DISPLAY nem WAYLAND_DISPLAY) a janela roda fora "
                    "da tela (offscreen); com --servico não há janela nem plataforma",
                    "`offscreen` when neither `DISPLAY` nor `WAYLAND_DISPLAY` is set",
                    "Qt's platform for the window; `offscreen` runs the window without a display. `--servico` needs "
                    "none: it has no window and loads no platform plugin"},
    DefinicaoAjuste{"NOTIFY_SOCKET", kSistema, "",
                    "posto pelo systemd numa unidade Type=notify: o monitor avisa quando está pronto (READY=1), o "
                    "resumo de cada passagem (STATUS=) e, com WatchdogSec=, que o trabalho anda (WATCHDOG=1)",
                    "none",
                    "set by systemd for a `Type=notify` unit: the monitor tells it when it is ready (`READY=1`), the "
                    "summary of every pass (`STATUS=`), its stop (`STOPPING=1`) and, with `WatchdogSec=`, that its "
                    "work moves on (`WATCHDOG=1`; see [running-every-day.md](running-every-day.md))"},
};

}  // namespace

// Hands out a view of the table, not a copy: the rows are read-only and come in the order written
// above, group after group. kTabela has static storage, so the span and the texts it leads to stay
// valid until the program ends and may be kept by the caller. It is also a compile-time constant,
// so a call made while other files' globals are still being initialised already finds it complete.
std::span<const DefinicaoAjuste> TabelaAjustes() { return kTabela; }

}  // namespace revorar
