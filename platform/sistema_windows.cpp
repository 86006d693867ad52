/*
 * Converts text between UTF-8 and the UTF-16 of Windows, maps Win32 error codes to errno values,
 * and reads system messages and environment variables as UTF-8. The conversions and Variavel call
 * the API twice, first to measure and then to fill a buffer of that size.
 */
#include "platform/sistema_windows.h"

#include <cerrno>
#include <vector>

namespace revorar::win {

std::wstring Largo(const std::string& utf8) {
    // The API treats a length of zero as an error, so empty text returns before it.
    if (utf8.empty()) return {};
    // With an explicit length no terminating zero is counted or written: "é" is two bytes in and
    // one unit out.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring r(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
    return r;
}

std::string Utf8(const wchar_t* texto, size_t n) {
    if (n == 0) return {};
    const int k = ::WideCharToMultiByte(CP_UTF8, 0, texto, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<size_t>(k), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, texto, static_cast<int>(n), r.data(), k, nullptr, nullptr);
    return r;
}

std::string Utf8(const std::wstring& texto) { return Utf8(texto.data(), texto.size()); }

// Several Win32 codes fold into one errno: a file another process holds locked becomes EACCES, and
// a code not listed becomes EIO.
int ErrnoDe(DWORD erro) {
    switch (erro) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER: return EINVAL;
        default: return EIO;
    }
}

std::string TextoErro(DWORD erro) {
    wchar_t* texto = nullptr;
    // Windows allocates the text and stores its address in `texto`, hence the cast and the
    // LocalFree below. Inserts such as %1 stay as they are, since no arguments are passed.
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, erro, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::string r = n > 0 ? Utf8(texto, n) : std::string();
    if (texto) ::LocalFree(texto);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ' || r.back() == '.')) r.pop_back();
    // The number stays even when the system has no message: an unknown code 99999 gives "erro
    // (99999)".
    return (r.empty() ? std::string("erro") : r) + " (" + std::to_string(erro) + ")";
}

std::string Variavel(const wchar_t* nome) {
    const DWORD n = ::GetEnvironmentVariableW(nome, nullptr, 0);
    if (n == 0) return {};
    std::vector<wchar_t> buf(n);
    const DWORD k = ::GetEnvironmentVariableW(nome, buf.data(), n);
    // The measuring call counts the terminating zero and the filling call does not: a value of 5
    // units gives `n` 6 and `k` 5. If the value grew between the calls, `k` is not below `n` and
    // the result is empty.
    return k > 0 && k < n ? Utf8(buf.data(), k) : std::string();
}

}  // namespace revorar::win
