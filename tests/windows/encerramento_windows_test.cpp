// The requests to end on Windows (platform/pedidos_encerramento.h): the end
// of the session told to the program's hidden window is one request that
// the waiting thread takes, and the window is held from then on; asking
// whether the session may end is none. (The console's Ctrl+C and
// Ctrl+Break are not shown here: Wine without a terminal delivers no
// console control event.)
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/pedidos_encerramento.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

using namespace std::chrono_literals;

struct Procura {
    DWORD pid;
    HWND janela = nullptr;
};

// The hidden window of this process, once its thread has made it.
HWND JanelaDaSessao() {
    for (int vez = 0; vez < 250; ++vez) {
        Procura p{::GetCurrentProcessId()};
        ::EnumWindows(
            [](HWND h, LPARAM dados) -> BOOL {
                auto* procura = reinterpret_cast<Procura*>(dados);
                wchar_t classe[128] = {};
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                ::GetClassNameW(h, classe, 128);
                if (pid != procura->pid || std::wstring(classe) != win::kClasseJanelaEncerramento) return TRUE;
                procura->janela = h;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&p));
        if (p.janela) return p.janela;
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

// The next request's name, or "(nenhum)" when none comes within a while.
std::string ProximoPedido() {
    auto prometido = std::make_shared<std::promise<std::string>>();
    std::future<std::string> pedido = prometido->get_future();
    std::thread([prometido] { prometido->set_value(EsperarPedidoDeEncerramento()); }).detach();
    return pedido.wait_for(20s) == std::future_status::ready ? pedido.get() : "(nenhum)";
}

TEST(PedidosEncerramentoWindows, FimDaSessaoEUmPedidoEAJanelaFicaRetida) {
    ReservarPedidosDeEncerramento();
    const HWND janela = JanelaDaSessao();
    ASSERT_NE(janela, nullptr);
    EXPECT_FALSE(::IsWindowVisible(janela));

    // Whether the session may end: yes, and nothing is asked yet.
    DWORD_PTR resposta = 0;
    ASSERT_TRUE(
        ::SendMessageTimeoutW(janela, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &resposta));
    EXPECT_EQ(resposta, static_cast<DWORD_PTR>(TRUE));
    EXPECT_FALSE(OutroPedidoAte(std::chrono::steady_clock::now() + 300ms));
    // A session that goes on after all ends nothing.
    ::PostMessageW(janela, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(OutroPedidoAte(std::chrono::steady_clock::now() + 300ms));

    // The end of the session: a request, and the window is held from then on.
    ::PostMessageW(janela, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ProximoPedido(), "fim da sessão");
    EXPECT_FALSE(::SendMessageTimeoutW(janela, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &resposta));
}

}  // namespace
}  // namespace revorar
