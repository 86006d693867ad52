#pragma once
// Owners of libcurl's objects (an easy handle, a string list, a URL), each
// released by its one owner; owners move, never copy. And the set-up every
// transfer of the program shares: libcurl started once per process, curl's
// own text of a failure kept, no signals (transfers run off the main
// thread), only the protocols asked for, certificates checked, and limits
// so a dead or stalled server cannot hold the program.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace revorar {

struct LiberaCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaListaCurl {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct LiberaUrlCurl {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
// curl_easy_cleanup also ends the session with the server (FTP's QUIT).
using SessaoCurl = std::unique_ptr<CURL, LiberaCurl>;
using ListaCurl = std::unique_ptr<curl_slist, LiberaListaCurl>;
using UrlCurl = std::unique_ptr<CURLU, LiberaUrlCurl>;

// Appends a copy of `texto`; false, with the list as it was, when memory
// runs out.
bool Acrescentar(ListaCurl& lista, const char* texto);

// Starts libcurl for the process; once, whatever the thread. A handle or
// a URL made elsewhere needs it first.
void IniciarCurl();

struct OpcoesCurl {
    const char* protocolos = "";  // curl's list, "http,https", "sftp"...
    long conexaoMs = 0;           // TCP connect (and the TLS or SSH handshake)
    long velocidadeMinima = 0;    // bytes per second, below which ...
    long tempoVelocidadeS = 0;    // ... for this long a transfer is cut off
};

// Cuts the connection `sessao` keeps for its next request, at once and
// without a goodbye: whatever curl then sends on it (FTP's QUIT when the
// handle is released) fails instead of waiting for a server that has
// stopped answering. Nothing when no connection is kept.
void DerrubarConexaoCurl(CURL* sessao);
// Whether `sessao` keeps a connection that the server has neither closed
// nor written to unasked: one a last command can still go out on.
bool ConexaoCurlAberta(CURL* sessao);

// Whether `sessao` trusts the system's certificate store for TLS, beside
// any file given with CURLOPT_CAINFO: on POSIX OpenSSL's own folder
// (CURLOPT_CAPATH), on Windows the system's store, which OpenSSL does not
// read by itself (CURLSSLOPT_NATIVE_CA). Every new handle does; a handle
// that trusts its file alone turns it off.
void UsarLojaDoSistema(CURL* sessao, bool usar);
// What a failed request of the alerts, the heartbeat or a download means,
// in Portuguese, then curl's own words (`erro`, or its text of `codigo`)
// after "detalhe:".
std::string MotivoCurl(CURLcode codigo, const char* erro);

// A new handle with the shared set-up and `opcoes`; null when libcurl
// cannot make one. `erro` (CURL_ERROR_SIZE bytes) receives curl's text of
// a failure and must outlive the handle.
SessaoCurl NovaSessaoCurl(const OpcoesCurl& opcoes, char* erro);

}  // namespace revorar
