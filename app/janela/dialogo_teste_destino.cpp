/*
 * Shows the progress of one destination check in a dialog while the check itself runs elsewhere.
 * The constructor builds the widgets, then hands the monitor three callbacks; each converts its
 * data to something self-contained and queues an action to the dialog. The queued actions append
 * lines to the text box, and the last one also fills the result label and marks the dialog as
 * finished.
 */
#include "app/janela/dialogo_teste_destino.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ciclo/teste_destino.h"
#include "app/monitor/monitor.h"

namespace revorar {

DialogoTesteDestino::DialogoTesteDestino(QWidget* pai, Monitor& monitor, int idRelatorio, const std::string& nome)
    : QDialog(pai) {
    setObjectName("frmTesteDestino");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString("Testar destino - " + nome));
    resize(760, 300);
    auto* layout = new QVBoxLayout(this);
    txtPassos_ = new QPlainTextEdit(this);
    txtPassos_->setObjectName("txtPassos");
    txtPassos_->setReadOnly(true);
    txtPassos_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPassos_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(txtPassos_);
    lblResultado_ = new QLabel("Conferindo o destino, sem publicar nada...", this);
    lblResultado_->setObjectName("lblResultado");
    lblResultado_->setTextFormat(Qt::PlainText);  // a server's words are no markup
    lblResultado_->setWordWrap(true);
    layout->addWidget(lblResultado_);
    auto* fechar = new QPushButton("Fechar", this);
    fechar->setObjectName("btnFechar");
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(fechar, 0, Qt::AlignRight);

    // From the check's thread to this one, queued: the widgets are this thread's.
    const auto noDialogo = [this](std::function<void()> acao) {
        QMetaObject::invokeMethod(this, std::move(acao), Qt::QueuedConnection);
    };
    TesteEmCurso::Retornos retornos;
    retornos.aoLer = [this, noDialogo](const std::string& destino) {
        // The text is copied into a QString held by the queued lambda, because the lambda runs
        // after this callback and its reference parameter may be gone.
        noDialogo([this, linha = QString::fromStdString(destino)] { Acrescentar(linha); });
    };
    retornos.aoPasso = [this, noDialogo](const PassoTeste& passo) {
        noDialogo([this, linha = QString::fromStdString(LinhaPasso(passo))] { Acrescentar(linha); });
    };
    retornos.aoFim = [this, noDialogo](const ResultadoTeste& resultado) {
        noDialogo([this, resultado] { Terminar(resultado); });
    };
    // Queued actions run only once this thread is back in its event loop, so none can arrive in
    // the middle of the constructor.
    teste_ = monitor.TestarDestino(idRelatorio, std::move(retornos));
}

// Calls still queued after the join are discarded by Qt with their receiver, so no lambda runs on
// a deleted dialog.
DialogoTesteDestino::~DialogoTesteDestino() {
    teste_.reset();  // stopped and joined before the widgets go
}

QString DialogoTesteDestino::Linhas() const { return txtPassos_->toPlainText(); }

void DialogoTesteDestino::Acrescentar(const QString& linha) { txtPassos_->appendPlainText(linha); }

void DialogoTesteDestino::Terminar(const ResultadoTeste& resultado) {
    const QString fim = QString::fromStdString(LinhaResultado(resultado));
    Acrescentar(fim);
    lblResultado_->setText(fim);
    terminado_ = true;
}

}  // namespace revorar
