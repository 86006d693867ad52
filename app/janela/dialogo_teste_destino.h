#pragma once
// "Testar destino": one report's destination checked without publishing,
// its steps shown as they come. The check runs off the window's thread, on
// a connection of its own (TesteEmCurso); closing the dialog stops it.
#include <QDialog>
#include <memory>
#include <string>

#include "app/monitor/teste_em_curso.h"

class QLabel;
class QPlainTextEdit;

namespace revorar {

class Monitor;

class DialogoTesteDestino : public QDialog {
public:
    DialogoTesteDestino(QWidget* pai, Monitor& monitor, int idRelatorio, const std::string& nome);
    ~DialogoTesteDestino() override;

    // What it shows so far: one line per step, then the end.
    QString Linhas() const;
    bool Terminado() const { return terminado_; }

private:
    void Acrescentar(const QString& linha);
    void Terminar(const ResultadoTeste& resultado);

    QPlainTextEdit* txtPassos_ = nullptr;
    QLabel* lblResultado_ = nullptr;
    bool terminado_ = false;
    std::unique_ptr<TesteEmCurso> teste_;
};

}  // namespace revorar
