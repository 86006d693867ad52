#include <mutex>
#include <thread>

#include "platform/pedidos_encerramento.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

// One count per request; the waiting thread takes them one by one.
HANDLE Pedidos() {
    static const HANDLE semaforo = ::CreateSemaphoreW(nullptr, 0, 1000, nullptr);
    return semaforo;
}

std::mutex travaNome;
std::string nomeUltimo;

void Pedir(const char* nome) {
    {
        const std::lock_guard lock(travaNome);
        nomeUltimo = nome;
    }
    ::ReleaseSemaphore(Pedidos(), 1, nullptr);
}

// Windows ends the process when the handler returns: it is held until the
// program, told above, ends itself (within a few seconds, forced or not).
[[noreturn]] void Segurar() {
    for (;;) ::Sleep(INFINITE);
}

BOOL WINAPI Console(DWORD evento) {
    switch (evento) {
        case CTRL_C_EVENT: Pedir("Ctrl+C"); return TRUE;
        case CTRL_BREAK_EVENT: Pedir("Ctrl+Break"); return TRUE;
        case CTRL_CLOSE_EVENT: Pedir("console fechado"); Segurar();
        case CTRL_LOGOFF_EVENT: Pedir("fim da sessão"); Segurar();
        case CTRL_SHUTDOWN_EVENT: Pedir("desligamento do Windows"); Segurar();
        default: return FALSE;
    }
}

// A program that has loaded user32 (Qt, even without a window) gets no
// console event at the end of the session: it is told to its top-level
// windows, of which this hidden one is always there.
LRESULT CALLBACK Sessao(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
    if (mensagem == WM_QUERYENDSESSION) return TRUE;
    if (mensagem == WM_ENDSESSION) {
        if (w) {
            Pedir((static_cast<DWORD>(l) & ENDSESSION_LOGOFF) ? "fim da sessão" : "desligamento do Windows");
            Segurar();
        }
        return 0;
    }
    return ::DefWindowProcW(janela, mensagem, w, l);
}

void JanelaDaSessao() {
    WNDCLASSW classe{};
    classe.lpfnWndProc = Sessao;
    classe.hInstance = ::GetModuleHandleW(nullptr);
    classe.lpszClassName = win::kClasseJanelaEncerramento;
    ::RegisterClassW(&classe);
    // Never shown; not a message-only window, which the end of the session skips.
    if (!::CreateWindowExW(0, win::kClasseJanelaEncerramento, L"velmora Revorar OZO", WS_OVERLAPPED, 0, 0, 0, 0,
                           nullptr, nullptr, classe.hInstance, nullptr))
        return;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

void ReservarPedidosDeEncerramento() {
    Pedidos();
    ::SetConsoleCtrlHandler(Console, TRUE);
    std::thread(JanelaDaSessao).detach();
}

std::string EsperarPedidoDeEncerramento() {
    ::WaitForSingleObject(Pedidos(), INFINITE);
    const std::lock_guard lock(travaNome);
    return nomeUltimo;
}

bool OutroPedidoAte(std::chrono::steady_clock::time_point limite) {
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    const DWORD ms = falta.count() > 0 ? static_cast<DWORD>(falta.count()) : 0;
    return ::WaitForSingleObject(Pedidos(), ms) == WAIT_OBJECT_0;
}

}  // namespace revorar
