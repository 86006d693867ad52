#pragma once
// The table of settings (platform/ajustes.h) as people read it: the
// sections of --ajuda, and the table of docs/settings.md, which a test keeps
// equal to this text (gerar_doc_ajustes writes it there).
#include <string>

namespace revorar {

// Every section of the table under its heading, one setting a line, wrapped
// at 79 columns, each with its default.
std::string TextoAjudaAjustes();

// The Markdown table (Variable | Meaning | Default), heading row included.
std::string TabelaMarkdownAjustes();

// The lines that enclose that table in docs/settings.md.
inline constexpr const char* kInicioTabelaDoc = "<!-- table of settings: made by gerar_doc_ajustes, do not edit -->\n";
inline constexpr const char* kFimTabelaDoc = "<!-- end of the table of settings -->\n";

}  // namespace revorar
