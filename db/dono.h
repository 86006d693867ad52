#pragma once
// The one owner of a Firebird interface: it gives the interface back exactly
// once, on every path. Reference-counted interfaces (attachments,
// transactions, statements, cursors, blobs, metadata, providers) are
// released; disposable ones (parameter builders, status objects) disposed.
//
// Firebird's ending calls (detach, commit, rollback, close, free) release the
// interface themselves when they succeed and leave it to the caller when they
// fail; Terminar and TerminarOuLiberar put that rule in one place.
#include <type_traits>
#include <utility>

// Declared only, so that headers can hold owners without all of Firebird's
// interface: an owner is made and given back where firebird.h is included.
namespace Firebird {
class IReferenceCounted;
}  // namespace Firebird

namespace revorar::fb {

template <typename T>
class Dono {
public:
    Dono() = default;
    explicit Dono(T* objeto) : p_(objeto) {}
    ~Dono() { Liberar(); }

    // One owner only: a copy would give the interface back twice.
    Dono(const Dono&) = delete;
    Dono& operator=(const Dono&) = delete;
    Dono(Dono&& outro) noexcept : p_(std::exchange(outro.p_, nullptr)) {}
    Dono& operator=(Dono&& outro) noexcept {
        if (this != &outro) {
            Liberar();
            p_ = std::exchange(outro.p_, nullptr);
        }
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Gives the interface back now, without a word to the server.
    void Liberar() noexcept {
        if (T* p = std::exchange(p_, nullptr)) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>) p->release();
            else p->dispose();
        }
    }

    // Ends the object with `fim(interface)`, one of Firebird's ending calls.
    // Its failure reaches the caller, and the interface stays here to be
    // released.
    template <typename F>
    void Terminar(F&& fim) {
        if (!p_) return;
        std::forward<F>(fim)(p_);
        p_ = nullptr;  // the ending call released it
    }

    // The same where a failure has nobody to go to (destructors, paths that
    // are failing already): the interface is then only released.
    template <typename F>
    void TerminarOuLiberar(F&& fim) noexcept {
        try {
            Terminar(std::forward<F>(fim));
        } catch (...) {
            Liberar();
        }
    }

private:
    T* p_ = nullptr;
};

}  // namespace revorar::fb
