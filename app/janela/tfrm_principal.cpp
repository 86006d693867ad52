/*
 * Presents the monitor's state in a fixed-size panel and passes the user's requests back to it.
 * The constructor builds the controls and registers the window as the view; FormCreate then adds
 * the tray icon and starts the monitor. Rows arrive through MostrarGrade, which refills one item
 * model whose hidden first column holds the report id, and selection, menus and failure marks look
 * reports up by that id. Closing the window only hides or minimises it, and showing it again asks
 * for fresh rows.
 */
#include "app/janela/tfrm_principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include "app/janela/aplicacao.h"
#include "app/janela/bandeja.h"
#include "app/janela/bevel.h"
#include "app/janela/dialogo_historico.h"
#include "app/janela/dialogo_teste_destino.h"
#include "app/janela/dica.h"
#include "app/janela/indicador_linhas.h"
#include "historico/banco_historico.h"
#include "platform/registro.h"

namespace revorar {
namespace {

// The parent owns the label. Its size is fitted at once, so callers can use width() straight away
// to align it.
QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto, int esquerda, int topo) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->move(esquerda, topo);
    l->adjustSize();
    return l;
}

// Labels that size themselves to their text keep their left edge.
void Texto(QLabel* rotulo, const std::string& texto, bool ajustar = true) {
    rotulo->setText(QString::fromStdString(texto));
    if (ajustar) rotulo->adjustSize();
    rotulo->repaint();
}

}  // namespace

// Registered as the view only after the controls exist, since the view's methods use them without
// null checks.
TfrmPrincipal::TfrmPrincipal(Monitor& monitor) : monitor_(monitor) {
    setObjectName("frmPrincipal");
    MontarControles();
    monitor_.DefinirVista(this);
}

// The view is withdrawn first, while the controls and the tray icon it could be asked to update
// still exist.
TfrmPrincipal::~TfrmPrincipal() {
    monitor_.DefinirVista(nullptr);
    bandeja_.reset();  // removes the notification-area icon
    hide();
}

