#include "entrega/cliente_ftp.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/arquivos.h"
#include "platform/descritor.h"
#include "platform/progresso.h"
#include "platform/texto.h"

namespace revorar {
namespace {

size_t LerArquivo(char* destino, size_t tamanho, size_t n, void* arquivo) {
    const size_t lidos = std::fread(destino, tamanho, n, static_cast<FILE*>(arquivo));
    if (lidos == 0 && std::ferror(static_cast<FILE*>(arquivo))) return CURL_READFUNC_ABORT;
    return lidos;
}

// A path argument of curl's SFTP quote commands: quoted, '"' and '\' escaped.
std::string Aspas(const std::string& caminho) {
    std::string r = "\"";
    for (char c : caminho) {
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

// The code of the last reply line of a request ("" when none).
std::string UltimaResposta(const std::string& respostas) {
    std::string ultima = respostas;
    if (!ultima.empty()) ultima.pop_back();
    return ultima.substr(ultima.find_last_of('\n') + 1);
}

bool ConexaoMorta(int codigo) {
    return codigo == CURLE_SEND_ERROR || codigo == CURLE_RECV_ERROR || codigo == CURLE_GOT_NOTHING;
}

}  // namespace

ClienteFtp::ClienteFtp(TemposFtp tempos) : tempos_(tempos) {}

ClienteFtp::~ClienteFtp() { Desconectar(); }

void ClienteFtp::ValidarTexto(const std::string& texto, const std::string& campo) {
    if (TemCaractereControle(texto))
        throw ErroFtp(campo + " contém um caractere de controle e foi recusado. A planilha não foi enviada.");
}

std::string ClienteFtp::Servidor() const {
    return std::string("servidor ") + NomeProtocolo(endereco_.protocolo) + " " + endereco_.host + ":" +
           std::to_string(Porta);
}

size_t ClienteFtp::Cabecalho(char* dados, size_t tamanho, size_t n, void* eu) {
    // libcurl hands every reply line of an FTP server to this callback.
    auto* cliente = static_cast<ClienteFtp*>(eu);
    std::string linha(dados, tamanho * n);
    while (!linha.empty() && (linha.back() == '\n' || linha.back() == '\r')) linha.pop_back();
    cliente->respostas_ += linha;
    cliente->respostas_ += '\n';
    // FTP's login and folder, as their final reply comes: 230 to PASS (or to
    // USER, when no password is asked), 250 to CWD.
    if (cliente->inicioConexao_ && linha.size() >= 4 && linha[3] == ' ' && !cliente->verbos_.empty()) {
        const std::string& verbo = cliente->verbos_.back();
        const auto quando = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                  *cliente->inicioConexao_);
        if (linha.starts_with("230") && (verbo == "PASS" || verbo == "USER")) cliente->marcos_.login = quando;
        if (linha.starts_with("250") && verbo == "CWD") cliente->marcos_.pasta = quando;
    }
    if (cliente->inicioConexao_) cliente->AnotarMarcos(false);
    cliente->desdeProgresso_ = std::chrono::steady_clock::now();  // the server answered
    MarcarProgresso();
    return tamanho * n;
}

int ClienteFtp::Depurar(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* eu) {
    // The commands curl sends to an FTP server, one per call. Only the verb
    // is kept: the argument of PASS is the password.
    if (tipo != CURLINFO_HEADER_OUT) return 0;
    const std::string linha(dados, tamanho);
    const size_t fim = linha.find_first_of(" \r\n");
    static_cast<ClienteFtp*>(eu)->verbos_.push_back(linha.substr(0, fim));
    return 0;
}

int ClienteFtp::Progresso(void* eu, curl_off_t recebidos, curl_off_t, curl_off_t, curl_off_t enviados) {
    // curl calls this at least once a second in every state of a request,
    // waits for replies and connections included.
    auto* cliente = static_cast<ClienteFtp*>(eu);
    if (cliente->inicioConexao_) cliente->AnotarMarcos(false);
    if (cliente->Interromper && cliente->Interromper()) {
        cliente->interrompido_ = true;
        return 1;
    }
    // A server that neither answers nor moves bytes for a while has stopped
    // responding. curl's own reply timeout does not do: it covers no SFTP
    // request (open, stat, remove), and libcurl 7.88 counts it from the last
    // command sent, so a store that takes longer than it is cut and so is
    // the first request after such a store.
    {
        const auto agora = std::chrono::steady_clock::now();
        const curl_off_t progresso = recebidos + enviados;
        if (progresso != cliente->ultimoProgresso_) {
            cliente->ultimoProgresso_ = progresso;
            MarcarProgresso();
            cliente->desdeProgresso_ = agora;
        } else if (agora - cliente->desdeProgresso_ > std::chrono::seconds(cliente->LimiteParado(enviados))) {
            cliente->parado_ = true;
            cliente->segundosParado_ = cliente->LimiteParado(enviados);
            return 1;
        } else if (cliente->LimiteParado(enviados) - cliente->tempos_.respostaS >
                   std::chrono::duration_cast<std::chrono::seconds>(agora - cliente->desdeProgresso_).count()) {
            MarcarProgresso();  // the buffers still drain (see LimiteParado): bytes move
        }
    }
    return 0;
}

long ClienteFtp::LimiteParado(curl_off_t enviados) const {
    // Once a store has handed its last byte over, the system's buffers may
    // still hold megabytes that a slow link drains before the server can
    // answer: that time, at 8 KiB/s, is no silence of the server.
    if (tamanhoEnvio_ > 0 && enviados >= tamanhoEnvio_)
        return tempos_.respostaS + static_cast<long>(tamanhoEnvio_ / 8192);
    return tempos_.respostaS;
}

void ClienteFtp::Conectar(const std::string& pasta) {
    Desconectar();
    ValidarTexto(Usuario, "O usuário do FTP");
    ValidarTexto(Senha, "A senha do FTP");
    ValidarTexto(pasta, "A pasta do FTP");
    endereco_ = Endereco;
    if (Porta < 1 || Porta > 65535) throw ErroFtp("Porta FTP inválida: " + std::to_string(Porta));
    IniciarCurl();
    // The host goes through curl's own URL parts, which refuse anything
    // that is not a host name ('@', '/', ':', blanks...).
    url_.reset(curl_url());
    if (!url_) throw ErroFtp("Não foi possível iniciar o cliente FTP");
    CURLU* u = url_.get();
    if (curl_url_set(u, CURLUPART_SCHEME, EsquemaCurl(endereco_.protocolo), 0) != CURLUE_OK || endereco_.host.empty() ||
        curl_url_set(u, CURLUPART_HOST, endereco_.host.c_str(), 0) != CURLUE_OK)
        throw ErroFtp(NotaServidorInvalido(endereco_.texto));
    curl_ = NovaSessaoCurl(
        {EsquemaCurl(endereco_.protocolo), tempos_.conexaoMs, tempos_.velocidadeMinima, tempos_.tempoVelocidadeS},
        erro_);
    if (!curl_) throw ErroFtp("Não foi possível iniciar o cliente FTP");
    curl_url_set(u, CURLUPART_PORT, std::to_string(Porta).c_str(), 0);
    pasta_ = pasta;
    binario_ = false;
    alterado_ = false;
    armazenou_ = false;
    chave_ = {};

    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_USERNAME, Usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Senha.c_str());
    // Replies are watched in Progresso (see there); curl's limit only backs it.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kSemLimiteRespostaS);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ClienteFtp::Cabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &ClienteFtp::Progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // Whether STOR went out at all: a data connection that cannot be made
    // in passive mode ends the request before it, and the server has not
    // touched any file.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &ClienteFtp::Depurar);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    ConferirIdentidade(c, endereco_.protocolo, &chave_);

