/*
 * Runs a program for a test: the constructor quotes the words into one command line, builds the
 * environment block, and starts the process with NUL as its input and a file in the object's
 * temporary folder for its output and errors. Aguardar and the destructor then work on the kept
 * process handle, while Saida reads that file back, even during the run. The free functions
 * convert words, paths and line ends between the two systems' forms.
 */
#include "processo_windows.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace revorar::teste {
namespace {

// The test's environment with `mudancas` applied, as CreateProcessW takes it.
std::wstring Ambiente(const std::vector<std::string>& mudancas) {
    std::map<std::wstring, std::wstring> variaveis;  // Windows sorts them by name
    wchar_t* bloco = ::GetEnvironmentStringsW();
    for (const wchar_t* p = bloco; *p; p += std::wcslen(p) + 1) {
        const std::wstring linha = p;
        const size_t igual = linha.find(L'=', 1);  // "=C:=C:\..." keeps its first '='
        if (igual != std::wstring::npos) variaveis[linha.substr(0, igual)] = linha.substr(igual + 1);
    }
    ::FreeEnvironmentStringsW(bloco);
    for (const std::string& m : mudancas) {
        const std::wstring linha = win::Largo(m);
        const size_t igual = linha.find(L'=');
        const std::wstring nome = linha.substr(0, igual), valor = linha.substr(igual + 1);
        if (valor.empty()) variaveis.erase(nome);
        else variaveis[nome] = valor;
    }
    // Each entry carries its own terminator and the return adds the one that closes the block: A=1
    // and B=2 give "A=1\0B=2\0\0".
    std::wstring r;
    for (const auto& [nome, valor] : variaveis) r += nome + L"=" + valor + L'\0';
    return r + L'\0';
}

}  // namespace

std::string CitarArgumento(const std::string& a) {
    // An empty word needs the quotes, or it would vanish from the command line.
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
    std::string r = "\"";
    size_t barras = 0;
    for (const char c : a) {
        if (c == '\\') {
            ++barras;
            continue;
        }
        // Backslashes are literal unless a quote follows, so they are held back until the next
        // character is known. One backslash before a quote becomes three and the quote; before a
        // letter it stays one.
        r.append(c == '"' ? barras * 2 + 1 : barras, '\\');
        barras = 0;
        r += c;
    }
    // Trailing backslashes are doubled so that the closing quote is not escaped.
    return r.append(barras * 2, '\\') + "\"";
}

std::string CaminhoWindows(const std::string& caminho) {
    if (caminho.empty() || caminho[0] != '/') return caminho;
    std::string r = "Z:" + caminho;
    std::replace(r.begin(), r.end(), '/', '\\');
    return r;
}

std::string SemCr(std::string texto) {
    texto.erase(std::remove(texto.begin(), texto.end(), '\r'), texto.end());
    return texto;
}

ProcessoWindows::ProcessoWindows(const std::vector<std::string>& argumentos, const std::vector<std::string>& ambiente) {
    std::string linha;
    for (const std::string& a : argumentos) linha += (linha.empty() ? "" : " ") + CitarArgumento(a);
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Append access puts every write at the end of the file, and the sharing flags let it be
    // opened for reading while the child holds it.
    const win::Handle saida(::CreateFileW(win::Largo(pasta_ / "saida.txt").c_str(), FILE_APPEND_DATA,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &herdavel,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const win::Handle entrada(
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel, OPEN_EXISTING, 0, nullptr));
    if (!saida || !entrada) throw std::runtime_error("sem arquivo para a saída do programa");
    STARTUPINFOW partida{};
    partida.cb = sizeof partida;
    partida.dwFlags = STARTF_USESTDHANDLES;
    partida.hStdInput = entrada.get();
    partida.hStdOutput = partida.hStdError = saida.get();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it needs a buffer of its own.
    std::wstring comando = win::Largo(linha);
    std::wstring bloco = Ambiente(ambiente);
    if (!::CreateProcessW(win::Largo(argumentos.at(0)).c_str(), comando.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, bloco.data(), nullptr, &partida, &info))
        throw std::runtime_error("o programa não pôde ser iniciado: " + win::TextoErro(::GetLastError()));
    ::CloseHandle(info.hThread);
    processo_ = win::Handle(info.hProcess);
    pid_ = info.dwProcessId;
}

ProcessoWindows::~ProcessoWindows() {
    // A zero wait only polls. Termination is asynchronous, hence the second wait, before the
    // members are destroyed.
    if (!Aguardar(0)) {
        ::TerminateProcess(processo_.get(), 99);
        ::WaitForSingleObject(processo_.get(), 10000);
    }
}

std::optional<int> ProcessoWindows::Aguardar(double segundos) {
    if (::WaitForSingleObject(processo_.get(), static_cast<DWORD>(segundos * 1000)) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD status = 0;
    ::GetExitCodeProcess(processo_.get(), &status);
    // Statuses above 0x7FFFFFFF come out negative, so compare them with a cast to int.
    return static_cast<int>(status);
}

std::string ProcessoWindows::Saida() const {
    try {
        return LerArquivo(pasta_ / "saida.txt");
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace revorar::teste
