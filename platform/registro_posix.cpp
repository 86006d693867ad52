/*
 * Starts the log's writer threads with signals blocked, and builds the log file's path from the
 * environment or the home folder.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "platform/pasta_pessoal.h"
#include "platform/registro.h"
#include "platform/registro_sistema.h"

namespace revorar {

void IniciarLinhaSemSinais(std::function<void()> corpo) {
    // Created with every signal blocked, the thread inherits the mask.
    sigset_t todos, antes;
    sigfillset(&todos);
    pthread_sigmask(SIG_SETMASK, &todos, &antes);
    std::thread(std::move(corpo)).detach();
    // The caller gets its own mask back; only the new thread keeps the signals blocked.
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
}

std::string CaminhoArquivoRegistro() {
    std::string base;
    if (const char* estado = std::getenv("XDG_STATE_HOME"); estado && estado[0] == '/') {
        base = estado;
    } else {
        const std::string home = PastaPessoal();
        // Without a home the path is empty, which RegistrarEmArquivo takes as no file.
        if (home.empty()) return {};
        base = home + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/velmora/velmoraRevorarOZO.log";
}

}  // namespace revorar
