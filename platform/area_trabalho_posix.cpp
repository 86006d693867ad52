/*
 * Finds the user's desktop folder and writes launcher files in the format desktops read. The
 * folder comes from xdg-user-dir, with $HOME as the fallback. GravarLancador escapes the program's
 * path twice, first with ExecDoLancador's quoting and then with ValorTexto's string escapes; the
 * order matters because a reader undoes them in reverse.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/area_trabalho.h"
#include "platform/extensao.h"
#include "platform/programa.h"

namespace revorar {
namespace {

// What xdg-user-dir prints, without its line end; empty when it is missing
// or fails.
std::string PerguntarXdg() {
    FILE* p = ::popen("xdg-user-dir DESKTOP 2>/dev/null", "r");
    if (!p) return {};
    std::string saida;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) saida.append(buf, n);
    const int st = ::pclose(p);
    if (st != 0) return {};
    while (!saida.empty() && (saida.back() == '\n' || saida.back() == '\r')) saida.pop_back();
    return saida;
}

// A string value of a desktop entry: backslash and line ends escaped.
std::string ValorTexto(const std::string& s) {
    std::string r;
    for (const char c : s) {
        switch (c) {
            case '\\': r += "\\\\"; break;
            case '\n': r += "\\n"; break;
            case '\r': r += "\\r"; break;
            case '\t': r += "\\t"; break;
            default: r += c;
        }
    }
    return r;
}

}  // namespace

std::string PastaAreaTrabalhoUsuario() {
    std::string pasta = PerguntarXdg();
    // Only an absolute path is taken. The trimming stops at one character, so the root keeps its
    // separator.
    if (!pasta.empty() && pasta.front() == kSeparador) {
        while (pasta.size() > 1 && pasta.back() == kSeparador) pasta.pop_back();
        return pasta;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    std::string h = home;
    while (h.size() > 1 && h.back() == kSeparador) h.pop_back();
    return h + "/Desktop";
}

std::string ExecDoLancador(const std::string& alvo) {
    static constexpr std::string_view kReservados = " \t\n\"'\\><~|&;$*?#()`";
    std::string r;
    bool aspas = false;
    // The whole path is scanned first, since the opening quote has to be written before any
    // character that needs it.
    for (const char c : alvo) aspas = aspas || kReservados.find(c) != std::string_view::npos;
    if (aspas) r += '"';
    for (const char c : alvo) {
        // `%` starts a field code in Exec, so a literal one is doubled, quoted or not.
        if (c == '%') {
            r += "%%";
            continue;
        }
        // For /opt/a b$c the space calls for quotes and the result is "/opt/a b\$c"; ValorTexto
        // then doubles that backslash.
        if (aspas && (c == '"' || c == '`' || c == '$' || c == '\\')) r += '\\';
        r += c;
    }
    if (aspas) r += '"';
    return r;
}

bool GravarLancador(const std::string& arquivo, const std::string& alvo, const std::string& descricao) {
    const std::string nome = SemExtensao(NomeDe(arquivo));
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Version=1.0\n"
          << "Name=" << ValorTexto(nome) << "\n"
          << "Comment=" << ValorTexto(descricao) << "\n"
          << "Exec=" << ValorTexto(ExecDoLancador(alvo)) << "\n"
          << "Terminal=false\n";
        // Flushed here so that a failed write, such as on a full disk, shows in the stream's state
        // before success is reported.
        f.flush();
        if (!f) return false;
    }
    // Desktops start only launchers that are executable.
    return ::chmod(arquivo.c_str(), 0755) == 0;
}

}  // namespace revorar
