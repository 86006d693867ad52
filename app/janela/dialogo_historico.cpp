/*
 * Builds a window that lists past attempts, for one report or, when idRelatorio is 0, with an
 * extra column naming the report of each. The constructor does all the work in order: widgets, one
 * read of the history, then the rows, so an open window does not follow later attempts. A failed
 * read still gives a usable window, with the reason in the label and an empty grid.
 */
#include "app/janela/dialogo_historico.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/janela/aplicacao.h"
#include "historico/historico.h"
#include "platform/programa.h"
#include "platform/registro.h"

namespace revorar {

DialogoHistorico::DialogoHistorico(QWidget* pai, int idRelatorio, const std::string& nome, const std::string& caminho)
    : QDialog(pai) {
    setObjectName("frmHistorico");
    // The dialog deletes itself when closed, so it must be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString("Histórico - " + nome));
    resize(720, 380);
    auto* layout = new QVBoxLayout(this);
    lblSituacao_ = new QLabel(this);
    lblSituacao_->setObjectName("lblHistorico");
    // The label may show an exception's text, which must not be interpreted as markup.
    lblSituacao_->setTextFormat(Qt::PlainText);
    layout->addWidget(lblSituacao_);
    grade_ = new QTableWidget(this);
    grade_->setObjectName("grdHistorico");
    grade_->setColumnCount(idRelatorio ? 5 : 6);
    QStringList titulos{"Início", "Duração", "Resultado", "Tamanho", "Observação"};
    // The position must match the order of the celula calls below, which fill the columns from
    // left to right.
    if (!idRelatorio) titulos.insert(1, "Planilha");
    grade_->setHorizontalHeaderLabels(titulos);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->verticalHeader()->setVisible(false);
    grade_->verticalHeader()->setDefaultSectionSize(18);
    grade_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grade_);
    auto* fechar = new QPushButton("Fechar", this);
    fechar->setObjectName("btnFechar");
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(fechar, 0, Qt::AlignRight);

    // Declared outside the try so that the rows can be filled after the database object is gone;
    // after an error it is empty and the grid gets no rows.
    std::vector<Tentativa> tentativas;
    try {
        // Tested first so that a history not yet created is explained in plain words, through the
        // same handler as a real read error.
        if (!ArquivoExiste(caminho)) throw Erro("o histórico ainda não existe");
        BancoHistorico banco(caminho, BancoHistorico::Modo::Leitura);
        tentativas = Historico(banco).Ultimas(kTentativasMostradas, idRelatorio);
        lblSituacao_->setText(
            tentativas.empty() ? QString("Nenhuma tentativa registrada.")
            : tentativas.size() == 1
                ? QString("Última tentativa.")
                : QString("Últimas %1 tentativas, da mais recente à mais antiga.").arg(tentativas.size()));
    } catch (const std::exception& e) {
        lblSituacao_->setText(QString::fromStdString(std::string("O histórico não pôde ser lido: ") + e.what()));
        Registrar(std::string("O histórico não pôde ser lido: ") + e.what());
    }
    const QIcon falha = Aplicacao::MarcaFalha();
    // The rows must exist before setItem is called, as the table ignores an item placed outside
    // its range.
    grade_->setRowCount(static_cast<int>(tentativas.size()));
    for (int r = 0; r < static_cast<int>(tentativas.size()); ++r) {
        const Tentativa& t = tentativas[static_cast<size_t>(r)];
        int c = 0;
        // Each call moves c one column on. The table owns the item, so the returned pointer is
        // only for adding an icon or a tooltip.
        auto celula = [&](const std::string& texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
            auto* item = new QTableWidgetItem(QString::fromStdString(texto));
            item->setTextAlignment(alinhamento);
            grade_->setItem(r, c++, item);
            return item;
        };
        celula(t.inicio.Formatar("dd/mm/yyyy hh:nn:ss"));
        if (!idRelatorio) celula(t.nome);
        celula(TextoDuracao(t), Qt::AlignRight | Qt::AlignVCenter);
        // A failure at a step named "conexão" gets " (conexão)" appended, while one at "envio"
        // gets nothing.
        std::string resultado = TextoDesfecho(t.desfecho);
        // The step only where the outcome's own words do not say it.
        if (EhFalha(t.desfecho) && t.etapa != "geração" && t.etapa != "envio" && t.etapa != "verificação" &&
            !t.etapa.empty())
            resultado += " (" + t.etapa + ")";
        QTableWidgetItem* item = celula(resultado);
        if (EhFalha(t.desfecho)) item->setIcon(falha);
        celula(TextoTamanho(t.bytes), Qt::AlignRight | Qt::AlignVCenter);
        // The cell holds the note on one line; the tooltip keeps the text as it was recorded.
        QTableWidgetItem* nota = celula(UmaLinha(t.nota));
        nota->setToolTip(QString::fromStdString(t.nota));
    }
    // Done after the filling, so the widths are measured on the actual contents.
    grade_->resizeColumnsToContents();
    grade_->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace revorar
