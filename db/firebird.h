#pragma once
// The few pieces of Firebird's C++ interface that every db file needs:
// the master interface, a status object, and the translation of Firebird's
// exception into ErroBanco with the engine's own message text.
#include <firebird/Interface.h>
#include <ibase.h>

#include <string>
#include <utility>

#include "db/chamada_em_curso.h"
#include "db/dono.h"
#include "db/erro_banco.h"

namespace revorar::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// A status object for one call site, with the wrapper that turns its errors
// into FbException.
class Status {
public:
    Status() : status_(Master()->getStatus()), wrapper_(status_.get()) {}
    // The wrapper points into status_.
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Dono<Firebird::IStatus> status_;  // before wrapper_, which uses it
    Firebird::ThrowStatusWrapper wrapper_;
};

[[noreturn]] void Relancar(const Firebird::FbException& e);
// The engine's own error for an operation that was cancelled.
[[noreturn]] void LancarCancelada();

// The statement's length for Firebird; throws Erro for a statement that
// cannot be sent whole.
unsigned ComprimentoDe(const std::string& sql);

// Ends Firebird's engine and client threads in this process once every
// attachment is closed, so nothing of theirs still runs while the process
// ends.
void EncerrarMotor();

// Runs f, turning Firebird's exception into ErroBanco, and marks it as a
// call in progress for the watch on a database that stops answering.
template <typename F>
auto Chamar(F&& f) -> decltype(f()) {
    const MarcaChamada marca;
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        Relancar(e);
    }
}

}  // namespace revorar::fb
