#pragma once
// The run history: one row per attempt of a report, the active reports as
// the last pass listed them, and the time of the last pass. Each object
// keeps its prepared statements on the connection it is given; one object
// per thread.
#include <optional>
#include <string>
#include <vector>

#include "historico/banco_historico.h"
#include "historico/tentativa.h"

namespace revorar {

// What the history says of one active report.
struct ResumoRelatorio {
    int id = 0;
    std::string nome;
    std::string proxima;
    std::optional<Tentativa> ultima;           // its last attempt
    std::optional<DataHora> ultimaPublicacao;  // the end of its last published attempt
    int falhasSeguidas = 0;                    // failed attempts written since then (stops not counted)
    std::optional<DataHora> falhandoDesde;     // the start of the first of them
};

class Historico {
public:
    explicit Historico(BancoHistorico& banco);

    // One row, in one transaction; the row's id.
    int64_t Gravar(const Tentativa& t);
    // The reports listed now are the active ones; the others are kept as inactive.
    void GravarRelatorios(const std::vector<RelatorioVisto>& relatorios, DataHora agora);
    void MarcarPasso(DataHora agora);
    std::optional<DataHora> UltimoPasso();
    // Attempts begun before `limite`, but never the newest `manter` of a
    // report, and alerts sent before it; how many attempts went.
    int64_t Podar(DataHora limite, int manter);

    // The last `n` attempts, newest (last written) first; of one report when idRelatorio is not 0.
    std::vector<Tentativa> Ultimas(int n, int idRelatorio = 0);
    // Every active report, by name.
    std::vector<ResumoRelatorio> Resumos();
    ResumoRelatorio Resumo(int idRelatorio, const std::string& nome = {});

private:
    sqlite3* s_;
    Comando inserir_;
};

// "dd/mm/yyyy hh:mm" (the grid's text) back to a date-time; nothing for any other text.
std::optional<DataHora> LerDataHoraGrade(const std::string& texto);

}  // namespace revorar
