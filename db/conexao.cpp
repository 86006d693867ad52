/*
 * Keeps one attachment to a Firebird database and the single transaction that works on it. Conexao
 * and Transacao point at each other, and each clears the other's pointer when destroyed. The
 * transaction starts only when Ativa is first asked for it. The attachment is replaced through
 * Trocar, under the lock that CancelarOperacao also takes. After a lost link, Reanexar abandons
 * the old transaction and attaches again.
 */
#include "db/conexao.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "db/firebird.h"
#include "platform/texto.h"

namespace revorar {
namespace {

using Firebird::IXpbBuilder;

struct Marca {
    std::string_view nome;
    unsigned char tag;
};

// Ativa writes these as bare tags, so a parameter that carries a value, such as a lock timeout,
// cannot simply be added here.
constexpr Marca kTpb[] = {
    {"read_committed", isc_tpb_read_committed},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"nowait", isc_tpb_nowait},
    {"wait", isc_tpb_wait},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
    {"read", isc_tpb_read},
    {"write", isc_tpb_write},
};

// An empty builder of parameter blocks of the given kind.
fb::Dono<IXpbBuilder> NovoConstrutor(unsigned tipo) {
    fb::Status st;
    return fb::Dono<IXpbBuilder>(fb::Chamar([&] { return fb::Util()->getXpbBuilder(&st, tipo, nullptr, 0); }));
}

void Desanexar(Firebird::IAttachment* anexo) {
    fb::Status st;
    anexo->detach(&st);
}

// The result points into the table, so the table must outlive it; nullptr means an unknown name.
const Marca* Procurar(const auto& tabela, std::string_view nome) {
    for (const Marca& m : tabela)
        if (IguaisSemCaixa(m.nome, nome)) return &m;
    return nullptr;
}

}  // namespace

Conexao::Conexao(OpcoesConexao opcoes, std::string nome) : opcoes_(std::move(opcoes)), nome_(std::move(nome)) {
    Anexar();
}

Conexao::~Conexao() {
    if (Transacao* t = std::exchange(transacaoPadrao_, nullptr)) {
        t->Encerrar();  // before the detach, which an open transaction would refuse
        // The transaction may outlive this object: its destructor then skips the connection, and
        // Ativa throws instead of using it.
        t->conexao_ = nullptr;
    }
    // Taken out of anexo_ before the detach, so a cancel arriving meanwhile finds nothing to act
    // on.
    Trocar({}).TerminarOuLiberar(Desanexar);
}

// Hands the old attachment back to the caller, who detaches or releases it after the lock is gone.
// A slow detach thus does not hold up a cancel.
fb::Dono<Firebird::IAttachment> Conexao::Trocar(fb::Dono<Firebird::IAttachment> anexo) {
    std::lock_guard lock(travaAnexo_);
    std::swap(anexo_, anexo);
    return anexo;
}

void Conexao::CancelarOperacao() {
    // Counted before the lock and even with no attachment, so the counter records requests, not
    // cancels that reached the server.
    ++cancelamentos_;
    // Held through the cancel call, so that Trocar cannot take the attachment away while it is in
    // use.
    std::lock_guard lock(travaAnexo_);
    if (!anexo_) return;
    fb::Status st;
    try {
        anexo_->cancelOperation(&st, fb_cancel_raise);
    } catch (const Firebird::FbException&) {
        // Nothing was running, or the attachment is gone: nothing to cancel.
    }
}

void Conexao::Anexar() {
    fb::Status st;
    const fb::Dono<IXpbBuilder> dpb = NovoConstrutor(IXpbBuilder::DPB);
    const int tempoConexao = opcoes_.tempoConexaoS;
    const auto comeco = std::chrono::steady_clock::now();
    try {
        fb::Chamar([&] {
            dpb->insertString(&st, isc_dpb_user_name, opcoes_.usuario.c_str());
            dpb->insertString(&st, isc_dpb_password, opcoes_.senha.c_str());
            dpb->insertString(&st, isc_dpb_lc_ctype, opcoes_.caracteres.c_str());
            // Zero or less leaves the entry out, and the client's own default applies.
            if (tempoConexao > 0) dpb->insertInt(&st, isc_dpb_connect_timeout, tempoConexao);
            const std::string banco = Aparar(opcoes_.banco);
            const fb::Dono<Firebird::IProvider> provedor(fb::Master()->getDispatcher());
            // The attach finishes before Trocar takes the lock, so a cancel during a slow attach
            // returns at once.
            Trocar(fb::Dono<Firebird::IAttachment>(
                provedor->attachDatabase(&st, banco.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st))));
        });
    } catch (const ErroBanco& e) {
        // A server that accepts and never answers is refused by the client
        // with a text that does not say so.
        const auto passados = std::chrono::steady_clock::now() - comeco;
        // Half a second of tolerance: with a limit of 30 s, a failure after 29.5 s counts as no
        // answer, while a password refused after 2 s is passed on unchanged. The new error keeps
        // the original codes.
        if (tempoConexao > 0 && passados >= std::chrono::seconds(tempoConexao) - std::chrono::milliseconds(500))
            throw ErroBanco("O servidor do banco de dados não respondeu em " + std::to_string(tempoConexao) + " s" +
                                Detalhe(e.what()),
                            e.Codigos());
        throw;
    }
}

