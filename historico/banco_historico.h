#pragma once
// The history's SQLite file: $XDG_STATE_HOME/velmora/historico.sqlite3, in
// WAL mode so readers (the command line, the window's list) never wait for
// the monitor writing. The schema's version is the file's user_version.
#include <cstdint>
#include <string>
#include <utility>

#include "historico/sqlite.h"

namespace revorar {

inline constexpr int kVersaoEsquemaHistorico = 2;

// Beside the log file, under the same rules for XDG_STATE_HOME; empty when
// there is no home.
std::string CaminhoHistorico();

class BancoHistorico {
public:
    enum class Modo {
        Escrita,  // creates the folder and the file; a damaged file is set aside and a new one started
        Uso,      // creates them too, but leaves the check (and setting aside) to the writer
        Leitura,  // an existing file only; never creates, never sets aside
    };
    // Throws ErroSqlite (or Erro) when the file cannot be opened.
    BancoHistorico(std::string caminho, Modo modo);

    sqlite3* Sqlite() const { return banco_.get(); }
    const std::string& Caminho() const { return caminho_; }
    // Where a damaged file went when this opening set one aside, else empty.
    const std::string& ArquivoAfastado() const { return afastado_; }
    // The file at the path is no longer the one this connection opened (set
    // aside as damaged, removed, replaced): a new connection is needed to
    // see what is there now.
    bool Substituido() const;

    // Renames the file (and its WAL) to "<file>.corrompido-<stamp>" so a new
    // one can start; the name it went to.
    static std::string Afastar(const std::string& caminho);

private:
    void Abrir(Modo modo);
    void PrepararEsquema();

    std::string caminho_;
    std::string afastado_;
    std::pair<uint64_t, uint64_t> identidade_;  // of the file opened (platform/arquivos.h)
    ConexaoSqlite banco_;
};

}  // namespace revorar