void TfrmPrincipal::MontarControles() {
    setWindowTitle(kTituloAplicacao);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(656, 365);
    // The panel was laid out for MS Sans Serif 8; where it is missing, the
    // closest narrow sans keeps the texts inside their places.
    QFont::insertSubstitutions("MS Sans Serif",
                               {"Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans Condensed"});
    QFont fonte("MS Sans Serif");
    fonte.setPointSize(8);
    setFont(fonte);

    groupBox1_ = new QGroupBox("Processos sendo monitorados", this);
    groupBox1_->setObjectName("GroupBox1");
    groupBox1_->setGeometry(8, 8, 641, 202);
    groupBox1_->setStyleSheet("QGroupBox { font-weight: bold; }");  // the caption only, not the grid

    dbGridProcessos_ = new QTableView(groupBox1_);
    dbGridProcessos_->setObjectName("DBGridProcessos");
    dbGridProcessos_->setGeometry(10, 16, 623, 172);
    // Installed before the header settings below, which would otherwise be made on the default
    // header that this call replaces.
    dbGridProcessos_->setVerticalHeader(new IndicadorLinhas(dbGridProcessos_));
    dbGridProcessos_->setFont(fonte);  // regular, not the group box's bold
    dbGridProcessos_->horizontalHeader()->setFont(fonte);
    dbGridProcessos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGridProcessos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGridProcessos_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbGridProcessos_->setShowGrid(true);
    dbGridProcessos_->verticalHeader()->setDefaultSectionSize(18);
    dbGridProcessos_->verticalHeader()->setFixedWidth(11);  // the row indicator column
    dbGridProcessos_->horizontalHeader()->setSectionsClickable(true);
    dbGridProcessos_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dbGridProcessos_->horizontalHeader()->setHighlightSections(true);
    // Column 1 holds the names, and its width decides which are cut, so their tooltips are worked
    // out again. The setColumnWidth call in MostrarGrade can trigger this too.
    connect(dbGridProcessos_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int) {
        if (coluna == 1) MarcarFalhas();
    });

    (new Bevel(this))->setGeometry(-8, 216, 672, 9);
    // The two captions end where the values begin, whatever the font's width.
    QLabel* label1 = Rotulo(this, "Label1", "Planilha em Processamento:", 16, 232);
    // Right-aligns the caption by its real width: its edge falls at 16 + 133 = 149, seven pixels
    // before the values at 156. A caption 140 wide starts at x = 9. Label2 ends at the same place,
    // 83 + 66 = 149.
    label1->move(16 + 133 - label1->width(), 232);
    lblPlanilhaProcessamento_ = Rotulo(this, "lblPlanilhaProcessamento", "", 156, 232);
    lblPlanilhaProcessamento_->setTextFormat(Qt::PlainText);  // a report's name is never markup
    QLabel* label2 = Rotulo(this, "Label2", "Observações:", 83, 248);
    label2->move(83 + 66 - label2->width(), 248);
    lblObservacoes_ = Rotulo(this, "lblObservacoes", "", 156, 248);
    lblObservacoes_->setTextFormat(Qt::PlainText);  // nor a server's or database's message
    (new Bevel(this))->setGeometry(-16, 270, 672, 9);
    lblVersao_ = new QLabel("VERSÃO:", this);
    lblVersao_->setObjectName("lblVersao");
    lblVersao_->setGeometry(225, 277, 225, 13);
    lblVersao_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAtivo_ = new QLabel("Ativo desde: ", this);
    lblAtivo_->setObjectName("lblAtivo");
    lblAtivo_->setGeometry(225, 302, 225, 13);
    lblAtivo_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    (new Bevel(this))->setGeometry(-8, 325, 672, 9);
    QLabel* label3 = Rotulo(this, "Label3", "Situação:", 11, 340);
    QFont negrito = label3->font();
    negrito.setBold(true);
    label3->setFont(negrito);
    label3->adjustSize();
    lblSituacao_ = Rotulo(this, "lblSituacao", "", 71, 340);

    btnPublicar_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), "Publicar Agora", this);
    btnPublicar_->setObjectName("btnPublicar");
    btnPublicar_->setGeometry(326, 336, 154, 25);
    bitBtn1_ = new QPushButton(style()->standardIcon(QStyle::SP_TitleBarMinButton), "Minimizar", this);
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setGeometry(495, 336, 154, 25);
    QWidget::setTabOrder(bitBtn1_, dbGridProcessos_);
    QWidget::setTabOrder(dbGridProcessos_, btnPublicar_);
    // Publishing goes through Guardado so that an error reaches the monitor's general handling
    // instead of escaping into Qt's event loop.
    connect(btnPublicar_, &QPushButton::clicked, this, [this] { Guardado([this] { btnPublicarClick(); }); });
    connect(bitBtn1_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(dbGridProcessos_, &QTableView::doubleClicked, this, [this](const QModelIndex& indice) {
        if (indice.isValid()) AbrirHistorico(dsGrid_->item(indice.row(), 0)->text().toInt());
    });
    dbGridProcessos_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbGridProcessos_, &QTableView::customContextMenuRequested, this, [this](const QPoint& onde) {
        const QModelIndex indice = dbGridProcessos_->indexAt(onde);
        if (!indice.isValid()) return;
        QMenu* menu = MenuDaLinha(indice.row());
        // The menu is a child of the window, so without this each right-click would leave another
        // menu alive until the window is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(dbGridProcessos_->viewport()->mapToGlobal(onde));
    });

    // The model exists from here on but is attached to the grid only in CriarGrade; until then the
    // grid has no selection to read.
    dsGrid_ = new QStandardItemModel(this);
    dsGrid_->setObjectName("dsGrid");
    marcaFalha_ = Aplicacao::MarcaFalha();

    // Subtracting the window's own centre gives its top-left corner. On a free area of 1920 by
    // 1080 at the origin, (959, 539) minus (327, 182) places the window at (632, 357).
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TfrmPrincipal::FormCreate() {
    bandeja_ = std::make_unique<Bandeja>(Aplicacao::IconePrograma(), Aplicacao::IconeAviso(), kTituloAplicacao,
                                         [this] { pmnuiOpenClick(); });
    {
        QMenu* menu = bandeja_->Menu();
        auto* pmnuiHistorico = new QAction("&Histórico", menu);
        pmnuiHistorico->setObjectName("pmnuiHistorico");
        // value(1) gives null when the menu has fewer than two actions, and insertAction then
        // appends instead of failing.
        menu->insertAction(menu->actions().value(1), pmnuiHistorico);  // before the separator N1
        QObject::connect(pmnuiHistorico, &QAction::triggered, this, [this] { AbrirHistorico(IdSelecionado()); });
    }
    monitor_.Iniciar();
}

