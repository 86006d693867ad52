#pragma once
// The servers the fixture Servidores.Iniciar runs on the Linux side for
// these tests (tests/support/servidores_teste.cpp): their ports, accounts
// and folders as its description file says, the folders as this Wine
// prefix shows them. A test that needs them skips without the file (a
// test program run by hand, outside ctest).
#include <map>
#include <string>

namespace revorar::teste {

class ServidoresLinux {
public:
    // Null when the description is not there.
    static const ServidoresLinux* Ler();
    // The value of `nome`; throws when the file has none.
    const std::string& operator[](const std::string& nome) const;
    bool Tem(const std::string& nome) const { return valores_.count(nome) != 0; }
    int Porta(const std::string& nome) const { return std::stoi((*this)[nome]); }
    // A Linux path of the description as this prefix shows it (Z:\...).
    std::string Caminho(const std::string& nome) const;

private:
    std::map<std::string, std::string> valores_;
};

}  // namespace revorar::teste