    if (endereco_.protocolo == ProtocoloFtp::Sftp) {
        // The report's user and password, never the monitor's own keys.
        curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
    } else {
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
        // One CWD with the folder as written, then every command in that folder.
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
        if (endereco_.protocolo == ProtocoloFtp::Ftp) {
            // Active mode: the server connects to us, and PORT (IPv4) is asked for.
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
            curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
            curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, tempos_.aceiteMs);
        } else {
            // Passive mode: no firewall can read a PORT command inside TLS.
            // Control and data connections both protected (PROT P), AUTH TLS
            // before the login; never a fall back to plain FTP.
            curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
            // The data connection goes to the server's own address, never
            // to one that its PASV reply names.
            curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
            curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        }
    }

    // Login and the folder, without a transfer (FTP: USER, PASS, CWD).
    Preparar(Alvo::Pasta);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    marcos_ = {};
    avisados_ = {};
    inicioConexao_ = std::chrono::steady_clock::now();
    const int r = Executar();
    AnotarMarcos(true, r == CURLE_OK);
    inicioConexao_.reset();
    if (r != CURLE_OK) Falhar(r, OperacaoFtp::Conexao, {});
}

void ClienteFtp::AnotarMarcos(bool fim, bool certo) {
    using std::chrono::microseconds;
    CURL* c = curl_.get();
    curl_off_t tcp = 0, seguranca = 0, total = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &tcp);
    curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &seguranca);
    curl_easy_getinfo(c, CURLINFO_TOTAL_TIME_T, &total);
    if (tcp > 0) marcos_.tcp = microseconds(tcp);
    if (UsaTls(endereco_.protocolo) && seguranca > 0) marcos_.seguranca = microseconds(seguranca);
    if (endereco_.protocolo == ProtocoloFtp::Sftp) {
        // SSH: the key is looked at, then the login is done (curl's "app
        // connect"); the folder is the request itself.
        if (chave_.conferidaEm && !chave_.recusada)
            marcos_.seguranca = std::chrono::duration_cast<microseconds>(*chave_.conferidaEm - *inicioConexao_);
        if (seguranca > 0) marcos_.login = microseconds(seguranca);
        if (fim && certo) marcos_.pasta = microseconds(total);
    }
    const auto novo = [](const Marcos::Tempo& a, const Marcos::Tempo& b) { return b && !a; };
    const Marcos& antes = avisados_;
    const bool algum = novo(antes.tcp, marcos_.tcp) || novo(antes.seguranca, marcos_.seguranca) ||
                       novo(antes.login, marcos_.login) || novo(antes.pasta, marcos_.pasta);
    avisados_ = marcos_;
    if (AoMarco && algum) AoMarco();
}

