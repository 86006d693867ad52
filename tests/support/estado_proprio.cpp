// Compiled into every test program: before any test runs, the program gets
// folders of its own for what the monitor and the tools it starts keep per
// user (the log under XDG_STATE_HOME, the single-instance lock under
// XDG_RUNTIME_DIR, anything under HOME), so no test writes into the
// caller's; and a lock folder of its own for the embedded Firebird engine
// (FIREBIRD_LOCK): in the machine's /tmp/firebird, a trace or audit session
// of any other Firebird process on the machine would reach our engines.
// Children inherit them (a monitor and isql-fb opening the test's database
// share its lock folder, as they must); a test that needs other folders
// sets its own on top. Removed when the program ends. A service manager's
// notify socket (NOTIFY_SOCKET) is not passed on either.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class EstadoProprio {
public:
    EstadoProprio() : dono_(getpid()) {
        const char* base = std::getenv("TMPDIR");
        std::string modelo = std::string(base && *base ? base : "/tmp") + "/revorar-usuario-XXXXXX";
        if (!mkdtemp(modelo.data())) return;
        raiz_ = modelo;
        for (const auto& [variavel, pasta] :
             {std::pair{"XDG_STATE_HOME", "estado"}, std::pair{"HOME", "casa"},
              std::pair{"XDG_RUNTIME_DIR", "execucao"}, std::pair{"FIREBIRD_LOCK", "firebird-trava"}}) {
            const std::string caminho = raiz_ + "/" + pasta;
            ::mkdir(caminho.c_str(), 0700);  // private, as the XDG folders are
            ::setenv(variavel, caminho.c_str(), 1);
        }
        // Nor does it speak to a service manager that runs the tests: a test
        // that wants one brings its own socket.
        for (const char* variavel : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) ::unsetenv(variavel);
    }
    ~EstadoProprio() {
        // Only the test program itself: a forked child that exits never removes it.
        if (raiz_.empty() || getpid() != dono_) return;
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }
    EstadoProprio(const EstadoProprio&) = delete;
    EstadoProprio& operator=(const EstadoProprio&) = delete;

private:
    pid_t dono_;
    std::string raiz_;
};

const EstadoProprio estadoProprio;

}  // namespace
