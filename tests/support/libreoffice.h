#pragma once
// Workbooks as a full spreadsheet application prints them: LibreOffice,
// headless, converts them to PDF under a given locale, and pdftotext reads
// the pages back as laid out, so a column too narrow shows as ###.
#include <map>
#include <string>
#include <vector>

namespace revorar::teste {

bool LibreOfficeInstalado();

// The printed text of each workbook, by its path, with LibreOffice set to
// `idioma` ("pt_BR.UTF-8", "en_US.UTF-8"); a failure gives its output in
// place of a text, under the key "".
std::map<std::string, std::string> ImpressoPeloLibreOffice(const std::vector<std::string>& caminhos,
                                                           const std::string& idioma);

}  // namespace revorar::teste
