/*
 * Turns a statement's output into compact rows, batch by batch. Opening reads the column
 * descriptions and fixes two layouts: where each value lies in Firebird's message, and where it
 * goes in a stored row. Fetching then fills the message, rebuilds it as a stored row and appends
 * that to the caller's batch, with texts and blob contents handed to the batch separately. Abrir
 * must come before Buscar, and the transaction must stay open while rows are read, since blobs are
 * opened in it.
 */
#include "db/cursor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "db/conexao.h"
#include "db/firebird.h"
#include "db/lote.h"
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

// Appends segments until the engine reports the end of the blob, so one longer than the buffer
// arrives in pieces. Errors leave as FbException, which the Chamar around the fetch loop in Buscar
// translates; the owner still releases the blob then.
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

// Shared by the whole process and atomic, so cursors opened on different threads never draw the
// same number. The first one drawn is 1, which leaves 0 for a cursor not yet opened.
std::atomic<uint64_t> ultimaSerie{0};

}  // namespace

Cursor::Cursor(Conexao& conexao) : conexao_(conexao) {}

Cursor::~Cursor() { Fechar(); }

// Ends the cursor before the statement it came from. It may be called repeatedly, since emptied
// owners do nothing, and it leaves campos_ alone so the columns can still be read after the last
// row.
void Cursor::Fechar() {
    // A failure to close or free is not the query's: the interface is then
    // only released.
    cursor_.TerminarOuLiberar([](IResultSet* c) {
        fb::Status s;
        c->close(&s);
    });
    meta_.Liberar();
    comando_.TerminarOuLiberar([](IStatement* c) {
        fb::Status s;
        c->free(&s);
    });
}

void Cursor::Abrir(const std::string& sql) {
    Fechar();
    campos_.clear();
    posicoes_.clear();
    largura_ = 0;
    serie_ = ++ultimaSerie;
    // Noted before the statement is prepared, so a cancel asked while Abrir is still running also
    // stops the first Buscar.
    cancelamentos_ = conexao_.CancelamentosPedidos();
    const unsigned comprimento = fb::ComprimentoDe(sql);
    ++conexao_.ComandosEnviados;
    if (!conexao_.TransacaoPadrao()) throw Erro("A conexão " + conexao_.Nome() + " não tem transação");
    anexo_ = conexao_.Anexo();
    transacao_ = conexao_.TransacaoPadrao()->Ativa();
    fb::Status st;
    fb::Chamar([&] {
        comando_ = fb::Dono<IStatement>(anexo_->prepare(&st, transacao_, comprimento, sql.data(), SQL_DIALECT_V6,
                                                        IStatement::PREPARE_PREFETCH_METADATA));
        meta_ = fb::Dono<IMessageMetadata>(comando_->getOutputMetadata(&st));
        const unsigned n = meta_->getCount(&st);
        // cursor_ stays empty on this path, which is how Buscar knows there are no rows to give.
        if (n == 0) {  // not a select: run it, no rows
            comando_->execute(&st, transacao_, nullptr, nullptr, nullptr, nullptr);
            return;
        }
        for (unsigned i = 0; i < n; ++i) {
            InfoCampo c;
            c.nome = ComoUtf8(meta_->getAlias(&st, i));
            c.tipo = TipoDe(meta_->getType(&st, i), meta_->getSubType(&st, i));
            const int escala = meta_->getScale(&st, i);
            // Firebird gives the scale as a negative power of ten: a NUMERIC(9,2) reports -2 and
            // is kept as 2 decimal places.
            c.escala = (c.tipo == TipoCampo::Smallint || c.tipo == TipoCampo::Integer || c.tipo == TipoCampo::Bigint)
                           ? -escala
                           : 0;
            c.tamanho = meta_->getLength(&st, i);
            c.charset = meta_->getCharSet(&st, i);
            // A CHAR(10) in UTF8 is described as 40 bytes, and 40 / 4 gives back the 10 declared
            // characters.
            if (c.tipo == TipoCampo::Char) c.caracteres = c.tamanho / BytesPorCaractere(c.charset);
            c.deslocamento = largura_;
            switch (c.tipo) {  // see the layout in lote.h
                case TipoCampo::Char:
                case TipoCampo::Varchar: largura_ += sizeof(Lote::Trecho); break;
                case TipoCampo::BlobTexto:
                case TipoCampo::Blob: largura_ += sizeof(uint64_t); break;
                default: largura_ += c.tamanho;
            }
            posicoes_.push_back({meta_->getOffset(&st, i), meta_->getNullOffset(&st, i)});
            campos_.push_back(std::move(c));
        }
        // The null flags, one byte each, follow all the values. For INTEGER, BLOB and SMALLINT the
        // values start at 0, 4 and 12 and end at 14, so the flags take 14, 15 and 16 and the row
        // is 17 bytes wide.
        for (InfoCampo& c : campos_) c.deslocamentoNulo = largura_++;
        mensagem_.assign(meta_->getMessageLength(&st), 0);
        linha_.assign(largura_, 0);
        cursor_ = fb::Dono<IResultSet>(comando_->openCursor(&st, transacao_, nullptr, nullptr, meta_.get(), 0));
    });
}

