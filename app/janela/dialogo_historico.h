#pragma once
// "Histórico": the recent attempts of one report (or of all), read from the
// run history on a connection of its own on the window's thread. The file
// is in WAL mode, so reading never waits for a pass writing to it.
#include <QDialog>
#include <string>

class QTableWidget;
class QLabel;

namespace revorar {

class DialogoHistorico : public QDialog {
public:
    // idRelatorio 0: every report's attempts.
    DialogoHistorico(QWidget* pai, int idRelatorio, const std::string& nome, const std::string& caminhoHistorico);
    QTableWidget* Grade() const { return grade_; }

    static constexpr int kTentativasMostradas = 200;

private:
    QTableWidget* grade_ = nullptr;
    QLabel* lblSituacao_ = nullptr;
};

}  // namespace revorar
