#pragma once
// The small ERP database a test needs: the ERP schema and catalogues built
// with the embedded engine in a temporary folder, opened the way the monitor
// opens its database (UTF8, read-committed, record version, no wait).
#include <memory>
#include <string>

#include "db/caminho_banco.h"
#include "db/conexao.h"
#include "db/consulta.h"
#include "pasta_temporaria.h"

namespace revorar::teste {

class BancoTeste {
public:
    struct Opcoes {
        bool catalogo = true;  // the fix_ catalogues of the ERP
    };
    BancoTeste();
    explicit BancoTeste(Opcoes opcoes);
    ~BancoTeste();

    const std::string& Arquivo() const { return arquivo_; }
    const PastaTemporaria& Pasta() const { return pasta_; }

    // The monitor-like connection, opened on first use.
    Conexao& Con();
    BancoDados& Banco() {
        Con();
        return banco_;
    }
    // Runs statements separated by ";" at line ends (no PSQL bodies), then commits retaining.
    void Executar(const std::string& sql);
    // First field of the first row as text ("" for NULL or no row).
    std::string Texto(const std::string& sql);

    // Drops the connection (for tests that reopen the file some other way).
    void FecharConexao();

private:
    PastaTemporaria pasta_;
    std::string arquivo_;
    BancoDados banco_;
};

// Opens `banco` on `nome` like the monitor does, without the ini files.
void AbrirComoMonitor(BancoDados& banco, const std::string& nome, const Credenciais& credenciais = {"sysdba", ""});

// The SYSDBA password of the Firebird server that scripts/test starts on
// 127.0.0.1 (REVORAR_TESTE_FB_SENHA, its port in REVORAR_TESTE_FB_PORTA);
// empty when there is none.
std::string SenhaServidorTeste();
// Hands the database's file over to that server, which runs as the firebird
// user, and returns its host/port:path name. Throws when it cannot.
std::string EntregarAoServidor(BancoTeste& banco);
// The same for a server on another port of 127.0.0.1.
std::string EntregarAoServidor(BancoTeste& banco, int porta);

// Runs an isql-fb script (one that creates its database), as the ERP's own
// tools would; returns isql's output. Throws when isql fails.
std::string RodarIsql(const std::string& script);

}  // namespace revorar::teste
