/*
 * Follows two ini files to the database: the ERP's ini beside the program names the server ini,
 * whose [Database] section gives the server, folder and file. Login and time limits come
 * separately, from the environment. ConectarBanco turns path, login and timeout into one set of
 * options, tries them on a short-lived connection and only then opens the lasting one with its
 * transaction.
 */
#include "db/caminho_banco.h"

#include "db/ini.h"
#include "platform/ajustes.h"
#include "platform/arquivo_secreto.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/texto.h"

namespace revorar {

namespace {

// The name follows the executable that is present: with velmoraempresa4.exe in the folder the
// result is velmoraempresa4.ini, otherwise velmoraempresa.ini. Whether the ini itself exists is
// left to the caller to check.
std::string IniErp() {
    const std::string pasta = PastaPrograma();
    const std::string base =
        ArquivoExiste(pasta + kSeparador + "velmoraempresa4.exe") ? "velmoraempresa4" : "velmoraempresa";
    return pasta + kSeparador + base + ".ini";
}

}  // namespace

std::string ObterArquivoIniServidor() {
    const std::string iniErp = IniErp();
    const ArquivoIni ini(iniErp);
    const std::string iniServidor = ini.Ler("IniServidor", "nomearquivo");
    // This one test decides failure; the ladder below only picks the explanation. It runs from the
    // ERP ini to the file it names, so the first broken link is the one reported.
    if (!ArquivoExiste(iniServidor)) {
        std::string motivo;
        if (!ArquivoExiste(iniErp)) motivo = iniErp + " não existe";
        else if (!ini.Lido()) motivo = iniErp + " não pôde ser lido";
        else if (iniServidor.empty()) motivo = iniErp + " não tem a chave nomearquivo na seção [IniServidor]";
        else motivo = iniServidor + " (indicado em " + iniErp + ") não existe";
        throw ErroInicio{"Não foi encontrado o arquivo de inicialização\r" + motivo, kTituloAviso, Icone::Erro};
    }
    return iniServidor;
}

std::string ObterCaminhoBanco() {
    const ArquivoIni ini(ObterArquivoIniServidor());
    const std::string servidor = ini.Ler("Database", "Servidor");
    // Joined with no separator, so path must bring its own: "C:\dados\" and "erp.fdb" give
    // "C:\dados\erp.fdb", and a Servidor of "srv" makes it "srv:C:\dados\erp.fdb".
    const std::string caminho = ini.Ler("Database", "path") + ini.Ler("Database", "name");
    return Aparar(servidor).empty() ? caminho : servidor + ":" + caminho;
}

Credenciais CredenciaisDoAmbiente() {
    const std::string usuario = TextoAjuste("ISC_USER");
    Credenciais c{usuario.empty() ? "sysdba" : usuario, ""};
    // Returning from here skips the file lookup, so an unreadable password file does not matter
    // while the variable is set.
    if (std::optional<std::string> senha = Ajuste(kVarSenha)) {
        c.senha = std::move(*senha);
        return c;
    }
    const std::optional<ArquivoSenha> arquivo = LocalizarArquivoSenha(kVarArquivoSenha, kCredencialSenha);
    if (!arquivo) return c;
    try {
        c.senha = LerPrimeiraLinhaSecreta(arquivo->caminho);
    } catch (const Erro& e) {
        // The path on a line of its own, so the box never breaks it; a
        // reason that ends with a command line gets no full stop after it.
        const std::string motivo = e.what();
        throw ErroInicio{"A senha do banco de dados não pôde ser lida do arquivo\n" + arquivo->caminho + "\n(" +
                             arquivo->origem + "): " + motivo + (motivo.find('\n') == std::string::npos ? "." : ""),
                         kTituloAviso, Icone::Erro};
    }
    return c;
}

AjustesBanco AjustesBancoDoAmbiente() {
    AjustesBanco a;
    a.tempoConexaoS = static_cast<int>(NumeroAjuste("REVORAR_BANCO_CONEXAO_S"));
    a.limiteRespostaS = static_cast<int>(NumeroAjuste("REVORAR_BANCO_LIMITE_S"));
    return a;
}

OpcoesConexao OpcoesBanco(const std::string& caminhoBanco, const Credenciais& credenciais, int tempoConexaoS) {
    OpcoesConexao o;
    // Trimmed here so that the emptiness test in ConectarBanco also catches a path made of blanks.
    o.banco = Aparar(caminhoBanco);
    o.usuario = credenciais.usuario;
    o.senha = credenciais.senha;
    // Texts reach the program as UTF-8 whatever the columns' character set.
    o.caracteres = "UTF8";
    // A server that stops answering is a failure, never a hang.
    o.tempoConexaoS = tempoConexaoS;
    return o;
}

void ConectarBanco(const std::string& caminhoBanco, BancoDados& banco, const Credenciais& credenciais,
                   const PrepararAmbiente& preparar, int tempoConexaoS) {
    const OpcoesConexao opcoes = OpcoesBanco(caminhoBanco, credenciais, tempoConexaoS);
    try {
        // The preparation runs in the same try, so a std::exception from it is reported in the
        // connection box too.
        Conexao sonda(opcoes, "IBD_BancoDados");
        if (preparar) preparar(ObterArquivoIniServidor());
        // Closed by hand so that a failing detach throws and is reported below.
        sonda.Fechar();
    } catch (const std::exception& e) {
        // Which ini file named this database, so the user knows what to fix.
        const std::string iniServidor = ArquivoIni(IniErp()).Ler("IniServidor", "nomearquivo");
        const std::string origem = opcoes.banco.empty()
                                       ? iniServidor +
                                             " não informa o banco de dados (chaves path e name da seção "
                                             "[Database])"
                                       : "Banco de dados " + opcoes.banco + ", indicado em " + iniServidor;
        throw ErroInicio{std::string("O Sistema não conseguiu conectar com a base de dados.\r") + NomeClasseDe(e) +
                             ": " + e.what() + "\r" + origem,
                         kTituloAviso, Icone::Erro};
    }

    banco.IBD_BancoDados = std::make_unique<Conexao>(opcoes, "IBD_BancoDados");
    banco.IBT_BancoDados = std::make_unique<Transacao>(*banco.IBD_BancoDados, "IBT_BancoDados");
    // Still in time after construction: the names are read when Ativa starts the transaction. With
    // nowait, a lock conflict fails at once instead of waiting for the other transaction.
    banco.IBT_BancoDados->Parametros = {"read_committed", "rec_version", "nowait"};
}

}  // namespace revorar
