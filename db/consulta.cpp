#include "db/consulta.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "db/conexao.h"
#include "db/firebird.h"
#include "platform/progresso.h"
#include "platform/texto.h"

namespace revorar {
namespace {

using Firebird::IMessageMetadata;
using Firebird::IResultSet;
using Firebird::IStatement;

// Bytes per character of the character sets a UTF8 attachment hands out.
unsigned BytesPorCaractere(unsigned charset) {
    switch (charset) {
        case 3: return 3;  // UNICODE_FSS
        case 4: return 4;  // UTF8
        default: return 1;
    }
}

TipoCampo TipoDe(unsigned tipo, int subtipo) {
    switch (tipo) {
        case SQL_TEXT: return TipoCampo::Char;
        case SQL_VARYING: return TipoCampo::Varchar;
        case SQL_SHORT: return TipoCampo::Smallint;
        case SQL_LONG: return TipoCampo::Integer;
        case SQL_INT64: return TipoCampo::Bigint;
        case SQL_FLOAT: return TipoCampo::Float;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return TipoCampo::Double;
        case SQL_TYPE_DATE: return TipoCampo::Data;
        case SQL_TYPE_TIME: return TipoCampo::Hora;
        case SQL_TIMESTAMP: return TipoCampo::Timestamp;
        case SQL_BLOB: return subtipo == 1 ? TipoCampo::BlobTexto : TipoCampo::Blob;
        case SQL_BOOLEAN: return TipoCampo::Booleano;
        case SQL_NULL: return TipoCampo::Nulo;
        default: throw Erro("Tipo de campo não suportado: " + std::to_string(tipo));
    }
}

// The statement's length for Firebird. A NUL inside the text would end the
// statement there, silently dropping the rest (conditions, ORDER BY keys):
// a length of 0 reads up to the first NUL, and the parser stops at one even
// when given the whole length. Such a statement is refused before it goes.
unsigned ComprimentoDe(const std::string& sql) {
    if (const size_t nulo = sql.find('\0'); nulo != std::string::npos)
        throw Erro("O comando SQL tem um caractere nulo na posição " + std::to_string(nulo + 1) +
                   " e não foi enviado ao banco.");
    if (sql.size() > std::numeric_limits<unsigned>::max()) throw Erro("O comando SQL é longo demais.");
    return static_cast<unsigned>(sql.size());
}

std::string LerBlob(Firebird::IAttachment* anexo, Firebird::ITransaction* transacao, ISC_QUAD id) {
    fb::Status st;
    fb::Dono<Firebird::IBlob> blob(anexo->openBlob(&st, transacao, &id, 0, nullptr));
    std::string r;
    char buf[32768];
    for (;;) {
        unsigned lidos = 0;
        const int res = blob->getSegment(&st, sizeof buf, buf, &lidos);
        if (res == Firebird::IStatus::RESULT_NO_DATA) break;
        r.append(buf, lidos);
    }
    blob.Terminar([&](Firebird::IBlob* b) { b->close(&st); });
    return r;
}

}  // namespace

Consulta::Consulta(Conexao& conexao) : conexao_(conexao) {}
Consulta::~Consulta() = default;

void Consulta::Fechar() {
    campos_.clear();
    dados_.Limpar(kBloco);
    textos_.Limpar(kBloco);
    blobs_.clear();
    blobs_.shrink_to_fit();
    linhas_ = 0;
    largura_ = 0;
}

void Consulta::Abrir(const std::string& sql) {
    Fechar();
    sql_ = sql;
    const unsigned comprimento = ComprimentoDe(sql);
    ++conexao_.ComandosEnviados;
    if (!conexao_.TransacaoPadrao()) throw Erro("A conexão " + conexao_.Nome() + " não tem transação");
    Firebird::IAttachment* anexo = conexao_.Anexo();
    Firebird::ITransaction* transacao = conexao_.TransacaoPadrao()->Ativa();
    fb::Status st;
    // Declared in the order they are made, so a failure releases them in reverse.
    fb::Dono<IStatement> comando;
    fb::Dono<IMessageMetadata> meta;
    fb::Dono<IResultSet> cursor;
    fb::Chamar([&] {
        comando = fb::Dono<IStatement>(anexo->prepare(&st, transacao, comprimento, sql.data(), SQL_DIALECT_V6,
                                                      IStatement::PREPARE_PREFETCH_METADATA));
        meta = fb::Dono<IMessageMetadata>(comando->getOutputMetadata(&st));
        const unsigned n = meta->getCount(&st);
        if (n == 0) {  // not a select: run it, no rows
            comando->execute(&st, transacao, nullptr, nullptr, nullptr, nullptr);
            return;
        }
        struct NaMensagem {
            unsigned valor, nulo;
        };
        std::vector<NaMensagem> mensagem;  // where each field lies in Firebird's output message
        for (unsigned i = 0; i < n; ++i) {
            InfoCampo c;
            c.nome = ComoUtf8(meta->getAlias(&st, i));
            c.tipo = TipoDe(meta->getType(&st, i), meta->getSubType(&st, i));
            const int escala = meta->getScale(&st, i);
            c.escala = (c.tipo == TipoCampo::Smallint || c.tipo == TipoCampo::Integer || c.tipo == TipoCampo::Bigint)
                           ? -escala
                           : 0;
            c.tamanho = meta->getLength(&st, i);
            c.charset = meta->getCharSet(&st, i);
            if (c.tipo == TipoCampo::Char) c.caracteres = c.tamanho / BytesPorCaractere(c.charset);
            c.deslocamento = largura_;
            switch (c.tipo) {  // see the layout in consulta.h
                case TipoCampo::Char:
                case TipoCampo::Varchar: largura_ += sizeof(Trecho); break;
                case TipoCampo::BlobTexto:
                case TipoCampo::Blob: largura_ += sizeof(uint64_t); break;
                default: largura_ += c.tamanho;
            }
            mensagem.push_back({meta->getOffset(&st, i), meta->getNullOffset(&st, i)});
            campos_.push_back(std::move(c));
        }
        for (InfoCampo& c : campos_) c.deslocamentoNulo = largura_++;
        // Whole rows in every block: row k then lies at k * largura_.
        dados_.Limpar(std::max<size_t>(1, kBloco / largura_) * largura_);

        const auto guardarTexto = [this](uint8_t* destino, std::string_view texto) {
            Trecho t{0, static_cast<uint32_t>(texto.size())};
            if (!texto.empty()) t.posicao = textos_.Acrescentar(texto.data(), texto.size());
            std::memcpy(destino, &t, sizeof t);
        };
        cursor = fb::Dono<IResultSet>(comando->openCursor(&st, transacao, nullptr, nullptr, meta.get(), 0));
        std::vector<uint8_t> buffer(meta->getMessageLength(&st));
        std::vector<uint8_t> linha(largura_);
        while (cursor->fetchNext(&st, buffer.data()) == Firebird::IStatus::RESULT_OK) {
            MarcarProgresso();
            std::fill(linha.begin(), linha.end(), 0);
            for (size_t i = 0; i < n; ++i) {
                const InfoCampo& c = campos_[i];
                const char* valor = reinterpret_cast<const char*>(buffer.data()) + mensagem[i].valor;
                uint8_t* destino = linha.data() + c.deslocamento;
                int16_t nulo;
                std::memcpy(&nulo, buffer.data() + mensagem[i].nulo, sizeof nulo);
                if (nulo) {
                    linha[c.deslocamentoNulo] = 1;
                    continue;
                }
                switch (c.tipo) {
                    case TipoCampo::Char:
                        // Through a UTF8 attachment CHAR(n) arrives as 4n bytes
                        // padded with blanks: keep the declared n characters.
                        guardarTexto(destino, PrimeirosCaracteres({valor, c.tamanho}, c.caracteres));
                        break;
                    case TipoCampo::Varchar: {
                        uint16_t bytes;
                        std::memcpy(&bytes, valor, sizeof bytes);
                        guardarTexto(destino, {valor + 2, bytes});
                        break;
                    }
                    case TipoCampo::BlobTexto:
                    case TipoCampo::Blob: {
                        // Blob ids only live in this transaction: read the
                        // contents now and keep the index of the stored text.
                        ISC_QUAD id;
                        std::memcpy(&id, valor, sizeof id);
                        blobs_.push_back(LerBlob(anexo, transacao, id));
                        const uint64_t indice = blobs_.size() - 1;
                        std::memcpy(destino, &indice, sizeof indice);
                        break;
                    }
                    default: std::memcpy(destino, valor, c.tamanho);
                }
            }
            dados_.Acrescentar(linha.data(), largura_);
            ++linhas_;
        }
    });
    // All rows are in: a failure to close or free is not the query's; the
    // interface is then only released.
    cursor.TerminarOuLiberar([](IResultSet* c) {
        fb::Status s;
        c->close(&s);
    });
    comando.TerminarOuLiberar([](IStatement* c) {
        fb::Status s;
        c->free(&s);
    });
}

std::string_view Consulta::TextoGuardado(const uint8_t* trecho) const {
    Trecho t;
    std::memcpy(&t, trecho, sizeof t);
    if (t.bytes == 0) return {};
    return std::string_view(reinterpret_cast<const char*>(textos_.Em(t.posicao)), t.bytes);
}

void Consulta::Executar(const std::string& sql) {
    Fechar();
    sql_ = sql;
    const unsigned comprimento = ComprimentoDe(sql);
    ++conexao_.ComandosEnviados;
    if (!conexao_.TransacaoPadrao()) throw Erro("A conexão " + conexao_.Nome() + " não tem transação");
    Firebird::IAttachment* anexo = conexao_.Anexo();
    Firebird::ITransaction* transacao = conexao_.TransacaoPadrao()->Ativa();
    fb::Status st;
    fb::Chamar([&] {
        anexo->execute(&st, transacao, comprimento, sql.data(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    });
}

void Consulta::CommitRetaining() {
    if (!conexao_.TransacaoPadrao()) throw Erro("A conexão " + conexao_.Nome() + " não tem transação");
    conexao_.TransacaoPadrao()->CommitRetaining();
}

Campo Consulta::Valor(size_t linha, size_t indice) const {
    // An empty result reads as one row of NULLs, as the ERP's data sets do at EOF.
    if (linhas_ == 0 && linha == 0) return Campo(campos_.at(indice), nullptr, *this);
    if (linha >= linhas_) throw Erro("Registro fora do resultado");
    return Campo(campos_.at(indice), dados_.Em(uint64_t{linha} * largura_), *this);
}

int Consulta::IndiceDe(std::string_view nome) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (IguaisSemCaixa(campos_[i].nome, nome)) return static_cast<int>(i);
    return -1;
}

Campo Consulta::Valor(size_t linha, std::string_view nome) const {
    const int i = IndiceDe(nome);
    if (i < 0) throw Erro("Campo '" + std::string(nome) + "' não encontrado");
    return Valor(linha, static_cast<size_t>(i));
}

}  // namespace revorar
