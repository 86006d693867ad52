#pragma once
// The version columns of the ERP's parameter table.

namespace revorar {

class Conexao;

// Adds tab_parametro's two version columns when the database lacks them.
// Failures reach the caller.
void AjustarCamposVersao(Conexao& conexao);

}  // namespace revorar
