#pragma once

#include "common/PontosDeTeste.h"

#include <QByteArray>
#include <stdexcept>

// While alive, passing the named point throws a fault of the program (std::logic_error
// "falha do programa"): what no file problem looks like, to show it is not taken for one.
class PontoComFalha
{
public:
    explicit PontoComFalha(const char *ponto)
    {
        pontoAtual() = ponto;
        PontosDeTeste::instalar([](const char *p) {
            if (pontoAtual() == p)
                throw std::logic_error("falha do programa");
        });
    }
    ~PontoComFalha() { PontosDeTeste::instalar(nullptr); }
    PontoComFalha(const PontoComFalha &) = delete;
    PontoComFalha &operator=(const PontoComFalha &) = delete;

private:
    static QByteArray &pontoAtual()
    {
        static QByteArray p;
        return p;
    }
};