std::string ClienteFtp::CaminhoSftp(const std::string& nome) const {
    // SFTP has no working folder: the server reads a relative path from the
    // login folder, as FTP's CWD does.
    std::string caminho = pasta_;
    if (!caminho.ends_with('/')) caminho += '/';
    return caminho + nome;
}

void ClienteFtp::Preparar(Alvo alvo, const std::string& nomeArquivo) {
    if (!curl_) throw ErroFtp("O cliente FTP não está conectado");
    CURL* c = curl_.get();
    const std::string nome = alvo == Alvo::Arquivo ? nomeArquivo : std::string();
    std::string caminho;
    if (endereco_.protocolo == ProtocoloFtp::Sftp) {
        // In a URL "/~/" is curl's mark of the login folder; the rest goes
        // byte by byte.
        const std::string texto = CaminhoSftp(nome);
        caminho = texto.starts_with('/') ? "/" + CodificarParaUrl(texto.substr(1)) : "/~/" + CodificarParaUrl(texto);
    } else {
        caminho = "/" + CodificarParaUrl(pasta_) + "/" + CodificarParaUrl(nome);
    }
    if (curl_url_set(url_.get(), CURLUPART_PATH, caminho.c_str(), 0) != CURLUE_OK)
        throw ErroFtp("Caminho FTP inválido");
    curl_easy_setopt(c, CURLOPT_CURLU, url_.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 0L);
    comandos_.reset();  // no longer named by the handle
    respostas_.clear();
    verbos_.clear();
    repetido_ = false;
    todosEnviados_ = false;
    erro_[0] = '\0';
}

