#pragma once
// What the cycle's tests share: a panel that records what it was told, sheet
// builders that write a known file into the Excel folder, and a fixture with
// the ERP database, the program folder and a real FTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ciclo/ciclo.h"
#include "banco_teste.h"
#include "db/consulta.h"
#include "mensagens_gravadas.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/texto.h"
#include "servidor_ftp.h"

namespace revorar::teste {

class PainelGravado : public Painel {
public:
    std::vector<std::string> eventos;
    int situacao = 1;
    std::string planilha;
    std::string observacao;
    // Runs at every ProcessarMensagens: a click or a tick arriving mid-pass.
    std::function<void()> aoProcessar;

    void SituacaoMonitor(Situacao s) override {
        const int codigo = static_cast<int>(s);
        if (codigo >= 1 && codigo <= 3) situacao = codigo;
        eventos.push_back("situacao " + std::to_string(codigo));
    }
    void MostrarPlanilha(const std::string& nome) override {
        planilha = nome;
        eventos.push_back("planilha " + nome);
    }
    void MostrarObservacao(const std::string& texto) override {
        observacao = texto;
        eventos.push_back("obs " + texto);
    }
    void ProcessarMensagens() override {
        eventos.push_back("mensagens");
        if (aoProcessar) {
            auto f = aoProcessar;
            f();
        }
    }
    void AtualizarGrade() override { eventos.push_back("grade"); }

    // The notes that were not empty, in order.
    std::vector<std::string> Notas() const {
        std::vector<std::string> r;
        for (const std::string& e : eventos)
            if (e.starts_with("obs ") && e.size() > 4) r.push_back(e.substr(4));
        return r;
    }
    size_t Contar(const std::string& evento) const {
        size_t n = 0;
        for (const std::string& e : eventos) n += e == evento;
        return n;
    }
};

// Builders that write "<conteudo> <nome>" to Excel/<name>.xls, as the real
// ones write a sheet there, and return its path: kind 1 as the sales report
// (by the months), every other kind as the products list.
class GeradorTeste : public TabelaGeradores {
public:
    struct Chamada {
        std::string tipo;  // "vendas" or "produtos"
        int id = 0;
        int empresa = 0;
        DataHora inicio, fim;
        std::string nome;
    };
    std::vector<Chamada> chamadas;
    std::set<std::string> falhar;  // report names whose builder throws
    std::set<std::string> vazios;  // report names whose builder writes nothing (a report without columns)
    std::string conteudo = "planilha de teste";
    // Runs while a report's workbook is built (an ERP user changing its row meanwhile).
    std::function<void(const std::string& nome)> durante;

