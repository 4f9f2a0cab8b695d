/*
 * Keeps a map from name to entry point, filled by each test set's static registration, and a main
 * that runs the set named by the first argument.
 */
#include "RegistroTestes.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {
std::map<std::string, RegistroTestes::Principal> &registro()
{
    // Function-local static, so it exists before any static registration in another translation
    // unit uses it.
    static std::map<std::string, RegistroTestes::Principal> r;
    return r;
}
}

bool RegistroTestes::registrar(const char *arquivo, Principal principal)
{
    std::string nome(arquivo);
    // For example, "tests/widgets/tst_Edits.cpp" becomes "tst_Edits". A name already taken is not
    // replaced, and registrar returns false.
    if (const auto barra = nome.find_last_of('/'); barra != std::string::npos)
        nome.erase(0, barra + 1);
    if (const auto ponto = nome.find('.'); ponto != std::string::npos)
        nome.erase(ponto);
    return registro().emplace(nome, principal).second;
}

// testes_<area> NOME [argumentos do Qt Test]
int main(int argc, char **argv)
{
    if (argc >= 2) {
        const auto it = registro().find(argv[1]);
        if (it != registro().end()) {
            argv[1] = argv[0];
            return it->second(argc - 1, argv + 1);
        }
    }
    std::fprintf(stderr, "uso: %s NOME [argumentos]\nconjuntos:", argv[0]);
    for (const auto &[nome, principal] : registro())
        std::fprintf(stderr, " %s", nome.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}