int ClienteFtp::Executar() {
    interrompido_ = false;
    parado_ = false;
    ultimoProgresso_ = -1;
    desdeProgresso_ = std::chrono::steady_clock::now();
    const CURLcode r = curl_easy_perform(curl_.get());
    // A new connection starts in ASCII mode, whatever the old one was in.
    if (r != CURLE_OK || NovaConexao()) binario_ = false;
    // curl keeps a connection whose wait for a reply was abandoned (the
    // store's 226, a command after the transfer) and would send the next
    // command, or the QUIT of the release, into the same silence.
    if (parado_) Descartar();
    return r;
}

void ClienteFtp::Descartar() {
    if (curl_) DerrubarConexaoCurl(curl_.get());
    descartada_ = true;
}

bool ClienteFtp::NovaConexao() const {
    long novas = 0;
    curl_easy_getinfo(curl_.get(), CURLINFO_NUM_CONNECTS, &novas);
    return novas > 0;
}

void ClienteFtp::Falhar(int codigo, OperacaoFtp operacao, const std::string& nome) {
    CURL* c = curl_.get();
    curl_off_t conexao = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &conexao);
    // A request after the login went through a connection that was made.
    const ContextoFalha contexto{Servidor(), pasta_, !nome.empty() && nome == temporario_ ? publicado_ : nome,
                                 conexao > 0 || operacao != OperacaoFtp::Conexao};

    std::string texto;
    if (interrompido_) {
        texto = "O envio da planilha para o " + Servidor() + " foi interrompido.";
    } else if (parado_) {
        texto = Capitalizar("o " + Servidor()) + (operacao == OperacaoFtp::Envio && todosEnviados_
                                                      ? " parou de responder depois de receber os dados da planilha."
                                                      : " parou de responder.");
    } else if (codigo == CURLE_PEER_FAILED_VERIFICATION && chave_.recusada) {
        texto = TextoChaveRecusada(Servidor(), chave_);
    } else if (codigo == CURLE_PEER_FAILED_VERIFICATION && UsaTls(endereco_.protocolo)) {
        long verificacao = 0;
        curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verificacao);
        texto = TextoCertificadoRecusado(Servidor(), endereco_.host, verificacao);
    } else if (operacao == OperacaoFtp::Envio && endereco_.protocolo != ProtocoloFtp::Sftp &&
               (codigo == CURLE_OPERATION_TIMEDOUT || codigo == CURLE_COULDNT_CONNECT) &&
               std::find(verbos_.begin(), verbos_.end(), "STOR") == verbos_.end() &&
               (UltimaResposta(respostas_).starts_with("227") || UltimaResposta(respostas_).starts_with("229"))) {
        // The server named its passive port and the connection to it never
        // came: as a firewall that drops the passive ports leaves it.
        texto = "Não foi possível abrir a conexão de dados com o " + Servidor() +
                " (modo passivo): um firewall pode estar bloqueando as portas de dados do servidor.";
    } else {
        texto = TextoFalhaFtp(codigo, operacao, contexto);
    }

    throw ErroFtp(texto, Detalhe(codigo), interrompido_, parado_);
}

std::string ClienteFtp::Detalhe(int codigo) const {
    // curl keeps the first error text of a request. In active mode libcurl
    // 7.88 leaves a harmless "inet_ntop() failed" there when it accepts the
    // data connection; that text says nothing about the failure.
    const bool textoValido = erro_[0] && !std::strstr(erro_, "inet_ntop() failed");
    // curl only knows that its callback gave up.
    if (parado_)
        return "curl " + std::to_string(codigo) + ": nenhuma resposta nem byte do servidor em " +
               std::to_string(segundosParado_) + " s";
    std::string detalhe =
        "curl " + std::to_string(codigo) + ": " +
        (textoValido ? std::string(erro_) : std::string(curl_easy_strerror(static_cast<CURLcode>(codigo))));
    // The server's own words, when its last reply was a refusal.
    const std::string ultima = UltimaResposta(respostas_);
    if (!ultima.empty() && (ultima[0] == '4' || ultima[0] == '5')) detalhe += "; servidor: " + ultima;
    return detalhe;
}

