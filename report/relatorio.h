#pragma once
// One row of tab_relatorio as the publication pass reads it, handed down to
// the checks and the builder; the upload reads its name, publication hour
// and destination again (LerColunasDeEnvio), as they stand by then. Columns
// nothing here converts are kept as the row shows them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data_hora.h"

namespace revorar {

class Consulta;

struct Relatorio {
    int id = 0;                    // ID_RELATORIO
    std::string nome;              // NM_RELATORIO
    std::string idUsuario;         // ID_USUARIO
    std::string criacao;           // DT_CRIACAO
    std::string exigirCategoria;   // ST_EXIGIR_CATEGORIA
    std::string ativo;             // ST_ATIVO
    std::string horaPublicacao;    // HO_PUBLICACAO as written
    int64_t idEmpresa = 0;         // ID_EMPRESA (0: every company)
    std::optional<int64_t> meses;  // QT_MESES_PUBLICACAO; none when empty
    // The destination's columns; an empty one is not given.
    std::string pastaFtp;             // DS_PASTA_FTP
    std::string servidorFtp;          // DS_SERVIDOR_FTP
    std::string usuarioFtp;           // DS_USUARIO_FTP
    std::string senhaFtp;             // DS_SENHA_FTP
    std::optional<int64_t> portaFtp;  // NO_PORTA_FTP
    std::string ultimaPublicacao;     // DH_ULTIMA_PUBLIC
    // DH_PROXIMA_PUBLIC; an empty one reads as day zero, which is due.
    DataHora proximaPublicacao;
    bool semProximaPublicacao = true;
    int tipo = 0;  // ID_TP_RELATORIO; an empty one reads as 0
};

// The report of row `linha` of a query that selects the columns above by
// these names. An id or kind beyond 32 bits is refused with an Erro.
Relatorio LerRelatorio(const Consulta& q, size_t linha);

// Over `r`, the columns the upload reads again: NM_RELATORIO,
// HO_PUBLICACAO and the five of the destination, from row `linha` of a
// query that selects them by these names.
void LerColunasDeEnvio(const Consulta& q, size_t linha, Relatorio& r);

// `valor` as an int, or an Erro naming it.
int Inteiro32(int64_t valor);

}  // namespace revorar
