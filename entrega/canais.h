#pragma once
// The table of channels by scheme: how DS_SERVIDOR_FTP begins picks the
// channel that reads a report's destination. A new channel is a file of its
// own and a row of the table (canais.cpp); a channel with settings has them
// in AjustesEntrega too.
#include <memory>
#include <string>
#include <vector>

#include "entrega/ajustes_email.h"
#include "entrega/destino.h"
#include "entrega/entrega.h"
#include "entrega/tempos_ftp.h"

namespace revorar {

// Every channel's settings, read once when the program starts.
struct AjustesEntrega {
    TemposFtp ftp;       // the FTP family's limits (tests shorten them)
    AjustesEmail email;  // the relay of the e-mail channel
};

// From the environment (ajustes_email.h has the e-mail's). A setting that
// is refused adds a line to `avisos`; a password file that cannot be used
// throws Erro with the message the user reads.
AjustesEntrega AjustesEntregaDoAmbiente(std::vector<std::string>& avisos);

// The destination of a row's columns as the channel of its scheme read it.
// Never null: a scheme no channel takes gives a Canal whose refusal says so
// and names the schemes there are.
std::unique_ptr<Canal> LerDestino(const ColunasDestino& colunas, const AjustesEntrega& ajustes);

}  // namespace revorar
