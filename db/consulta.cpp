/*
 * Runs SQL on a connection's default transaction, keeping at most one result in memory. Rows are
 * fetched through a Cursor that lives only for the call, while a statement without rows goes
 * straight to the attachment. Nothing here commits unless CommitRetaining is called.
 */
#include "db/consulta.h"

#include "db/conexao.h"
#include "db/cursor.h"
#include "db/firebird.h"

namespace revorar {

Consulta::Consulta(Conexao& conexao) : conexao_(conexao) {}
Consulta::~Consulta() = default;

void Consulta::Fechar() { resultado_ = Lote(); }

void Consulta::Abrir(const std::string& sql) {
    Fechar();
    sql_ = sql;
    Cursor cursor(conexao_);
    cursor.Abrir(sql);
    cursor.Buscar(resultado_);
}

void Consulta::Executar(const std::string& sql) {
    Fechar();
    sql_ = sql;
    // Measured before anything else happens: a statement refused for a NUL or for its length is
    // not counted and starts no transaction.
    const unsigned comprimento = fb::ComprimentoDe(sql);
    ++conexao_.ComandosEnviados;
    if (!conexao_.TransacaoPadrao()) throw Erro("A conexão " + conexao_.Nome() + " não tem transação");
    Firebird::IAttachment* anexo = conexao_.Anexo();
    Firebird::ITransaction* transacao = conexao_.TransacaoPadrao()->Ativa();
    fb::Status st;
    fb::Chamar([&] {
        anexo->execute(&st, transacao, comprimento, sql.data(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    });
}

void Consulta::CommitRetaining() {
    if (!conexao_.TransacaoPadrao()) throw Erro("A conexão " + conexao_.Nome() + " não tem transação");
    conexao_.TransacaoPadrao()->CommitRetaining();
}

}  // namespace revorar