void Conexao::Fechar() {
    if (!anexo_) return;
    // A Transacao that has not started does not stand in the way. Unlike the destructor, this
    // refuses instead of rolling work back.
    if (transacaoPadrao_ && transacaoPadrao_->EmAndamento())
        throw Erro("A conexão " + nome_ + " tem uma transação em andamento");
    // Out of a cancel's reach while it goes; back in place if the detach fails.
    fb::Dono<Firebird::IAttachment> anexo = Trocar({});
    try {
        fb::Chamar([&] { anexo.Terminar(Desanexar); });
    } catch (...) {
        Trocar(std::move(anexo));
        throw;
    }
}

// The pointer is only lent. Fechar and Reanexar make it stale, so ask for it again rather than
// keep it.
Firebird::IAttachment* Conexao::Anexo() {
    if (!anexo_) throw Erro("A conexão " + nome_ + " não está aberta");
    return anexo_.get();
}

Conexao::Estado Conexao::Verificar() {
    if (!anexo_) return Estado::Perdida;
    fb::Status st;
    try {
        fb::Chamar([&] { anexo_->ping(&st); });
        return Estado::Viva;
    } catch (const ErroBanco& e) {
        // Checked before the lost-link codes, since one error can carry several and a database
        // shut down must not pass for a broken network.
        if (e.Contem(isc_shutdown)) return Estado::Desligada;
        for (intptr_t c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                           isc_att_shutdown, isc_conn_lost})
            if (e.Contem(c)) return Estado::Perdida;
        // Other errors do not prove the link is gone, so the caller gets them.
        throw;
    }
}

void Conexao::Reanexar() {
    // Must precede the new attach: the old transaction belongs to the dead attachment, and Ativa
    // would go on returning it. Its uncommitted work is lost.
    if (transacaoPadrao_) transacaoPadrao_->Abandonar();
    Trocar({});  // dead: released without a word to the server
    // If this throws, anexo_ stays empty: Verificar answers Perdida, and Reanexar can be tried
    // again.
    Anexar();
}

Transacao::Transacao(Conexao& conexao, std::string nome) : nome_(std::move(nome)), conexao_(&conexao) {
    // Thrown before registering, so the transaction already there stays in place.
    if (conexao.transacaoPadrao_)
        throw Erro("A conexão " + conexao.Nome() + " já tem a transação " + conexao.transacaoPadrao_->Nome());
    conexao.transacaoPadrao_ = this;
}

Transacao::~Transacao() {
    Encerrar();
    if (conexao_) conexao_->transacaoPadrao_ = nullptr;
}

void Transacao::Encerrar() {
    // Only at the end of the object's life: the server would roll the context
    // back anyway when the process ends, and everything of value was
    // committed-retained already.
    transacao_.TerminarOuLiberar([](Firebird::ITransaction* t) {
        fb::Status st;
        t->rollback(&st);
    });
}

Firebird::ITransaction* Transacao::Ativa() {
    if (transacao_) return transacao_.get();
    if (!conexao_) throw Erro("A transação " + nome_ + " não tem banco de dados");
    Firebird::IAttachment* anexo = conexao_->Anexo();
    fb::Status st;
    const fb::Dono<IXpbBuilder> tpb = NovoConstrutor(IXpbBuilder::TPB);
    fb::Chamar([&] {
        // Read only at the start, so a change to Parametros during a transaction waits for the
        // next one. Names match in any case.
        for (const std::string& linha : Parametros) {
            const std::string nome = Aparar(linha);
            if (const Marca* m = Procurar(kTpb, nome)) tpb->insertTag(&st, m->tag);
            else throw Erro("Parâmetro de transação desconhecido: " + nome);
        }
        transacao_ = fb::Dono<Firebird::ITransaction>(
            anexo->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
    return transacao_.get();
}

void Transacao::CommitRetaining() {
    fb::Status st;
    // Starts a transaction when none is active. The retaining commit keeps the context open, so
    // transacao_ remains valid for what follows.
    Firebird::ITransaction* t = Ativa();
    fb::Chamar([&] { t->commitRetaining(&st); });
}

// No rollback is sent, as the link is presumed dead; the server undoes uncommitted work when it
// drops the attachment.
void Transacao::Abandonar() { transacao_.Liberar(); }

}  // namespace revorar
