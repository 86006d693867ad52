/*
 * Starts the SMTP and HTTPS servers as child processes and reads from files what they received.
 * Each constructor has a certificate issued, passes it to the child and waits for the port the
 * child prints. The reading methods look at the files again on each call, and the waiting ones
 * repeat them until enough has come. LerEmail() turns one saved message into fields with the help
 * of a Python script.
 */
#include "servidores_alerta.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "processo.h"

namespace revorar::teste {
namespace {

bool Esperar(const std::function<bool()>& condicao, double segundos) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    // The condition is tried before the clock, so even a wait of 0 seconds gets one look.
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The whole line: an unbuffered Python (PYTHONUNBUFFERED) writes "PORTA",
// the space and the number one by one, and the digits may not be there yet.
int PortaImpressa(ProcessoFilho& p, const char* quem) {
    static const std::regex linha("PORTA ([0-9]+)\n");
    std::smatch m;
    std::string s;
    // m holds positions inside s, so s lives outside the lambda and keeps the matched output until
    // the number is read; on failure it gives the error its text.
    if (!Esperar([&] { return std::regex_search(s = p.Saida(), m, linha); }, 30))
        throw std::runtime_error(std::string(quem) + " não subiu: " + s);
    return std::stoi(m[1].str());
}

}  // namespace

ServidorSmtp::ServidorSmtp(const AutoridadeTeste& autoridade, Opcoes opcoes) : opcoes_(std::move(opcoes)) {
    const auto emitido = autoridade.Emitir("smtp", "IP:127.0.0.1");
    std::vector<std::string> linha{
        REVORAR_PYTHON, REVORAR_SERVIDOR_SMTP, "--porta",       std::to_string(opcoes_.porta),
        "--pasta",      pasta_ / "caixa",      "--certificado", emitido.certificado,
        "--chave",      emitido.chave,         "--usuario",     opcoes_.usuario,
        "--senha",      opcoes_.senha,         "--modo",        opcoes_.modo};
    for (const std::string& r : opcoes_.recusar) linha.insert(linha.end(), {"--recusar", r});
    processo_ = std::make_unique<ProcessoFilho>(linha);
    porta_ = PortaImpressa(*processo_, "o servidor SMTP");
}

std::string ServidorSmtp::Url() const {
    return std::string(opcoes_.modo == "smtps" ? "smtps" : "smtp") + "://127.0.0.1:" + std::to_string(porta_);
}

std::vector<std::string> ServidorSmtp::Mensagens() const {
    std::vector<std::string> r;
    std::error_code ec;
    // With an error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(pasta_ / "caixa", ec))
        if (e.path().extension() == ".eml") r.push_back(e.path());
    // Directory order is unspecified, so the file names decide the order.
    std::sort(r.begin(), r.end());
    return r;
}

bool ServidorSmtp::EsperarMensagens(size_t n, double segundos) const {
    // n is a minimum: extra messages pass, and 0 is met at once.
    return Esperar([&] { return Mensagens().size() >= n; }, segundos);
}

std::string ServidorSmtp::Sessoes() const { return LerArquivo(pasta_ / "caixa/sessoes.log"); }

EmailLido LerEmail(const std::string& arquivo) {
    const Saida s = Rodar(std::string("'") + REVORAR_PYTHON + "' '" + REVORAR_LER_EMAIL + "' '" + arquivo + "'");
    if (s.status != 0) throw std::runtime_error("leitor de e-mail: " + s.texto);
    const auto j = nlohmann::json::parse(s.texto);
    // The values follow the order of EmailLido's fields; the {} holds the place of anexos, filled
    // below from the files the script names.
    EmailLido e{j["assunto"], j["de"],         j["para"], j["tipo"],     j["charset"],
                j["corpo"],   j["cabecalhos"], {},        j["defeitos"], LerArquivo(arquivo)};
    for (const auto& a : j["anexos"]) e.anexos.push_back({a["nome"], a["tipo"], LerArquivo(a["arquivo"])});
    return e;
}

ServidorHttps::ServidorHttps(const AutoridadeTeste& autoridade, int codigo) {
    const auto emitido = autoridade.Emitir("https", "IP:127.0.0.1");
    // Made before the child starts, so Pedidos() has a file to read even when no request has come.
    EscreverArquivo(pasta_ / "pedidos.log", "");
    processo_ = std::make_unique<ProcessoFilho>(std::vector<std::string>{
        REVORAR_PYTHON, REVORAR_SERVIDOR_HTTPS, "--registro", pasta_ / "pedidos.log", "--certificado",
        emitido.certificado, "--chave", emitido.chave, "--codigo", std::to_string(codigo)});
    porta_ = PortaImpressa(*processo_, "o servidor HTTPS");
}

std::string ServidorHttps::Url(const std::string& caminho) const {
    return "https://127.0.0.1:" + std::to_string(porta_) + caminho;
}

std::vector<std::string> ServidorHttps::Pedidos() const {
    std::vector<std::string> r;
    std::istringstream in(LerArquivo(pasta_ / "pedidos.log"));
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) r.push_back(l);
    return r;
}

bool ServidorHttps::EsperarPedidos(size_t n, double segundos) const {
    return Esperar([&] { return Pedidos().size() >= n; }, segundos);
}

}  // namespace revorar::teste
