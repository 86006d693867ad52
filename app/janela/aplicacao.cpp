#include "app/janela/aplicacao.h"

#include <QIcon>

#include "app/janela/tfrm_principal.h"

// The resource initialiser must be named from the global namespace.
static void IniciarRecursos() { Q_INIT_RESOURCE(recursos); }

namespace revorar {
namespace {

bool encerrando = false;  // the window's thread only

}  // namespace

Aplicacao::Aplicacao(int& argc, char** argv, Mensagens& mensagens) : QApplication(argc, argv), mensagens_(mensagens) {
    setApplicationName("velmoraRevorarOZO");
    // No display name: X11 and Wayland would append it to every caption
    // ("Aviso do Sistema — velmora Revorar OZO").
    setWindowIcon(IconePrograma());
    setQuitOnLastWindowClosed(false);  // closing the panel only hides it
}

QIcon Aplicacao::IconePrograma() { return Icone("velmora-%1.png", {16, 32, 48, 64}); }
QIcon Aplicacao::IconeAviso() { return Icone("velmora-aviso-%1.png", {16, 32, 48, 64}); }
QIcon Aplicacao::MarcaFalha() { return Icone("aviso-%1.png", {11, 22}); }

QIcon Aplicacao::Icone(const char* modelo, std::initializer_list<int> tamanhos) {
    IniciarRecursos();
    QIcon icone;
    for (int tamanho : tamanhos) icone.addFile(QString(":/icones/") + QString(modelo).arg(tamanho));
    return icone;
}

bool Aplicacao::Encerrando() { return encerrando; }

// Quitting closes every window first and gives up while one stays visible.
bool Aplicacao::event(QEvent* evento) {
    if (evento->type() == QEvent::Quit) encerrando = true;
    return QApplication::event(evento);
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
