#pragma once
// A report's destination checked on a thread of its own and a database
// connection of its own (opened as the Monitor opens its), so neither the
// window nor the publication pass waits for it ("Testar destino"). What it
// reads, each step and the end reach the callbacks on that thread. Its
// destruction asks the check to stop (a transfer is abandoned within about
// a second) and waits for it.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "db/caminho_banco.h"
#include "entrega/canais.h"
#include "entrega/entrega.h"

namespace revorar {

class TesteEmCurso {
public:
    struct Retornos {
        std::function<void(const std::string& destino)> aoLer;  // DescricaoDestino of the report's row
        AoPasso aoPasso;
        std::function<void(const ResultadoTeste&)> aoFim;
    };
    struct Banco {
        std::string caminho;
        Credenciais credenciais;
        int tempoConexaoS = 30;
    };
    TesteEmCurso(Banco banco, AjustesEntrega ajustes, int idRelatorio, Retornos retornos);
    ~TesteEmCurso();
    TesteEmCurso(const TesteEmCurso&) = delete;
    TesteEmCurso& operator=(const TesteEmCurso&) = delete;

private:
    void Executar(const Banco& banco, const AjustesEntrega& ajustes, int idRelatorio, const Retornos& r);

    std::atomic<bool> parar_{false};
    std::thread thread_;
};

}  // namespace revorar