void TfrmPrincipal::ExibirVersao() { monitor_.ExibirVersao(); }

// Sizes are left alone here: both labels centre their text in a fixed box 225 wide, and shrinking
// them to the text would move it to the left.
void TfrmPrincipal::ExibirVersao(const std::string& versao, const std::string& ativoDesde) {
    Texto(lblVersao_, versao, false);
    Texto(lblAtivo_, ativoDesde, false);
}

void TfrmPrincipal::SituacaoMonitor(Situacao situacao) {
    switch (situacao) {
        case Situacao::Monitorando: lblSituacao_->setText("MONITORANDO"); break;
        case Situacao::GerandoPlanilha: lblSituacao_->setText("GERANDO PLANILHA"); break;
        case Situacao::EnviandoParaFtp: lblSituacao_->setText("ENVIANDO PARA FTP"); break;
    }
    // repaint() draws at once, so the new state is visible even if this thread stays busy before
    // returning to its event loop.
    lblSituacao_->adjustSize();
    lblSituacao_->repaint();
}

// One line, cut with "…" where the group box ends. A note's tooltip always
// keeps the whole text (a database's message has several lines); a name's
// only when it had to be cut.
void TfrmPrincipal::MostrarPlanilha(const std::string& nome) { Cortado(lblPlanilhaProcessamento_, nome, false); }
void TfrmPrincipal::MostrarObservacao(const std::string& texto) { Cortado(lblObservacoes_, texto, true); }
// For a label at x = 156 the limit is 648 + 1 - 156 = 493 pixels, as the group box spans x = 8 to
// 648. Whether the text was cut is judged against its one-line form, not against the original
// text, while the tooltip is built from the original.
void TfrmPrincipal::Cortado(QLabel* rotulo, const std::string& texto, bool dicaSempre) {
    const int largura = groupBox1_->geometry().right() + 1 - rotulo->x();
    const QString linha = QString::fromStdString(UmaLinha(texto));
    const QString visivel = rotulo->fontMetrics().elidedText(linha, Qt::ElideRight, largura);
    rotulo->setText(visivel);
    rotulo->setToolTip(dicaSempre || visivel != linha ? DicaTexto(texto) : QString());
    rotulo->adjustSize();
    rotulo->repaint();
}
// Opens the gate for MostrarGrade, which ignores rows until this has run, so a refresh caused by
// showing the window early does no harm.
void TfrmPrincipal::CriarGrade() {
    dbGridProcessos_->setModel(dsGrid_);
    gradeCriada_ = true;
}

void TfrmPrincipal::AtualizarGrade() { monitor_.AtualizarGrade(); }

