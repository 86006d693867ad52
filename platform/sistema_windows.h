#pragma once
// What the Windows forms of the platform services share: <windows.h>
// without its rarely used parts and macros that clash with ordinary names,
// and the conversions at the edge of the system, where paths and texts
// turn from the program's UTF-8 into Windows' UTF-16 and back. Included by
// the *_windows.cpp files only.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// What the services use beyond it, after it as they need: access lists,
// the shell's start of a program, its links and folders.
#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
// objbase.h's `#define interface struct` would rename every parameter so called.
#undef interface

#include <string>

namespace revorar::win {

std::wstring Largo(const std::string& utf8);
std::string Utf8(const wchar_t* texto, size_t n);
std::string Utf8(const std::wstring& texto);

// A Win32 error code as the errno value the portable code compares with.
int ErrnoDe(DWORD erro);
// The system's text for a Win32 error code, without its line end.
std::string TextoErro(DWORD erro);

// The value of an environment variable (empty when unset), read as UTF-16
// so that a folder name with accents comes through whole.
std::string Variavel(const wchar_t* nome);

// The class of the hidden window that the end of the session is told to
// (pedidos_encerramento_windows.cpp).
inline constexpr const wchar_t* kClasseJanelaEncerramento = L"velmoraRevorarOZO.Encerramento";

// Owner of a kernel handle, closed once.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Fechar(); }
    Handle(Handle&& outro) noexcept : h_(outro.Soltar()) {}
    Handle& operator=(Handle&& outro) noexcept {
        if (this != &outro) {
            Fechar();
            h_ = outro.Soltar();
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE Soltar() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }
    void Fechar() {
        if (*this) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace revorar::win