int ClienteFtp::UltimoCodigo() const {
    const std::string ultima = UltimaResposta(respostas_);
    return ultima.size() >= 3 ? std::atoi(ultima.substr(0, 3).c_str()) : 0;
}

void ClienteFtp::Armazenar(const std::string& arquivoLocal, const std::string& nomeRemoto) {
    ValidarTexto(nomeRemoto, "O nome do arquivo");
    // A second store on one connection under TLS resumes its data
    // connection with the session ticket the first one used up (TLS 1.3),
    // which vsftpd refuses ("522 ... session reuse required"): it gets a
    // connection, and a session, of its own.
    if (UsaTls(endereco_.protocolo) && armazenou_) {
        const std::string pasta = pasta_;
        Conectar(pasta);
    }
    armazenou_ = true;
    const Fluxo arquivo(AbrirFluxo(arquivoLocal, "rb"));
    if (!arquivo) throw Erro("Não foi possível abrir o arquivo " + arquivoLocal + DetalheSistema(errno));
    std::fseek(arquivo.get(), 0, SEEK_END);
    const long tamanho = std::ftell(arquivo.get());
    std::fseek(arquivo.get(), 0, SEEK_SET);
    Preparar(Alvo::Arquivo, nomeRemoto);
    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LerArquivo);
    curl_easy_setopt(c, CURLOPT_READDATA, arquivo.get());
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(tamanho));
    alterado_ = false;
    tamanhoEnvio_ = tamanho;
    const int r = Executar();
    tamanhoEnvio_ = -1;
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    if (r == CURLE_OK) {
        alterado_ = true;
        binario_ = true;  // curl sent TYPE I before STOR
        return;
    }
    // Whether the server may have cut or replaced the file it held: not
    // when it refused the store (or anything before it) outright.
    curl_off_t enviados = 0;
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &enviados);
    todosEnviados_ = enviados >= tamanho;
    if (endereco_.protocolo == ProtocoloFtp::Sftp) {
        alterado_ = enviados > 0 || !(r == CURLE_REMOTE_FILE_NOT_FOUND || r == CURLE_REMOTE_ACCESS_DENIED ||
                                      r == CURLE_LOGIN_DENIED || r == CURLE_PEER_FAILED_VERIFICATION ||
                                      r == CURLE_COULDNT_CONNECT || r == CURLE_COULDNT_RESOLVE_HOST);
    } else if (std::find(verbos_.begin(), verbos_.end(), "STOR") == verbos_.end()) {
        alterado_ = false;  // never asked to store anything
    } else {
        // A preliminary reply (150, 125) means the server opened the file;
        // a refusal (4xx, 5xx) without one means it did not. With neither
        // (no reply at all) the server cannot be trusted to be untouched.
        bool preliminar = false;
        for (size_t inicio = 0; inicio < respostas_.size();) {
            const size_t fim = respostas_.find('\n', inicio);
            if (respostas_[inicio] == '1') preliminar = true;
            inicio = fim + 1;
        }
        const std::string ultima = UltimaResposta(respostas_);
        const bool recusa = !ultima.empty() && (ultima[0] == '4' || ultima[0] == '5');
        alterado_ = enviados > 0 || preliminar ||
                    (!recusa && r != CURLE_COULDNT_CONNECT && r != CURLE_LOGIN_DENIED &&
                     r != CURLE_PEER_FAILED_VERIFICATION && r != CURLE_COULDNT_RESOLVE_HOST);
    }
    Falhar(r, OperacaoFtp::Envio, nomeRemoto);
}

