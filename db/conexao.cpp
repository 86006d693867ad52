#include "db/conexao.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "db/firebird.h"
#include "platform/texto.h"

namespace revorar {
namespace {

using Firebird::IXpbBuilder;

struct Marca {
    std::string_view nome;
    unsigned char tag;
};

constexpr Marca kDpb[] = {
    {"user_name", isc_dpb_user_name},
    {"password", isc_dpb_password},
    {"lc_ctype", isc_dpb_lc_ctype},
    {"sql_role_name", isc_dpb_sql_role_name},
};
// Parameters whose value is a number.
constexpr Marca kDpbNumeros[] = {
    {"connect_timeout", isc_dpb_connect_timeout},
};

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

// Owns an XPB builder.
class Construtor {
public:
    explicit Construtor(unsigned tipo) {
        fb::Status st;
        b_ = fb::Chamar([&] { return fb::Util()->getXpbBuilder(&st, tipo, nullptr, 0); });
    }
    ~Construtor() { b_->dispose(); }
    IXpbBuilder* operator->() { return b_; }
    IXpbBuilder* get() { return b_; }

private:
    IXpbBuilder* b_;
};

const Marca* Procurar(const auto& tabela, std::string_view nome) {
    for (const Marca& m : tabela)
        if (IguaisSemCaixa(m.nome, nome)) return &m;
    return nullptr;
}

}  // namespace

Conexao::Conexao(std::string nome) : nome_(std::move(nome)) {}

Conexao::~Conexao() {
    if (TransacaoPadrao && TransacaoPadrao->BancoPadrao == this) TransacaoPadrao->Encerrar();
    if (Firebird::IAttachment* anexo = anexo_) {
        Trocar(nullptr);
        fb::Status st;
        try {
            anexo->detach(&st);
        } catch (const Firebird::FbException&) {
            anexo->release();
        }
    }
}

void Conexao::Trocar(Firebird::IAttachment* anexo) {
    std::lock_guard lock(travaAnexo_);
    anexo_ = anexo;
}

void Conexao::CancelarOperacao() {
    std::lock_guard lock(travaAnexo_);
    if (!anexo_) return;
    fb::Status st;
    try {
        anexo_->cancelOperation(&st, fb_cancel_raise);
    } catch (const Firebird::FbException&) {
        // Nothing was running, or the attachment is gone: nothing to cancel.
    }
}

void Conexao::Abrir() {
    if (anexo_) return;
    fb::Status st;
    Construtor dpb(IXpbBuilder::DPB);
    int tempoConexao = 0;
    const auto comeco = std::chrono::steady_clock::now();
    try {
        fb::Chamar([&] {
            for (const std::string& linha : Parametros) {
                const auto igual = linha.find('=');
                const std::string chave = Aparar(linha.substr(0, igual));
                const std::string valor = igual == std::string::npos ? std::string() : linha.substr(igual + 1);
                if (const Marca* m = Procurar(kDpb, chave)) {
                    dpb->insertString(&st, m->tag, valor.c_str());
                } else if (const Marca* n = Procurar(kDpbNumeros, chave)) {
                    tempoConexao = std::atoi(valor.c_str());
                    dpb->insertInt(&st, n->tag, tempoConexao);
                } else {
                    throw Erro("Parâmetro de conexão desconhecido: " + chave);
                }
            }
            const std::string banco = Aparar(NomeBanco);
            Firebird::IProvider* provedor = fb::Master()->getDispatcher();
            try {
                Trocar(provedor->attachDatabase(&st, banco.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st)));
            } catch (...) {
                provedor->release();
                throw;
            }
            provedor->release();
        });
    } catch (const ErroBanco& e) {
        // A server that accepts and never answers is refused by the client
        // with a text that does not say so.
        const auto passados = std::chrono::steady_clock::now() - comeco;
        if (tempoConexao > 0 && passados >= std::chrono::seconds(tempoConexao) - std::chrono::milliseconds(500))
            throw ErroBanco("O servidor do banco de dados não respondeu em " + std::to_string(tempoConexao) + " s (" +
                                e.what() + ")",
                            e.Codigos());
        throw;
    }
}

void Conexao::Fechar() {
    if (!anexo_) return;
    if (TransacaoPadrao && TransacaoPadrao->EmAndamento())
        throw Erro("A conexão " + nome_ + " tem uma transação em andamento");
    fb::Status st;
    fb::Chamar([&] { anexo_->detach(&st); });
    Trocar(nullptr);
}

Firebird::IAttachment* Conexao::Anexo() {
    if (!anexo_) throw Erro("A conexão " + nome_ + " não está aberta");
    return anexo_;
}

Conexao::Estado Conexao::Verificar() {
    if (!anexo_) return Estado::Perdida;
    fb::Status st;
    try {
        fb::Chamar([&] { anexo_->ping(&st); });
        return Estado::Viva;
    } catch (const ErroBanco& e) {
        if (e.Contem(isc_shutdown)) return Estado::Desligada;
        for (intptr_t c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                           isc_att_shutdown, isc_conn_lost})
            if (e.Contem(c)) return Estado::Perdida;
        throw;
    }
}

void Conexao::Reanexar() {
    if (TransacaoPadrao) TransacaoPadrao->Abandonar();
    if (Firebird::IAttachment* morto = anexo_) {
        Trocar(nullptr);
        morto->release();  // dead: nothing to tell the server
    }
    Abrir();
}

Transacao::Transacao(std::string nome) : nome_(std::move(nome)) {}

Transacao::~Transacao() { Encerrar(); }

void Transacao::Encerrar() {
    // Only at the end of the object's life: the server would roll the context
    // back anyway when the process ends, and everything of value was
    // committed-retained already.
    if (transacao_) {
        fb::Status st;
        try {
            transacao_->rollback(&st);
        } catch (const Firebird::FbException&) {
            transacao_->release();
        }
        transacao_ = nullptr;
    }
}

Firebird::ITransaction* Transacao::Ativa() {
    if (transacao_) return transacao_;
    if (!BancoPadrao) throw Erro("A transação " + nome_ + " não tem banco de dados");
    Firebird::IAttachment* anexo = BancoPadrao->Anexo();
    fb::Status st;
    Construtor tpb(IXpbBuilder::TPB);
    fb::Chamar([&] {
        for (const std::string& linha : Parametros) {
            const std::string nome = Aparar(linha);
            if (const Marca* m = Procurar(kTpb, nome)) tpb->insertTag(&st, m->tag);
            else throw Erro("Parâmetro de transação desconhecido: " + nome);
        }
        transacao_ = anexo->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
    return transacao_;
}

void Transacao::CommitRetaining() {
    fb::Status st;
    Firebird::ITransaction* t = Ativa();
    fb::Chamar([&] { t->commitRetaining(&st); });
}

void Transacao::Abandonar() {
    if (transacao_) {
        transacao_->release();
        transacao_ = nullptr;
    }
}

}  // namespace revorar
