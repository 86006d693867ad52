// How long the window's event loop goes without answering while a pass of
// the publication cycle runs, with the real window, cycle and sheet
// builders on a fixture installation:
//   ftp  one due report whose FTP server accepts the connection and never
//        says a word (reply timeout 10 s);
//   sql  one due sales report whose statement runs for several seconds.
// A timer posted every 10 ms records the largest gap between two of its
// ticks from the click on "Publicar Agora" to the end of the pass.
// Usage: bench_responsividade ftp|sql
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ciclo/ciclo.h"
#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/tfrm_principal.h"
#include "instalacao_teste.h"
#include "mensagens_gravadas.h"
#include "ouvinte_mudo.h"
#include "relatorio_lento.h"

namespace {

using namespace revorar;

void Preparar(teste::InstalacaoTeste& inst, const std::string& cenario, int porta) {
    if (cenario == "sql") {
        teste::InserirRelatorioLento(inst.banco, 1);  // FTP refused at once: the statement is what is measured
        return;
    }
    inst.banco.Executar(
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
        "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp) values "
        "(1, 'Produtos para Venda', 'S', 2, '08:00', 'relatorios', '127.0.0.1', " +
        std::to_string(porta) + ", 'u', 's')");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string cenario = argc > 1 ? argv[1] : "ftp";
    if (cenario != "ftp" && cenario != "sql") {
        std::fprintf(stderr, "usage: bench_responsividade ftp|sql\n");
        return 2;
    }
    teste::OuvinteMudo mudo;
    teste::InstalacaoTeste inst;
    Preparar(inst, cenario, mudo.Porta());

    teste::MensagensGravadas mensagens;
    RelogioSistema relogio;
    GeradoresPlanilhas geradores;
    Monitor::Dependencias dep;
    dep.mensagens = &mensagens;
    dep.relogio = &relogio;
    dep.geradores = &geradores;
    dep.credenciais = Credenciais{"sysdba", ""};
    Monitor monitor(std::move(dep));
    TfrmPrincipal frm(monitor);
    frm.FormCreate();
    frm.show();
    frm.AguardarTrabalho();  // the grid's first row is the report to publish
    frm.Ciclo()->Entrega.ftp.respostaS = 10;
    // The report's name shows from the start of its row to the end of the pass.
    auto* planilha = frm.findChild<QLabel*>("lblPlanilhaProcessamento");

    QElapsedTimer relogioGeral;
    relogioGeral.start();
    qint64 ultimo = 0, maior = 0;
    std::vector<qint64> intervalos;
    bool comecou = false, terminou = false;
    QTimer pulso;
    pulso.setInterval(10);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        const qint64 agora = relogioGeral.elapsed();
        if (ultimo) {
            intervalos.push_back(agora - ultimo);
            maior = std::max(maior, agora - ultimo);
        }
        ultimo = agora;
        if (!planilha->text().isEmpty()) comecou = true;
        else if (comecou && !terminou) {
            terminou = true;
            QTimer::singleShot(200, &app, [] { QCoreApplication::exit(0); });
        }
    });
    pulso.start();
    QTimer::singleShot(100, [&] { frm.findChild<QPushButton*>("btnPublicar")->click(); });
    // exit() rather than quit(): quit() asks the panel to close first, which
    // it never does (it goes to the tray), and gives up.
    QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    std::sort(intervalos.begin(), intervalos.end());
    const qint64 p99 = intervalos.empty() ? 0 : intervalos[intervalos.size() * 99 / 100];
    std::printf("%s: pass %.1f s, ticks %zu, longest gap %lld ms, 99th percentile %lld ms%s\n", cenario.c_str(),
                static_cast<double>(relogioGeral.elapsed()) / 1000.0, intervalos.size(), static_cast<long long>(maior),
                static_cast<long long>(p99), terminou ? "" : " (the pass did not end within 120 s)");
    return 0;
}
