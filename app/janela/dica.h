#pragma once
// A tooltip that shows an outside text (a database's or a server's message)
// as it is: its line breaks kept, and never read as markup.
#include <QString>
#include <QTextDocument>
#include <string>

namespace revorar {

inline QString DicaTexto(const std::string& texto) {
    QString t = QString::fromStdString(texto);
    t.replace("\r\n", "\n").replace('\r', '\n');
    if (!Qt::mightBeRichText(t)) return t;
    return "<p style='white-space:pre-wrap'>" + t.toHtmlEscaped() + "</p>";
}

}  // namespace revorar
