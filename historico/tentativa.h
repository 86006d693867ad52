#pragma once
// One attempt of a report to be published, as the history keeps it.
#include <cstdint>
#include <string>

#include "platform/data_hora.h"

namespace revorar {

// Stored by value in the history: never renumber.
enum class Desfecho {
    Publicado = 0,
    FalhaGeracao = 1,  // the sheet could not be built (or the report not stamped as due)
    FalhaEnvio = 2,    // built, but the upload or the rescheduling failed
    Recusado = 3,      // its settings are incomplete: nothing was tried
    Interrompido = 4,  // cut short by the program's stop; not a failure
};

// "publicado", "falha na geração", ... as the command line and the window show it.
const char* TextoDesfecho(Desfecho d);
// A failure counts towards the failures in a row; a stop does not.
inline bool EhFalha(Desfecho d) { return d != Desfecho::Publicado && d != Desfecho::Interrompido; }

struct Tentativa {
    int64_t id = 0;  // the history's row, 0 before it is written
    int idRelatorio = 0;
    std::string nome;
    DataHora inicio;
    DataHora fim;
    Desfecho desfecho = Desfecho::Publicado;
    std::string etapa;      // the step that failed ("verificação", "geração", "envio", "agendamento")
    int64_t linhas = -1;    // rows written, -1 when unknown
    int64_t bytes = -1;     // size of the workbook, -1 when none was built
    std::string protocolo;  // "FTP", "FTPS", "SFTP"
    std::string servidor;   // host:port; never a user or a password
    std::string nota;       // lblObservacoes' text of a failure
};

// "2,4 s", "3 min 12 s": how long the attempt took.
std::string TextoDuracao(const Tentativa& t);
// "812 B", "44,5 KB", "3,2 MB"; "-" when no workbook was built.
std::string TextoTamanho(int64_t bytes);

// A report as the grid lists it at the end of a pass.
struct RelatorioVisto {
    int id = 0;
    std::string nome;
    std::string proxima;  // DH_PROXIMA_PUBLIC as the grid shows it ("dd/mm/yyyy hh:mm"), "" for none
};

}  // namespace revorar
