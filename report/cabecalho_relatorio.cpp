/*
 * Fills the three texts of a page header; the period needs both of its days, and a missing date
 * leaves its text untouched.
 */
#include "report/cabecalho_relatorio.h"

namespace revorar {

CabecalhoPagina CabecalhoRelatorio(const std::string& nome, const DadosImpressao& d) {
    CabecalhoPagina c;
    c.esquerda = nome;
    if (d.inicio && d.fim)
        c.centro = "Período: " + d.inicio->Formatar("dd/mm/yyyy") + " a " + d.fim->Formatar("dd/mm/yyyy");
    if (d.geradaEm) c.direita = "Gerada em " + d.geradaEm->Formatar("dd/mm/yyyy hh:nn");
    return c;
}

}  // namespace revorar