    GeradorTeste() {
        tipos[1] = {.porPeriodo = true,
                    .gerar = [this](const revorar::Relatorio& r, const Periodo& p, Conexao&, DataHora) {
                        chamadas.push_back({"vendas", r.id, static_cast<int>(r.idEmpresa), p.inicio, p.fim, r.nome});
                        return PlanilhaGerada{Escrever(r.nome), 1};
                    }};
        demais = {.porPeriodo = false,
                  .gerar = [this](const revorar::Relatorio& r, const Periodo&, Conexao&, DataHora) {
                      chamadas.push_back({"produtos", 0, 0, {}, {}, r.nome});
                      return PlanilhaGerada{Escrever(r.nome), 1};
                  }};
    }
    GeradorTeste(const GeradorTeste&) = delete;  // the builders hold `this`
    GeradorTeste& operator=(const GeradorTeste&) = delete;

private:
    std::string Escrever(const std::string& nome) {
        if (durante) durante(nome);
        if (falhar.count(nome)) throw Erro("Falha ao gerar " + nome);
        if (vazios.count(nome)) return "";
        const std::string caminho = PastaPrograma() + "/Excel/" + nome + ".xls";
        EscreverArquivo(caminho, conteudo + " " + nome);
        return caminho;
    }
};

// Report `id` as the pass reads it (the pass's own statement).
inline revorar::Relatorio LerRelatorioDoBanco(Conexao& con, int id) {
    Consulta q(con);
    q.Abrir(SqlRelatoriosAtivos());
    for (size_t i = 0; i < q.Linhas(); ++i)
        if (q.Valor(i, "ID_RELATORIO").ComoInteiro() == id) return LerRelatorio(q, i);
    throw Erro("relatório " + std::to_string(id) + " não está ativo");
}

// One row of tab_relatorio; texts NULL when not given.
struct Relatorio {
    int id = 1;
    std::string nome = "Produtos para Venda";
    std::optional<int> tipo = 2;
    std::optional<int> meses = {};
    std::optional<std::string> hora = "08:00";
    std::optional<std::string> pasta = "relatorios";
    std::optional<std::string> servidor = "127.0.0.1";
    std::optional<int> porta = {};  // the fixture's server when not given
    std::optional<std::string> usuario = {};
    std::optional<std::string> senha = {};
    std::optional<std::string> proxima = {};  // SQL timestamp text 'yyyy-mm-dd hh:nn:ss'
    std::optional<std::string> ultima = {};
    int empresa = 0;
    std::string ativo = "S";
};

inline std::string TextoSql(const std::optional<std::string>& s) { return s ? LiteralSql(*s) : "NULL"; }
inline std::string NumeroSql(const std::optional<int>& n) { return n ? std::to_string(*n) : "NULL"; }

inline void InserirRelatorio(Conexao& con, const Relatorio& r, int portaPadrao) {
    const ServidorFtp::Opcoes padrao;
    Consulta q(con);
    q.Executar(
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, qt_meses_publicacao, "
        "ho_publicacao, ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, "
        "dh_proxima_public, dh_ultima_public, id_empresa) values (" +
        std::to_string(r.id) + ", " + LiteralSql(r.nome) + ", " + LiteralSql(r.ativo) + ", " + NumeroSql(r.tipo) +
        ", " + NumeroSql(r.meses) + ", " + TextoSql(r.hora) + ", " + TextoSql(r.pasta) + ", " + TextoSql(r.servidor) +
        ", " + NumeroSql(r.porta ? r.porta : std::optional<int>(portaPadrao)) + ", " +
        TextoSql(r.usuario ? r.usuario : padrao.usuario) + ", " + TextoSql(r.senha ? r.senha : padrao.senha) + ", " +
        (r.proxima ? "timestamp " + LiteralSql(*r.proxima) : "NULL") + ", " +
        (r.ultima ? "timestamp " + LiteralSql(*r.ultima) : "NULL") + ", " + std::to_string(r.empresa) + ")");
    q.CommitRetaining();
}

// dd.mm.yyyy hh:nn:ss of a time stamp column ("" when NULL).
inline std::string Carimbo(Conexao& con, int id, const std::string& coluna) {
    Consulta q(con);
    q.Abrir("select " + coluna + " from tab_relatorio where id_relatorio = " + std::to_string(id));
    const Campo c = q.Valor(0, coluna);
    return c.EhNulo() ? std::string() : c.ComoDataHora().Formatar("dd.mm.yyyy hh:nn:ss");
}

inline std::unique_ptr<ServidorFtp> NovoServidorFtp(ServidorFtp::Opcoes opcoes = {}) {
    auto s = std::make_unique<ServidorFtp>(std::move(opcoes));
    std::filesystem::create_directories(s->Raiz() + "/relatorios");
    return s;
}

// Runs `f`, and ends the test program when it has not returned within
// `limite`: a hang is reported as a failure instead of holding the run.
inline void SemTravar(std::chrono::seconds limite, const std::function<void()>& f) {
    auto feito = std::async(std::launch::async, f);
    if (feito.wait_for(limite) == std::future_status::ready) return feito.get();
    // On standard output: a test may be capturing standard error.
    std::printf("FALHA: ainda rodando depois de %lld s\n", static_cast<long long>(limite.count()));
    std::fflush(stdout);
    std::_Exit(1);
}

// Short FTP timeouts, so a stalled server costs a test seconds.
inline void TemposCurtos(CicloPublicacao& ciclo) {
    ciclo.Entrega.ftp.conexaoMs = 5000;
    ciclo.Entrega.ftp.respostaS = 5;
    ciclo.Entrega.ftp.aceiteMs = 5000;
    ciclo.Entrega.ftp.tempoVelocidadeS = 5;
}

class CicloTeste : public ::testing::Test {
protected:
    CicloTeste() : CicloTeste(BancoTeste::Opcoes{.catalogo = false}) {}
    // With the ERP's catalogues, for the real sales report builder.
    explicit CicloTeste(BancoTeste::Opcoes opcoesBanco) : banco(opcoesBanco) {
        DefinirCaminhoPrograma(programa / "velmoraRevorarOZO");
        TemposCurtos(ciclo);
    }
    ~CicloTeste() override { DefinirCaminhoPrograma(""); }

    void Inserir(const Relatorio& r) { InserirRelatorio(banco.Con(), r, ftp->Porta()); }
    std::string Carimbo(int id, const std::string& coluna) { return teste::Carimbo(banco.Con(), id, coluna); }
    std::string NoServidor(const std::string& nome) const { return ftp->Raiz() + "/relatorios/" + nome; }
    std::string Local(const std::string& nome) const { return programa / ("Excel/" + nome + ".xls"); }
    // The upload of report `id`'s workbook, as the pass hands it over.
    void EnviarPlanilha(int id) {
        const revorar::Relatorio r = LerRelatorioDoBanco(banco.Con(), id);
        ciclo.EnviarPlanilhaFTP(r, Local(r.nome));
    }

    BancoTeste banco;
    PastaTemporaria programa;
    std::unique_ptr<ServidorFtp> ftp = NovoServidorFtp();
    PainelGravado painel;
    RelogioFixo relogio{DataHora::De(2024, 3, 21, 8, 3)};
    GeradorTeste geradores;
    MensagensGravadas mensagens;
    CicloPublicacao ciclo{banco.Con(), painel, relogio, geradores, mensagens};
};

}  // namespace revorar::teste
