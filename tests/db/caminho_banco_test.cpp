/*
 * Checks the start-up path from a program folder to an open database: the ERP ini file names a
 * server ini file, that one yields the database string, and connecting with it fills a BancoDados.
 * The tests write their ini files into a temporary folder through the fixture's helpers and then
 * call the step they check. A step expected to fail is wrapped so that its ErroInicio comes back
 * as a value whose exact text can be compared. The program path has to be set before a lookup,
 * because the ERP ini file is searched for next to the program.
 */
#include "db/caminho_banco.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "banco_teste.h"
#include "mensagens_gravadas.h"
#include "platform/erro.h"
#include "platform/programa.h"

namespace revorar {
namespace {

using teste::EscreverArquivo;
using teste::MensagemMostrada;
using teste::PastaTemporaria;

// A program folder with the ERP ini file pointing at a server ini file.
class Instalacao : public ::testing::Test {
protected:
    // Only the folder part matters to the lookup: the ini files go into pasta/programa, and no
    // executable of this name is created.
    void SetUp() override { DefinirCaminhoPrograma(pasta / "programa/velmoraRevorarOZO"); }
    // The program path outlives the fixture, so it is cleared to keep a later test from searching
    // this one's folder.
    void TearDown() override { DefinirCaminhoPrograma(""); }

    // The base comes without its extension. An empty iniServidor still writes the key, with
    // nothing after the equals sign, which is how the "nome vazio" case is made.
    void IniErp(const std::string& base, const std::string& iniServidor) {
        EscreverArquivo(pasta / ("programa/" + base + ".ini"), "[IniServidor]\r\nnomearquivo=" + iniServidor + "\r\n");
    }
    // The values are written unquoted and untrimmed, so the blanks and the tab of a test case
    // reach the reader as given. The file has a fixed name: a second call replaces the first one's
    // content.
    std::string IniServidor(const std::string& servidor, const std::string& path, const std::string& name) {
        const std::string arquivo = pasta / "config/Servidor.ini";
        EscreverArquivo(arquivo,
                        "[Database]\r\nServidor=" + servidor + "\r\npath=" + path + "\r\nname=" + name + "\r\n");
        return arquivo;
    }

    // The box of the ErroInicio a start-up step ends the program with; none when it went on.
    static std::optional<MensagemMostrada> Falha(const std::function<void()>& passo) {
        // Only ErroInicio becomes a value; another exception passes through and fails the test
        // with its own message.
        try {
            passo();
            return std::nullopt;
        } catch (const ErroInicio& e) {
            return MensagemMostrada{e.texto, e.titulo, e.icone};
        }
    }

