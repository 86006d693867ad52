/*
 * Cuts a text into tokens at spaces only; a tab stays inside its token.
 */
#include "platform/iniciar_processo.h"

#include <algorithm>

namespace revorar {

std::vector<std::string> SepararEmBrancos(std::string_view texto) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < texto.size()) {
        if (texto[i] == ' ') {
            ++i;
            continue;
        }
        // After the last token find gives npos, which min cuts to the text's size: 4 for "ab c".
        const size_t fim = std::min(texto.find(' ', i), texto.size());
        tokens.emplace_back(texto.substr(i, fim - i));
        i = fim;
    }
    return tokens;
}

}  // namespace revorar
