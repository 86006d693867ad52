#include "db/firebird.h"

#include <algorithm>

#include "db/cliente_firebird.h"
#include "platform/programa.h"
#include "platform/texto.h"

namespace revorar {

bool ErroBanco::Contem(intptr_t codigo) const {
    return std::find(codigos_.begin(), codigos_.end(), codigo) != codigos_.end();
}

namespace fb {

Firebird::IMaster* Master() {
    // A client that failed to load throws here, and is tried again at the
    // next call.
    static Firebird::IMaster* master = CarregarClienteFirebird(PastaPrograma());
    return master;
}

Firebird::IUtil* Util() { return Master()->getUtilInterface(); }

void EncerrarMotor() {
    Status st;
    const Dono<Firebird::IProvider> provedor(Master()->getDispatcher());
    try {
        provedor->shutdown(&st, 0, fb_shutrsn_app_stopped);
    } catch (const Firebird::FbException&) {
        // Ending anyway: nothing left to do about it.
    }
}

void Relancar(const Firebird::FbException& e) {
    char buf[2048];
    Util()->formatStatus(buf, sizeof buf, e.getStatus());
    std::string texto = ComoUtf8(buf);
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    std::vector<intptr_t> codigos;
    // Status vector: pairs of (argument kind, value); isc_arg_gds carries the codes.
    const intptr_t* v = e.getStatus()->getErrors();
    for (size_t i = 0; v && v[i] != isc_arg_end;) {
        if (v[i] == isc_arg_gds) codigos.push_back(v[i + 1]);
        i += (v[i] == isc_arg_cstring) ? 3 : 2;
    }
    throw ErroBanco(texto, std::move(codigos));
}

}  // namespace fb
}  // namespace revorar
