// Writes how it was started (its command line, and whether the database
// password reached it) to the file ANOTAR_PARTIDA_ARQUIVO names, so a test
// sees what the shell handed over.
#include <windows.h>

#include <string>

int wmain() {
    wchar_t arquivo[1024];
    if (GetEnvironmentVariableW(L"ANOTAR_PARTIDA_ARQUIVO", arquivo, 1024) == 0) return 2;
    std::wstring texto = GetCommandLineW();
    texto += GetEnvironmentVariableW(L"ISC_PASSWORD", nullptr, 0) > 0 ? L"\nsenha" : L"\nsem senha";
    const std::wstring temporario = std::wstring(arquivo) + L".parte";
    const HANDLE h = CreateFileW(temporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD n = 0;
    WriteFile(h, texto.data(), static_cast<DWORD>(texto.size() * sizeof(wchar_t)), &n, nullptr);
    CloseHandle(h);
    // Whole or not at all, for the test that waits for it.
    return MoveFileExW(temporario.c_str(), arquivo, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