bool Cursor::Buscar(Lote& lote, size_t maxLinhas, size_t maxBytes) {
    lote.Preparar(campos_, largura_, serie_);
    if (!cursor_) return false;
    // A cancel that came while this thread was away from the engine (handing
    // a batch over, waiting for an empty one) would otherwise be lost.
    if (conexao_.CancelamentosPedidos() != cancelamentos_) fb::LancarCancelada();
    fb::Status st;
    return fb::Chamar([&] {
        // Both limits are tested before a fetch, so the last row may carry the batch past
        // maxBytes. With 5 rows and maxLinhas 5, the first call returns true and the next returns
        // false with an empty batch.
        while (lote.Linhas() < maxLinhas && lote.Bytes() < maxBytes) {
            // Every row of every result arrives here, and only here.
            if (cursor_->fetchNext(&st, mensagem_.data()) != Firebird::IStatus::RESULT_OK) {
                Fechar();  // the whole result is in: its resources go now
                return false;
            }
            MarcarProgresso();
            GuardarLinha(lote);
        }
        return true;
    });
}

void Cursor::GuardarLinha(Lote& lote) {
    // linha_ is reused between rows: without this, a NULL field would keep the value and flag of
    // an earlier row.
    std::fill(linha_.begin(), linha_.end(), 0);
    const uint8_t* mensagem = mensagem_.data();
    for (size_t i = 0; i < campos_.size(); ++i) {
        const InfoCampo& c = campos_[i];
        const char* valor = reinterpret_cast<const char*>(mensagem) + posicoes_[i].valor;
        uint8_t* destino = linha_.data() + c.deslocamento;
        int16_t nulo;
        // Copied out rather than read through a cast pointer, which would depend on alignment. Any
        // value other than zero means NULL.
        std::memcpy(&nulo, mensagem + posicoes_[i].nulo, sizeof nulo);
        if (nulo) {
            linha_[c.deslocamentoNulo] = 1;
            continue;
        }
        switch (c.tipo) {
            case TipoCampo::Char:
                // Through a UTF8 attachment CHAR(n) arrives as 4n bytes
                // padded with blanks: keep the declared n characters.
                lote.GuardarTexto(destino, PrimeirosCaracteres({valor, c.tamanho}, c.caracteres));
                break;
            case TipoCampo::Varchar: {
                // A VARCHAR starts with its length in two bytes: "abc" arrives as 3 followed by
                // the text, so the text begins at valor + 2.
                uint16_t bytes;
                std::memcpy(&bytes, valor, sizeof bytes);
                lote.GuardarTexto(destino, {valor + 2, bytes});
                break;
            }
            case TipoCampo::BlobTexto:
            case TipoCampo::Blob: {
                // Blob ids only live in this transaction: read the contents
                // now and keep the index of the stored text.
                ISC_QUAD id;
                std::memcpy(&id, valor, sizeof id);
                const uint64_t indice = lote.GuardarBlob(LerBlob(anexo_, transacao_, id));
                std::memcpy(destino, &indice, sizeof indice);
                break;
            }
            default: std::memcpy(destino, valor, c.tamanho);
        }
    }
    // Appended only once every field is in place, so a blob that fails to read leaves no
    // half-filled row in the batch.
    lote.AcrescentarLinha(linha_.data());
}

}  // namespace revorar