void TfrmPrincipal::MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas) {
    if (!gradeCriada_) return;
    auto item = [](const std::string& texto) { return new QStandardItem(QString::fromStdString(texto)); };
    // Read before clear(), which empties the model and with it the grid's current row.
    const int selecionado = IdSelecionado();
    dsGrid_->clear();
    dsGrid_->setHorizontalHeaderLabels({"ID", "Planilha", "Última Publicação", "Próxima Publicação"});
    if (linhas)
        for (const LinhaGrade& l : *linhas)
            dsGrid_->appendRow(
                {new QStandardItem(QString::number(l.id)), item(l.nome), item(l.ultima), item(l.proxima)});
    // An item with empty text keeps the row number from being drawn, and it is where MarcarFalhas
    // stores the mark and its tooltip. It must therefore exist before that call.
    for (int r = 0; r < dsGrid_->rowCount(); ++r) dsGrid_->setVerticalHeaderItem(r, new QStandardItem(""));
    // clear() removed the columns, so hiding and widths are set again on each refill. A width the
    // user dragged does not survive a refresh.
    dbGridProcessos_->setColumnHidden(0, true);
    dbGridProcessos_->setColumnWidth(1, 300);
    dbGridProcessos_->resizeColumnToContents(2);
    dbGridProcessos_->resizeColumnToContents(3);
    MarcarFalhas();
    // The report the user chose stays current, so "Publicar Agora" publishes
    // it; when it is no longer listed, the first row is, as a data-aware grid
    // does after a refresh.
    int linha = 0;
    // With ids 4, 7 and 9 and report 7 selected, linha becomes 1. If 7 has gone, or nothing was
    // selected (0), nothing matches and linha stays 0.
    for (int r = 0; r < dsGrid_->rowCount(); ++r)
        if (dsGrid_->item(r, 0)->text().toInt() == selecionado) linha = r;
    if (dsGrid_->rowCount() > 0) {
        dbGridProcessos_->selectRow(linha);
        dbGridProcessos_->scrollTo(dsGrid_->index(linha, 1));
    }
}

// The argument is not used: the marks are rebuilt from Falhas(), so the monitor must have recorded
// the result before calling this.
void TfrmPrincipal::InformarResultado(const ResultadoRelatorio&) { MarcarFalhas(); }

// Recomputes the marks and tooltips of all rows from the recorded failures, clearing those of
// reports that no longer fail. It can therefore be called at any time and repeatedly: after a
// refill, a result or a column resize.
void TfrmPrincipal::MarcarFalhas() {
    // A name wider than its column is shown cut with "…": its tooltip gives it whole.
    const int margem =
        dbGridProcessos_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dbGridProcessos_) + 1;
    // Approximates the room the view leaves for text: one pixel for the grid line and a margin on
    // each side. With a style margin of 2, margem is 3 and a column of 300 leaves 300 - 1 - 6 =
    // 293.
    const int larguraNome = dbGridProcessos_->columnWidth(1) - 1 - 2 * margem;
    const QFontMetrics medidas(dbGridProcessos_->font());
    std::vector<int> ids;
    for (int r = 0; r < dsGrid_->rowCount(); ++r) {
        const int id = dsGrid_->item(r, 0)->text().toInt();
        // Collected before the check on the header item, so a row skipped below still counts for
        // the tray.
        ids.push_back(id);
        const ResultadoRelatorio* falha = Falhas().De(id);
        const std::string dica = falha ? FalhasRelatorios::Dica(*falha) : std::string();
        QStandardItem* indicador = dsGrid_->verticalHeaderItem(r);
        if (!indicador) continue;  // a column resized while the rows are being laid out
        indicador->setData(falha ? QVariant(marcaFalha_) : QVariant(), kPapelMarca);
        indicador->setToolTip(falha ? DicaTexto(dica) : QString());
        for (int c = 0; c < dsGrid_->columnCount(); ++c)
            dsGrid_->item(r, c)->setToolTip(falha ? DicaTexto(dica) : QString());
        QStandardItem* nome = dsGrid_->item(r, 1);
        // Comes after the loop over the columns because it replaces the tooltip set there; for a
        // failed report it joins the whole name and the failure text.
        if (medidas.horizontalAdvance(nome->text()) > larguraNome) {
            const std::string inteiro = nome->text().toStdString();
            nome->setToolTip(DicaTexto(falha ? inteiro + "\n" + dica : inteiro));
        }
    }
    // There is no tray icon before FormCreate, yet the grid's rows may already need their marks.
    if (!bandeja_) return;
    QStringList nomes;
    for (const std::string& n : Falhas().Nomes(ids)) nomes << QString::fromStdString(n);
    bandeja_->MostrarFalhas(nomes);
}