int ClienteFtp::ComandoNaPasta(const std::vector<std::string>& comandos) {
    int r = CURLE_OK;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        Preparar(Alvo::Pasta);
        CURL* c = curl_.get();
        ListaCurl lista;
        for (const std::string& comando : comandos)
            if (!Acrescentar(lista, comando.c_str())) throw ErroFtp("Sem memória para o comando FTP");
        comandos_ = std::move(lista);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        // FTP: after the transfer, that is after the CWD that a new
        // connection makes, never before it in the login folder. SFTP:
        // every command carries its full path.
        curl_easy_setopt(c, endereco_.protocolo == ProtocoloFtp::Sftp ? CURLOPT_QUOTE : CURLOPT_POSTQUOTE,
                         comandos_.get());
        // The server may have closed the connection that curl kept: once
        // more on a new one (these commands can be repeated).
        if (tentativa > 0) {
            curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
            repetido_ = true;
        }
        r = Executar();
        if (!ConexaoMorta(r) || interrompido_) break;
    }
    return r;
}

ClienteFtp::ArquivoRemoto ClienteFtp::Consultar(const std::string& nomeRemoto) {
    ValidarTexto(nomeRemoto, "O nome do arquivo");
    ArquivoRemoto arquivo;
    if (endereco_.protocolo == ProtocoloFtp::Sftp) {
        // SFTP has no SIZE: curl's request without a body stats the file.
        Preparar(Alvo::Arquivo, nomeRemoto);
        curl_easy_setopt(curl_.get(), CURLOPT_NOBODY, 1L);
        const int r = Executar();
        if (r == CURLE_REMOTE_FILE_NOT_FOUND) {
            arquivo.existencia = Existencia::NaoExiste;
            return arquivo;
        }
        if (r == CURLE_REMOTE_ACCESS_DENIED) return arquivo;  // gives no size
        if (r != CURLE_OK) Falhar(r, OperacaoFtp::Tamanho, nomeRemoto);
        curl_off_t tamanho = -1;
        curl_easy_getinfo(curl_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
        if (tamanho >= 0) arquivo = {Existencia::Existe, tamanho};
        return arquivo;
    }
    // '*': a server that does not know SIZE is no failure, it just gives no
    // size. A size is a binary one only in TYPE I, which a new connection
    // is not in: then SIZE is asked again after TYPE I.
    for (int rodada = 0; rodada < 2; ++rodada) {
        const bool comTipo = !binario_;
        std::vector<std::string> comandos;
        if (comTipo) comandos.push_back("TYPE I");
        comandos.push_back("*SIZE " + nomeRemoto);
        const int r = ComandoNaPasta(comandos);
        if (r != CURLE_OK) Falhar(r, OperacaoFtp::Tamanho, nomeRemoto);
        if (NovaConexao() && !comTipo) continue;
        binario_ = true;
        break;
    }
    arquivo.resposta = UltimoCodigo();
    size_t inicio = 0;
    while (inicio < respostas_.size()) {
        const size_t fim = respostas_.find('\n', inicio);
        const std::string linha = respostas_.substr(inicio, fim - inicio);
        if (linha.starts_with("213 ")) {
            char* resto = nullptr;
            const long long v = std::strtoll(linha.c_str() + 4, &resto, 10);
            if (resto != linha.c_str() + 4 && v >= 0) arquivo = {Existencia::Existe, v};
        }
        inicio = fim + 1;
    }
    // "File unavailable" to SIZE in binary mode: there is none.
    if (arquivo.existencia != Existencia::Existe && arquivo.resposta == 550) arquivo.existencia = Existencia::NaoExiste;
    return arquivo;
}

int64_t ClienteFtp::Tamanho(const std::string& nomeRemoto) {
    const ArquivoRemoto arquivo = Consultar(nomeRemoto);
    return arquivo.existencia == Existencia::Existe ? arquivo.tamanho : -1;
}

bool ClienteFtp::SumiuDepoisDeRepetir(const std::string& nomeRemoto) {
    if (!repetido_ || interrompido_ || parado_) return false;
    const bool sftp = endereco_.protocolo == ProtocoloFtp::Sftp;
    // FTP's 550 says "file unavailable", which a file in use or locked
    // earns as well as a missing one; curl does not hand over SFTP's status
    // code at all. Either way the server is asked whether the file is
    // still there (a server without SIZE cannot tell, and its 550 stands).
    // The failed request's texts stay for its error.
    if (!sftp && UltimoCodigo() != 550) return false;
    const std::string respostas = respostas_;
    char erro[CURL_ERROR_SIZE];
    std::memcpy(erro, erro_, sizeof erro);
    bool sumiu = false;
    try {
        const Existencia existencia = Consultar(nomeRemoto).existencia;
        sumiu = sftp ? existencia == Existencia::NaoExiste : existencia != Existencia::Existe;
    } catch (const ErroFtp&) {
    }
    respostas_ = respostas;
    std::memcpy(erro_, erro, sizeof erro);
    return sumiu;
}

void ClienteFtp::Apagar(const std::string& nomeRemoto) {
    ValidarTexto(nomeRemoto, "O nome do arquivo");
    const std::string comando =
        endereco_.protocolo == ProtocoloFtp::Sftp ? "rm " + Aspas(CaminhoSftp(nomeRemoto)) : "DELE " + nomeRemoto;
    const int r = ComandoNaPasta({comando});
    if (r == CURLE_OK) return;
    // The first DELE did its work and its reply was lost on the way back:
    // "file unavailable" to the second one means the file is gone.
    if (r == CURLE_QUOTE_ERROR && SumiuDepoisDeRepetir(nomeRemoto)) return;
    Falhar(r, OperacaoFtp::Exclusao, nomeRemoto);
}

ClienteFtp::Renomeacao ClienteFtp::Renomear(const std::string& de, const std::string& para) {
    ValidarTexto(de, "O nome do arquivo");
    ValidarTexto(para, "O nome do arquivo");
    const bool sftp = endereco_.protocolo == ProtocoloFtp::Sftp;
    // curl's SFTP rename asks the server to overwrite, which servers of
    // SFTP version 5 and later honour; OpenSSH's (version 3) refuses to
    // rename over an existing file.
    const std::vector<std::string> comandos =
        sftp ? std::vector<std::string>{"rename " + Aspas(CaminhoSftp(de)) + " " + Aspas(CaminhoSftp(para))}
             : std::vector<std::string>{"RNFR " + de, "RNTO " + para};
    const int r = ComandoNaPasta(comandos);
    if (r == CURLE_OK) return Renomeacao::Feita;
    if (r != CURLE_QUOTE_ERROR) Falhar(r, OperacaoFtp::Renomeacao, de);
    // Renamed the first time, the reply lost: the source is gone (FTP: RNFR
    // answers 550, and RNTO was not sent).
    const bool rnfrAceito = respostas_.find("\n350") != std::string::npos || respostas_.starts_with("350");
    if (!rnfrAceito && SumiuDepoisDeRepetir(de)) return Renomeacao::Feita;
    if (sftp) return Renomeacao::Recusada;
    const int codigo = UltimoCodigo();
    return codigo == 500 || codigo == 502 || codigo == 504 ? Renomeacao::NaoImplementada : Renomeacao::Recusada;
}

void ClienteFtp::Despedir() {
    // SFTP's end of session waits a second at most, of libcurl's own.
    if (endereco_.protocolo == ProtocoloFtp::Sftp) return;
    // A stop asked for waits for nothing.
    if (Interromper && Interromper()) return Descartar();
    // No connection kept (curl closed it), or one the server has closed.
    if (!ConexaoCurlAberta(curl_.get())) return Descartar();
    // Released with the handle, the connection would say QUIT under curl's
    // own reply limit and with no watch. A request that closes its
    // connection when done says it under ours; it sends nothing else, as
    // the connection is already logged in and in the folder.
    try {
        Preparar(Alvo::Pasta);
    } catch (const ErroFtp&) {
        return Descartar();
    }
    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, tempos_.respostaS);
    if (Executar() != CURLE_OK) Descartar();
}

void ClienteFtp::Desconectar() {
    if (curl_ && !descartada_) Despedir();
    curl_.reset();
    url_.reset();
    comandos_.reset();
    descartada_ = false;
}

}  // namespace revorar