    PastaTemporaria pasta;
};

TEST_F(Instalacao, FormasDaStringDeConexao) {
    struct Caso {
        std::string servidor, path, name, esperado;
    } casos[] = {
        {"dbhost", "C:\\Dados\\", "EMPRESA.FDB", "dbhost:C:\\Dados\\EMPRESA.FDB"},
        {"", "/dados/", "erp.fdb", "/dados/erp.fdb"},
        {"   ", "/dados/", "erp.fdb", "/dados/erp.fdb"},  // blanks only: local form
        {"\t", "/dados/", "erp.fdb", "/dados/erp.fdb"},
        {"dbhost ", "/dados/", "erp.fdb", "dbhost :/dados/erp.fdb"},  // only the ends of the whole are trimmed
        {"", "/dados", "erp.fdb", "/dadoserp.fdb"},                   // path and name run together
    };
    // Both ini files are rewritten on each pass, so an answer remembered from the previous case
    // would fail here.
    for (const Caso& c : casos) {
        IniErp("velmoraempresa", IniServidor(c.servidor, c.path, c.name));
        EXPECT_EQ(ObterCaminhoBanco(), c.esperado) << "Servidor '" << c.servidor << "'";
    }
}

TEST_F(Instalacao, Velmoraempresa4TemPrecedencia) {
    const std::string servidor = IniServidor("", "/dados/", "quatro.fdb");
    IniErp("velmoraempresa4", servidor);
    // This target is never created, so a failing lookup shows that the plain base was chosen
    // although velmoraempresa4.ini exists.
    IniErp("velmoraempresa", pasta / "config/outro.ini");
    EXPECT_TRUE(Falha([] { ObterArquivoIniServidor(); }));  // without the .exe, the plain base
    // An empty file is enough, since the lookup goes by the presence of the .exe and never runs
    // it.
    EscreverArquivo(pasta / "programa/velmoraempresa4.exe", "");
    EXPECT_EQ(ObterArquivoIniServidor(), servidor);
}

TEST_F(Instalacao, SemArquivoDeInicializacaoOProgramaTerminaDizendoQualArquivo) {
    const std::string erp = pasta / "programa/velmoraempresa.ini";
    const std::string faltando = pasta / "config/nao-existe.ini";
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::string motivo;
    } casos[] = {
        {"sem o ini do ERP", [] {}, erp + " não existe"},
        {"ini do ERP vazio", [&] { EscreverArquivo(erp, ""); },
         erp + " não tem a chave nomearquivo na seção [IniServidor]"},
        {"sem a seção", [&] { EscreverArquivo(erp, "nomearquivo=" + faltando + "\r\n"); },
         erp + " não tem a chave nomearquivo na seção [IniServidor]"},
        {"nome vazio", [&] { IniErp("velmoraempresa", ""); },
         erp + " não tem a chave nomearquivo na seção [IniServidor]"},
        {"nome de um arquivo que não existe", [&] { IniErp("velmoraempresa", faltando); },
         faltando + " (indicado em " + erp + ") não existe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An ini file left by the previous case would hide what this one prepares. In the first
        // case there is nothing to delete, and remove then just returns false.
        std::filesystem::remove(erp);
        c.preparar();
        const std::optional<MensagemMostrada> falha = Falha([] { ObterCaminhoBanco(); });
        ASSERT_TRUE(falha);
        EXPECT_EQ(falha->texto, "Não foi encontrado o arquivo de inicialização\r" + c.motivo);
        EXPECT_EQ(falha->titulo, "Aviso do Sistema");
        EXPECT_EQ(falha->icone, Icone::Erro);
    }
}

TEST_F(Instalacao, IniDoServidorSemOBancoDizQualArquivo) {
    const std::string servidor = IniServidor("", "", "");
    // Replaces the helper's file with one that exists but has no [Database] section, so the ERP
    // ini file still leads to it and the failure comes from its content.
    EscreverArquivo(servidor, "[Outra]\r\n");
    IniErp("velmoraempresa", servidor);
    BancoDados bd;
    // Lookup and connection run in the same step, so the test holds whichever of the two notices
    // the missing keys.
    const std::optional<MensagemMostrada> falha = Falha([&] {
        ConectarBanco(ObterCaminhoBanco(), bd, {"sysdba", ""}, nullptr);
    });
    ASSERT_TRUE(falha);
    const std::string& texto = falha->texto;
    EXPECT_TRUE(texto.starts_with("O Sistema não conseguiu conectar com a base de dados.\rErroBanco: ")) << texto;
    EXPECT_TRUE(
        texto.ends_with("\r" + servidor + " não informa o banco de dados (chaves path e name da seção [Database])"))
        << texto;
}

TEST_F(Instalacao, ConectaEPreparaOAmbienteComOIniDoServidor) {
    teste::BancoTeste banco;
    // The slash is added because path and name are joined with no separator.
    IniErp("velmoraempresa", IniServidor("", PastaDe(banco.Arquivo()) + "/", "erp.fdb"));
    BancoDados bd;
    std::vector<std::string> preparados;
    // The blanks around the string must be gone by the time it reaches the connection options,
    // compared below without them.
    ConectarBanco(" " + ObterCaminhoBanco() + " ", bd, {"sysdba", ""},
                  [&](const std::string& ini) { preparados.push_back(ini); });
    // Comparing the whole vector also catches a callback that ran twice or not at all.
    EXPECT_EQ(preparados, std::vector<std::string>{pasta / "config/Servidor.ini"});
    ASSERT_TRUE(bd.IBD_BancoDados && bd.IBD_BancoDados->Aberta());
    EXPECT_EQ(bd.IBD_BancoDados->Nome(), "IBD_BancoDados");
    EXPECT_EQ(bd.IBT_BancoDados->Nome(), "IBT_BancoDados");
    const OpcoesConexao& opcoes = bd.IBD_BancoDados->Opcoes();
    EXPECT_EQ(opcoes.banco, PastaDe(banco.Arquivo()) + "/erp.fdb");
    EXPECT_EQ(opcoes.usuario, "sysdba");
    EXPECT_EQ(opcoes.senha, "");
    EXPECT_EQ(opcoes.caracteres, "UTF8");
    EXPECT_EQ(opcoes.tempoConexaoS, 30);
    EXPECT_EQ(bd.IBT_BancoDados->Parametros, (std::vector<std::string>{"read_committed", "rec_version", "nowait"}));
    Consulta q(*bd.IBD_BancoDados);
    q.Abrir("select count(*) as qtde from fix_relatorio_filtro");
    EXPECT_GT(q.Valor(0, "QTDE").ComoInteiro(), 0);
}

TEST_F(Instalacao, BancoInalcancavelDaUmaMensagemETermina) {
    IniErp("velmoraempresa", IniServidor("", pasta / "dados", "erp.fdb"));  // run together: no such file
    BancoDados bd;
    bool preparou = false;
    const std::optional<MensagemMostrada> falha = Falha([&] {
        ConectarBanco(ObterCaminhoBanco(), bd, {"sysdba", ""}, [&](const std::string&) { preparou = true; });
    });
    EXPECT_FALSE(preparou);
    // After a failed connection the caller finds no connection object, rather than a closed one.
    EXPECT_FALSE(bd.IBD_BancoDados);
    ASSERT_TRUE(falha);
    const std::string prefixo = "O Sistema não conseguiu conectar com a base de dados.\rErroBanco: ";
    EXPECT_EQ(falha->texto.substr(0, prefixo.size()), prefixo) << falha->texto;
    EXPECT_NE(falha->texto.find("dadoserp.fdb"), std::string::npos);
    EXPECT_TRUE(falha->texto.ends_with("\rBanco de dados " + pasta / "dadoserp.fdb" + ", indicado em " +
                                       pasta / "config/Servidor.ini"))
        << falha->texto;
    EXPECT_EQ(falha->titulo, "Aviso do Sistema");
    EXPECT_EQ(falha->icone, Icone::Erro);
}

TEST_F(Instalacao, ErroAoPrepararOAmbienteDaAMensagemDeConexao) {
    teste::BancoTeste banco;
    IniErp("velmoraempresa", IniServidor("", PastaDe(banco.Arquivo()) + "/", "erp.fdb"));
    BancoDados bd;
    const std::optional<MensagemMostrada> falha = Falha([&] {
        // The database itself opens here; the callback's exception takes the place of the database
        // error, so the second line of the message starts with "Erro:" and not "ErroBanco:".
        ConectarBanco(ObterCaminhoBanco(), bd, {"sysdba", ""}, [](const std::string&) { throw Erro("sem pasta"); });
    });
    ASSERT_TRUE(falha);
    EXPECT_TRUE(falha->texto.starts_with(
        "O Sistema não conseguiu conectar com a base de dados.\rErro: sem pasta\rBanco de dados "))
        << falha->texto;
}

}  // namespace
}  // namespace revorar