// Returns 0 until CriarGrade attaches the model, and also while no row is current. AbrirHistorico
// takes that 0 as every report.
int TfrmPrincipal::IdSelecionado() const {
    if (dbGridProcessos_->model() != dsGrid_) return 0;
    const QModelIndex atual = dbGridProcessos_->currentIndex();
    if (!atual.isValid()) return 0;
    return dsGrid_->item(atual.row(), 0)->text().toInt();
}

void TfrmPrincipal::pmnuiOpenClick() {
    // Changing window flags hides a visible window, so the type is switched only while it is
    // hidden, and show() below creates it with the new type.
    if (!isVisible()) setWindowFlag(Qt::Tool, true);  // shown from the tray: no taskbar entry
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// close() ends up in closeEvent, which decides between hiding in the tray and minimising to the
// taskbar.
void TfrmPrincipal::BitBtn1Click() { close(); }

// The fallback covers id 0 and also an id that is not in the grid at the moment.
std::string TfrmPrincipal::NomeNaGrade(int idRelatorio) const {
    for (int r = 0; r < dsGrid_->rowCount(); ++r)
        if (dsGrid_->item(r, 0)->text().toInt() == idRelatorio) return dsGrid_->item(r, 1)->text().toStdString();
    return "todos os relatórios";
}

QMenu* TfrmPrincipal::MenuDaLinha(int linha) {
    auto* menu = new QMenu(this);
    const int id = dsGrid_->item(linha, 0)->text().toInt();
    auto* testar = menu->addAction("Testar destino");
    testar->setObjectName("pmnuiTestarDestino");
    // The id is captured rather than the row, because a refresh while the menu is open may move
    // the report to another row or remove it.
    connect(testar, &QAction::triggered, this, [this, id] { AbrirTesteDestino(id); });
    return menu;
}

void TfrmPrincipal::AbrirTesteDestino(int idRelatorio) {
    // The old dialog deletes itself on close, but only later, from the event loop. By then the
    // QPointer already refers to the new dialog, so the old one's end does not clear it. If the
    // user closes the dialog, the pointer becomes null by itself.
    if (testeDestino_) testeDestino_->close();  // one check at a time, the newest asked for
    auto* dialogo = new DialogoTesteDestino(this, monitor_, idRelatorio, NomeNaGrade(idRelatorio));
    testeDestino_ = dialogo;
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
}

void TfrmPrincipal::AbrirHistorico(int idRelatorio) {
    // The name is taken from the grid as it stands now; the dialog's title data does not follow
    // later refreshes.
    const std::string nome = NomeNaGrade(idRelatorio);
    if (historico_) historico_->close();  // one list at a time, the newest asked for
    auto* dialogo = new DialogoHistorico(this, idRelatorio, nome, CaminhoHistorico());
    historico_ = dialogo;
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
}

void TfrmPrincipal::btnPublicarClick() { monitor_.PublicarAgora(IdSelecionado()); }

void TfrmPrincipal::Timer1Timer() { monitor_.Timer1Timer(); }

// The event is refused on every path, so Qt never closes the window itself. What follows depends
// on the program's state: hidden when it is ending, hidden with its native window released when a
// tray is available, minimised otherwise.
void TfrmPrincipal::closeEvent(QCloseEvent* evento) {
    evento->ignore();  // closing never ends the monitor
    if (Aplicacao::Encerrando()) {
        hide();  // the program ends: nothing to come back to
        return;
    }
    if (bandeja_ && Bandeja::Disponivel()) {
        hide();
        // The hidden panel gives back its native window and is shown in a
        // fresh one: an X11 window that was once minimised keeps "start
        // iconic" in its hints and would come back minimised.
        destroy();
        return;
    }
    // Without a notification area a hidden window could never be brought
    // back: it goes to the taskbar instead, which a tool window has no place on.
    if (windowType() == Qt::Tool) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    showMinimized();
}

void TfrmPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Only a show made by the program asks for new rows, and an error in doing so must not
    // leave the event handler.
    if (!evento->spontaneous()) Guardado([this] { AtualizarGrade(); });
}

// Catches what derives from std::exception and passes it to the monitor; anything else thrown
// continues to the caller.
void TfrmPrincipal::Guardado(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& e) {
        monitor_.ErroGeral(e);
    }
}

}  // namespace revorar
