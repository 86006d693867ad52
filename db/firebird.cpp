#include "db/firebird.h"

#include <algorithm>
#include <limits>

#include "db/cliente_firebird.h"
#include "platform/programa.h"
#include "platform/texto.h"

namespace revorar {

bool ErroBanco::Contem(intptr_t codigo) const {
    return std::find(codigos_.begin(), codigos_.end(), codigo) != codigos_.end();
}

std::string TextoDoErro(const std::exception& e) {
    const auto* banco = dynamic_cast<const ErroBanco*>(&e);
    if (!banco || !banco->DoMotor()) return e.what();
    const auto tem = [&](std::initializer_list<intptr_t> codigos) {
        return std::any_of(codigos.begin(), codigos.end(), [&](intptr_t c) { return banco->Contem(c); });
    };
    std::string sentido = "O banco de dados respondeu com um erro";
    if (tem({isc_lock_conflict, isc_update_conflict, isc_deadlock}))
        sentido = "O banco de dados recusou a alteração: o registro está em uso por outra transação";
    else if (tem({isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost}))
        sentido = "A comunicação com o servidor do banco de dados falhou";
    else if (tem({isc_login})) sentido = "O banco de dados recusou o usuário ou a senha";
    else if (tem({isc_shutdown, isc_att_shutdown})) sentido = "O banco de dados está desligado";
    else if (tem({isc_io_error})) sentido = "O banco de dados não conseguiu ler ou gravar o seu arquivo";
    else if (tem({isc_dsql_error, isc_sqlerr})) sentido = "O banco de dados recusou o comando SQL";
    return sentido + Detalhe(e.what());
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

// A NUL inside the text would end the statement there, silently dropping
// the rest (conditions, ORDER BY keys): a length of 0 reads up to the first
// NUL, and the parser stops at one even when given the whole length. Such a
// statement is refused before it goes.
unsigned ComprimentoDe(const std::string& sql) {
    if (const size_t nulo = sql.find('\0'); nulo != std::string::npos)
        throw Erro("O comando SQL tem um caractere nulo na posição " + std::to_string(nulo + 1) +
                   " e não foi enviado ao banco.");
    if (sql.size() > std::numeric_limits<unsigned>::max()) throw Erro("O comando SQL é longo demais.");
    return static_cast<unsigned>(sql.size());
}

namespace {

// The error of a status vector, in the engine's own words.
ErroBanco ErroDe(Firebird::IStatus* status) {
    char buf[2048];
    Util()->formatStatus(buf, sizeof buf, status);
    std::string texto = ComoUtf8(buf);
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    std::vector<intptr_t> codigos;
    // Status vector: pairs of (argument kind, value); isc_arg_gds carries the codes.
    const intptr_t* v = status->getErrors();
    for (size_t i = 0; v && v[i] != isc_arg_end;) {
        if (v[i] == isc_arg_gds) codigos.push_back(v[i + 1]);
        i += (v[i] == isc_arg_cstring) ? 3 : 2;
    }
    return ErroBanco(texto, std::move(codigos), true);
}

}  // namespace

void Relancar(const Firebird::FbException& e) { throw ErroDe(e.getStatus()); }

void LancarCancelada() {
    const Dono<Firebird::IStatus> status(Master()->getStatus());
    const intptr_t vetor[] = {isc_arg_gds, isc_cancelled, isc_arg_end};
    status->setErrors(vetor);
    throw ErroDe(status.get());
}

}  // namespace fb
}  // namespace revorar
