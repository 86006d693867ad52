#pragma once
// The one line that says how the last pass went, for a service manager to
// show (systemctl status): how many active reports are up to date, and the
// names of those whose last attempt failed.
#include <string>
#include <vector>

namespace revorar {

// "3 relatórios em dia, 1 com falha: Vendas por Produto"; past three names,
// the rest are counted ("... e mais 2").
std::string ResumoPassagem(size_t ativos, const std::vector<std::string>& falhas);

}  // namespace revorar
