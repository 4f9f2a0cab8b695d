#pragma once

// Test sets of one area are linked into one program; each registers under the name of its
// file (tst_Currency.cpp → "tst_Currency") and runs alone as `testes_<area> tst_Currency`.

#include <QApplication>
#include <QTest>

namespace RegistroTestes {
using Principal = int (*)(int argc, char **argv);
// arquivo: the set's __FILE__; its base name is the name ctest passes.
bool registrar(const char *arquivo, Principal principal);
}

#define TESTE_PRINCIPAL                                                                    \
    static int principalDoTeste(int argc, char **argv);                                    \
    static const bool testeRegistrado = RegistroTestes::registrar(__FILE__, principalDoTeste); \
    static int principalDoTeste(int argc, char **argv)

#define TESTE_EXECUTAR(Classe)                                                             \
    Classe teste;                                                                          \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&teste, argc, argv);

// The three forms of QTEST_MAIN: with a QApplication, a QCoreApplication, or none.
#define TESTE_MAIN(Classe)                                                                 \
    TESTE_PRINCIPAL                                                                        \
    {                                                                                      \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TESTE_EXECUTAR(Classe)                                                             \
    }
#define TESTE_GUILESS_MAIN(Classe)                                                         \
    TESTE_PRINCIPAL                                                                        \
    {                                                                                      \
        QCoreApplication app(argc, argv);                                                  \
        TESTE_EXECUTAR(Classe)                                                             \
    }
#define TESTE_APPLESS_MAIN(Classe)                                                         \
    TESTE_PRINCIPAL                                                                        \
    {                                                                                      \
        TESTE_EXECUTAR(Classe)                                                             \
    }
