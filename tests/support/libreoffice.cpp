/*
 * Converts all the workbooks in one LibreOffice run and then extracts the text of each PDF
 * separately. Results are keyed by the path as the caller gave it, while the empty key collects
 * error output.
 */
#include "libreoffice.h"

#include "pasta_temporaria.h"
#include "processo.h"

namespace revorar::teste {

bool LibreOfficeInstalado() { return Rodar("command -v soffice").status == 0; }

std::map<std::string, std::string> ImpressoPeloLibreOffice(const std::vector<std::string>& caminhos,
                                                           const std::string& idioma) {
    PastaTemporaria pasta;
    std::string arquivos;
    for (const std::string& c : caminhos) arquivos += " '" + c + "'";
    // A profile of its own: no other LibreOffice and no earlier run changes the result.
    const Saida conversao = Rodar("cd '" + pasta.Caminho() + "' && LC_ALL=" + idioma + " HOME='" + pasta.Caminho() +
                                  "' soffice --headless --norestore -env:UserInstallation=file://" + pasta.Caminho() +
                                  "/perfil --convert-to pdf --outdir '" + pasta.Caminho() + "'" + arquivos);
    std::map<std::string, std::string> r;
    if (conversao.status != 0) {
        // Nothing is read back after a failed conversion, so the map holds this entry alone.
        r[""] = conversao.texto;
        return r;
    }
    for (const std::string& c : caminhos) {
        // "/x/a.xls" becomes "a.pdf". The folder is dropped, so the workbooks of one call need
        // different base names.
        std::string nome = c.substr(c.find_last_of('/') + 1);
        nome = nome.substr(0, nome.find_last_of('.')) + ".pdf";
        const Saida texto = Rodar("pdftotext -layout '" + pasta / nome + "' -");
        // One unreadable PDF does not stop the rest; its output is appended to earlier errors.
        if (texto.status != 0) r[""] += texto.texto;
        else r[c] = texto.texto;
    }
    return r;
}

}  // namespace revorar::teste
