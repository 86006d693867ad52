#include "app/janela/aplicacao.h"

#include <QIcon>

#include "app/janela/tfrm_principal.h"

// The resource initialiser must be named from the global namespace.
static void IniciarRecursos() { Q_INIT_RESOURCE(recursos); }

namespace revorar {

Aplicacao::Aplicacao(int& argc, char** argv, Mensagens& mensagens) : QApplication(argc, argv), mensagens_(mensagens) {
    setApplicationName("velmoraRevorarOZO");
    setApplicationDisplayName(kTituloAplicacao);
    setWindowIcon(IconePrograma());
    setQuitOnLastWindowClosed(false);  // closing the panel only hides it
}

QIcon Aplicacao::IconePrograma() {
    IniciarRecursos();
    QIcon icone;
    for (int tamanho : {16, 32, 48, 64}) icone.addFile(QString(":/icones/velmora-%1.png").arg(tamanho));
    return icone;
}

bool Aplicacao::notify(QObject* destino, QEvent* evento) {
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& e) {
        mensagens_.Mostrar(e.what(), kTituloAplicacao, Icone::Erro);
    } catch (const FimDoPrograma&) {
        throw;
    } catch (...) {
        mensagens_.Mostrar("Erro desconhecido", kTituloAplicacao, Icone::Erro);
    }
    return false;
}

}  // namespace revorar
