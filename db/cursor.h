#pragma once
// A statement whose rows are fetched a batch at a time: opened once, then
// each Buscar empties a Lote and fills it with the next rows, so a result of
// any size passes through a bounded amount of memory. The statement and its
// cursor go with the object, on every path. Firebird is only ever called
// from the thread that uses the object.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "db/campo.h"
#include "db/dono.h"

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IMessageMetadata;
class IResultSet;
}  // namespace Firebird

namespace revorar {

class Conexao;
class Lote;

class Cursor {
public:
    explicit Cursor(Conexao& conexao);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Prepares and runs the statement on the connection's default
    // transaction; no row is fetched yet. A statement without a result runs
    // here, and has no rows.
    void Abrir(const std::string& sql);
    // Ends the statement (also done by the destructor); rows not fetched are
    // dropped.
    void Fechar();

    const std::vector<InfoCampo>& Campos() const { return campos_; }
    int IndiceDe(std::string_view nome) const { return IndiceDoCampo(campos_, nome); }

    // Empties `lote` and fetches the next rows into it: at most `maxLinhas`,
    // and no more once it holds `maxBytes`. True while more rows may follow;
    // false once the result has ended (the batch then holds its last rows,
    // if any). Database errors (a failing row, a cancel) reach the caller;
    // so does a cancel of the connection asked since Abrir, while no call
    // of this cursor was running to receive it.
    bool Buscar(Lote& lote, size_t maxLinhas = std::numeric_limits<size_t>::max(),
                size_t maxBytes = std::numeric_limits<size_t>::max());

private:
    // The row just fetched into mensagem_, stored at the end of `lote`.
    void GuardarLinha(Lote& lote);

    // Where a field lies in Firebird's output message.
    struct NaMensagem {
        unsigned valor, nulo;
    };

    Conexao& conexao_;
    Firebird::IAttachment* anexo_ = nullptr;
    Firebird::ITransaction* transacao_ = nullptr;
    // Declared in the order they are made, so they go in reverse.
    fb::Dono<Firebird::IStatement> comando_;
    fb::Dono<Firebird::IMessageMetadata> meta_;
    fb::Dono<Firebird::IResultSet> cursor_;
    uint64_t serie_ = 0;          // tells batches of this statement from earlier ones
    uint64_t cancelamentos_ = 0;  // the connection's count of cancels at Abrir
    std::vector<InfoCampo> campos_;
    unsigned largura_ = 0;  // bytes of one stored row
    std::vector<NaMensagem> posicoes_;
    std::vector<uint8_t> mensagem_;  // Firebird's output message
    std::vector<uint8_t> linha_;     // the row being stored
};

}  // namespace revorar
