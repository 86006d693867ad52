#include "db/caminho_banco.h"

#include <unistd.h>

#include <cstdlib>

#include "db/ini.h"
#include "platform/arquivo_secreto.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/texto.h"

namespace revorar {

namespace {

std::string IniErp() {
    const std::string pasta = PastaPrograma();
    const std::string base =
        ArquivoExiste(pasta + kSeparador + "velmoraempresa4.exe") ? "velmoraempresa4" : "velmoraempresa";
    return pasta + kSeparador + base + ".ini";
}

}  // namespace

std::string ObterArquivoIniServidor(Mensagens& mensagens) {
    const std::string iniErp = IniErp();
    const ArquivoIni ini(iniErp);
    const std::string iniServidor = ini.Ler("IniServidor", "nomearquivo");
    if (!ArquivoExiste(iniServidor)) {
        std::string motivo;
        if (!ArquivoExiste(iniErp)) motivo = iniErp + " não existe";
        else if (!ini.Lido()) motivo = iniErp + " não pôde ser lido";
        else if (iniServidor.empty()) motivo = iniErp + " não tem a chave nomearquivo na seção [IniServidor]";
        else motivo = iniServidor + " (indicado em " + iniErp + ") não existe";
        mensagens.Mostrar("Não foi encontrado o arquivo de inicialização\r" + motivo, kTituloAviso, Icone::Erro);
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

Credenciais CredenciaisDoAmbiente(Mensagens& mensagens) {
    const char* usuario = std::getenv("ISC_USER");
    Credenciais c{usuario && *usuario ? usuario : "sysdba", ""};
    if (const char* senha = std::getenv(kVarSenha)) {
        c.senha = senha;
        return c;
    }
    const std::optional<ArquivoSenha> arquivo = LocalizarArquivoSenha(kVarArquivoSenha, kCredencialSenha);
    if (!arquivo) return c;
    try {
        c.senha = LerPrimeiraLinhaSecreta(arquivo->caminho);
    } catch (const Erro& e) {
        mensagens.Mostrar("A senha do banco de dados não pôde ser lida do arquivo " + arquivo->caminho + " (" +
                              arquivo->origem + "): " + e.what() + ".",
                          kTituloAviso, Icone::Erro);
        throw FimDoPrograma{};
    }
    return c;
}

AjustesBanco AjustesBancoDoAmbiente() {
    auto segundos = [](const char* nome, int padrao) {
        const char* texto = std::getenv(nome);
        const int valor = texto ? std::atoi(texto) : 0;
        return valor > 0 ? valor : padrao;
    };
    AjustesBanco a;
    a.tempoConexaoS = segundos("REVORAR_BANCO_CONEXAO_S", a.tempoConexaoS);
    a.limiteRespostaS = segundos("REVORAR_BANCO_LIMITE_S", a.limiteRespostaS);
    return a;
}

void ConectarBanco(const std::string& caminhoBanco, BancoDados& banco, Mensagens& mensagens,
                   const Credenciais& credenciais, const PrepararAmbiente& preparar, int tempoConexaoS) {
    banco.IBD_BancoDados = std::make_unique<Conexao>("IBD_BancoDados");
    banco.IBT_BancoDados = std::make_unique<Transacao>(*banco.IBD_BancoDados, "IBT_BancoDados");
    Conexao& ibd = *banco.IBD_BancoDados;
    Transacao& ibt = *banco.IBT_BancoDados;

    ibd.Parametros.clear();
    ibd.Parametros.push_back("user_name=" + credenciais.usuario);
    ibd.Parametros.push_back("password=" + credenciais.senha);
    // Texts reach the program as UTF-8 whatever the columns' character set.
    ibd.Parametros.push_back("lc_ctype=UTF8");
    // A server that stops answering is a failure, never a hang.
    ibd.Parametros.push_back("connect_timeout=" + std::to_string(tempoConexaoS));
    ibd.Fechar();
    ibd.NomeBanco = Aparar(caminhoBanco);

    try {
        ibd.Abrir();
        if (ibd.Aberta() && preparar) preparar(ObterArquivoIniServidor(mensagens));
        ibd.Fechar();
    } catch (const std::exception& e) {
        // Which ini file named this database, so the user knows what to fix.
        const std::string iniServidor = ArquivoIni(IniErp()).Ler("IniServidor", "nomearquivo");
        const std::string origem = ibd.NomeBanco.empty()
                                       ? iniServidor +
                                             " não informa o banco de dados (chaves path e name da seção "
                                             "[Database])"
                                       : "Banco de dados " + ibd.NomeBanco + ", indicado em " + iniServidor;
        mensagens.Mostrar(std::string("O Sistema não conseguiu conectar com a base de dados.\r") + NomeClasseDe(e) +
                              ": " + e.what() + "\r" + origem,
                          kTituloAviso, Icone::Erro);
        throw FimDoPrograma{};
    }

    ibt.Parametros = {"read_committed", "rec_version", "nowait"};
    ibd.Abrir();
}

}  // namespace revorar
