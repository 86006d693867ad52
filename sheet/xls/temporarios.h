#pragma once
// The temporary files workbooks are built and saved under: in the target's
// own folder (so a rename publishes them whole), named ".~" + target name +
// "." + 8 hex digits + ".tmp" so that the ones a killed process left behind
// can be told from anything else and removed. While a temporary exists it
// is listed in a process-wide registry.
#include <string>
#include <string_view>
#include <vector>

#include "platform/descritor.h"

namespace revorar::xls {

// Creates a new, empty temporary file for `destino` and returns its open
// descriptor, open for writing; `caminho` receives its path. Throws Erro
// naming `destino` and the reason when the folder does not take it.
Descritor CriarTemporario(const std::string& destino, std::string& caminho);

// A temporary file for `destino`, created empty, removed with the object
// unless it was published.
class Temporario {
public:
    // Throws Erro as CriarTemporario does.
    explicit Temporario(std::string destino);
    ~Temporario();
    Temporario(const Temporario&) = delete;
    Temporario& operator=(const Temporario&) = delete;

    const std::string& Caminho() const { return caminho_; }
    // Renames it over the destination, which from then on is this file.
    // Throws Erro naming the destination when the rename fails.
    void Publicar();

private:
    std::string destino_, caminho_;
};

// Whether a file name is one CriarTemporario gives, or one that earlier
// versions gave (".NAME.xls." + 8 hex digits + ".tmp").
bool EhNomeTemporario(std::string_view nome);

// Removes the temporaries in `pasta` that no running save of this process
// holds (those of a killed process); returns how many were removed. A
// missing folder has none.
int RemoverTemporariosAbandonados(const std::string& pasta);

// The registry: temporaries in use now (being saved, or holding a workbook
// being built). CriarTemporario registers; Esquecer when done with it.
void EsquecerTemporario(const std::string& caminho);
std::vector<std::string> TemporariosEmUso();

// The reason of a failed file operation, as the messages give it.
std::string MotivoFalha(int erro);

}  // namespace revorar::xls
