#include "db/caminho_banco.h"

#include <cstdlib>

#include "db/ini.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/texto.h"

namespace revorar {

std::string ObterArquivoIniServidor(Mensagens& mensagens) {
    const std::string pasta = PastaPrograma();
    const std::string base = ArquivoExiste(pasta + kSeparador + "velmoraempresa4.exe") ? "velmoraempresa4"
                                                                                         : "velmoraempresa";
    const std::string iniErp = pasta + kSeparador + base + ".ini";
    const std::string iniServidor = ArquivoIni(iniErp).Ler("IniServidor", "nomearquivo");
    if (!ArquivoExiste(iniServidor)) {
        mensagens.Mostrar("Não foi encontrado o arquivo de inicialização", kTituloAviso, Icone::Erro);
        throw FimDoPrograma{};
    }
    return iniServidor;
}

std::string ObterCaminhoBanco(Mensagens& mensagens) {
    const ArquivoIni ini(ObterArquivoIniServidor(mensagens));
    const std::string servidor = ini.Ler("Database", "Servidor");
    const std::string caminho = ini.Ler("Database", "path") + ini.Ler("Database", "name");
    return Aparar(servidor).empty() ? caminho : servidor + ":" + caminho;
}

Credenciais CredenciaisDoAmbiente() {
    const char* usuario = std::getenv("ISC_USER");
    const char* senha = std::getenv("ISC_PASSWORD");
    return {usuario && *usuario ? usuario : "sysdba", senha ? senha : ""};
}

void ConectarBanco(const std::string& caminhoBanco, BancoDados& banco, Mensagens& mensagens,
                   const Credenciais& credenciais, const PrepararAmbiente& preparar) {
    banco.IBD_BancoDados = std::make_unique<Conexao>("IBD_BancoDados");
    banco.IBT_BancoDados = std::make_unique<Transacao>("IBT_BancoDados");
    Conexao& ibd = *banco.IBD_BancoDados;
    Transacao& ibt = *banco.IBT_BancoDados;

    ibd.Parametros.clear();
    ibd.Parametros.push_back("user_name=" + credenciais.usuario);
    ibd.Parametros.push_back("password=" + credenciais.senha);
    // Texts reach the program as UTF-8 whatever the columns' character set.
    ibd.Parametros.push_back("lc_ctype=UTF8");
    ibd.LoginPrompt = false;
    ibd.Fechar();
    ibd.NomeBanco = Aparar(caminhoBanco);

    try {
        ibd.Abrir();
        if (ibd.Aberta() && preparar) preparar(ObterArquivoIniServidor(mensagens));
        ibd.Fechar();
    } catch (const std::exception& e) {
        mensagens.Mostrar(std::string("O Sistema não conseguiu conectar com a base de dados.\r") + NomeClasseDe(e) +
                              ": " + e.what(),
                          kTituloAviso, Icone::Erro);
        throw FimDoPrograma{};
    }

    ibt.BancoPadrao = &ibd;
    ibt.Parametros = {"read_committed", "rec_version", "nowait"};
    ibd.TransacaoPadrao = &ibt;
    ibd.Abrir();
}

}  // namespace revorar
