/*
 * Supplies tests with a private Firebird database. A template is built by isql-fb on first need
 * and each BancoTeste copies it, so changes made by one test never reach another. The connection
 * opens lazily through Con, and must be closed before the file is handed to a separate server.
 */
#include "banco_teste.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "db/firebird.h"
#include "processo.h"

namespace revorar::teste {
namespace {

// Firebird's engine threads end before the process does: LeakSanitizer's
// check at exit stops every thread, and one of the engine's ending just then
// makes it fail.
struct MotorEncerradoNoFim {
    ~MotorEncerradoNoFim() { fb::EncerrarMotor(); }
} motorEncerradoNoFim;

}  // namespace

namespace {

// The schema is built once per test process and copied for each test.
std::string Modelo(bool catalogo) {
    static std::mutex trava;
    static std::unique_ptr<PastaTemporaria> pasta;
    static std::string arquivos[2];
    // Held through the whole build, so a second thread waits for the finished template instead of
    // starting the same file. Slot 0 is the schema alone, slot 1 the schema with the catalogues.
    std::lock_guard lock(trava);
    std::string& arquivo = arquivos[catalogo ? 1 : 0];
    if (!arquivo.empty()) return arquivo;
    if (!pasta) pasta = std::make_unique<PastaTemporaria>();
    arquivo = *pasta / (catalogo ? "modelo_catalogo.fdb" : "modelo.fdb");
    std::string script = "create database '" + arquivo + "' default character set win1252;\n" +
                         LerArquivo(REVORAR_FIXTURES "/erp_schema.sql");
    if (catalogo) script += LerArquivo(REVORAR_FIXTURES "/catalogo.sql");
    RodarIsql(script);
    return arquivo;
}

}  // namespace

std::string RodarIsql(const std::string& script) {
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "script.sql";
    // Bail makes isql stop at the first failing statement, so an error is not buried under the
    // statements after it.
    EscreverArquivo(arquivo, "set bail on;\n" + script);
    const std::string comando = "isql-fb -q -ch UTF8 -i '" + arquivo + "'";
    const Saida s = Rodar(comando);
    if (s.status != 0) throw std::runtime_error("isql-fb falhou: " + s.texto);
    return s.texto;
}

void AbrirComoMonitor(BancoDados& banco, const std::string& nome, const Credenciais& credenciais) {
    OpcoesConexao opcoes;
    opcoes.banco = nome;
    opcoes.usuario = credenciais.usuario;
    opcoes.senha = credenciais.senha;
    banco.IBD_BancoDados = std::make_unique<Conexao>(opcoes);
    // The transaction is built on the connection, so the connection has to exist first.
    banco.IBT_BancoDados = std::make_unique<Transacao>(*banco.IBD_BancoDados);
    banco.IBT_BancoDados->Parametros = {"read_committed", "rec_version", "nowait"};
}

std::string SenhaServidorTeste() {
    const char* s = std::getenv("REVORAR_TESTE_FB_SENHA");
    return s ? s : "";
}

std::string EntregarAoServidor(BancoTeste& banco, int porta) {
    banco.FecharConexao();  // the embedded engine lets go of the file
    const passwd* fb = getpwnam("firebird");
    // The folder is opened up so that the server's user can reach the file inside it, and the file
    // then changes owner. Giving a file to another user normally needs root, so an unprivileged
    // run ends in the exception.
    if (!fb || chmod(banco.Pasta().Caminho().c_str(), 0755) != 0 ||
        chown(banco.Arquivo().c_str(), fb->pw_uid, fb->pw_gid) != 0)
        throw std::runtime_error("não foi possível entregar " + banco.Arquivo() + " ao servidor Firebird");
    return "127.0.0.1" + (porta > 0 ? "/" + std::to_string(porta) : std::string()) + ":" + banco.Arquivo();
}

std::string EntregarAoServidor(BancoTeste& banco) {
    const char* porta = std::getenv("REVORAR_TESTE_FB_PORTA");
    return EntregarAoServidor(banco, porta ? std::atoi(porta) : 0);
}

BancoTeste::BancoTeste() : BancoTeste(Opcoes{}) {}

BancoTeste::BancoTeste(Opcoes opcoes) {
    arquivo_ = pasta_ / "erp.fdb";
    std::filesystem::copy_file(Modelo(opcoes.catalogo), arquivo_);
}

BancoTeste::~BancoTeste() { FecharConexao(); }

Conexao& BancoTeste::Con() {
    if (!banco_.IBD_BancoDados) AbrirComoMonitor(banco_, arquivo_);
    return *banco_.IBD_BancoDados;
}

void BancoTeste::FecharConexao() {
    banco_.IBD_BancoDados.reset();
    banco_.IBT_BancoDados.reset();
}

void BancoTeste::Executar(const std::string& sql) {
    Consulta q(Con());
    size_t inicio = 0;
    // Only a semicolon directly followed by a line feed separates statements, so one inside a line
    // does not split it. Pieces made up of blanks and semicolons are skipped. When no separator is
    // left, fim is the end of the text and inicio moves past it, which ends the loop.
    while (inicio < sql.size()) {
        size_t fim = sql.find(";\n", inicio);
        if (fim == std::string::npos) fim = sql.size();
        const std::string comando = sql.substr(inicio, fim - inicio);
        if (comando.find_first_not_of(" \t\r\n;") != std::string::npos) q.Executar(comando);
        inicio = fim + 2;
    }
    q.CommitRetaining();
}

std::string BancoTeste::Texto(const std::string& sql) {
    Consulta q(Con());
    q.Abrir(sql);
    // Asking for a field is valid only when there is a row, so the empty result is tested first.
    return q.Vazia() ? std::string() : q.Valor(0, size_t{0}).ComoTexto();
}

}  // namespace revorar::teste
