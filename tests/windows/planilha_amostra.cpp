// Writes a small report workbook with the Windows build's writer, as the
// report sheets write theirs: bold titles, texts with accents, a code kept
// as text, a date, currency, a formatted number and a totals row of sums.
// Usage: planilha_amostra out.xls. The Linux side reads it back with xlrd,
// Gnumeric and LibreOffice (ler_amostra_no_linux.cmake).
#include <cstdio>
#include <exception>

#include "platform/data_hora.h"
#include "platform/decimal.h"
#include "sheet/xls/pasta_continua.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s saida.xls\n", argv[0]);
        return 2;
    }
    try {
        using revorar::DataHora;
        using revorar::Decimal;
        revorar::xls::PastaContinua pasta(argv[1], "Vendas Março");
        pasta.LinhaTitulo();
        const char* titulos[] = {"Código", "Cliente", "Emissão", "Valor", "Quantidade"};
        for (int c = 1; c <= 5; ++c) {
            pasta.Texto(c, titulos[c - 1]);
            pasta.Negrito(c);
        }
        struct Linha {
            const char* codigo;
            const char* cliente;
            DataHora emissao;
            int64_t centavos;
            double quantidade;
        } linhas[] = {
            {"'00042", "Ação & Cia São João", DataHora::De(2024, 3, 1), 123456, 12.5},
            {"'00043", "Pão de Açúcar Ltda.", DataHora::De(2024, 3, 15), 9990, 3},
            {"'00044", "Ótica Índigo ME", DataHora::De(2024, 3, 31), 100000000, 1234.25},
        };
        for (const Linha& l : linhas) {
            pasta.LinhaDados();
            pasta.Texto(1, l.codigo);
            pasta.Texto(2, l.cliente);
            pasta.Data(3, l.emissao);
            pasta.Moeda(4, Decimal{l.centavos, 2});
            pasta.Formato(5, "#.##0,00");
            pasta.Double(5, l.quantidade);
        }
        pasta.LinhaTotais();
        pasta.Texto(1, "Total");
        pasta.Negrito(1);
        pasta.Soma(4);
        pasta.Soma(5);
        pasta.Salvar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
