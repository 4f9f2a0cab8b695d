// libFuzzer target for the PGDAS reader: any bytes, no crash, and the declarations keep
// their own promises (in line order, each ending after it begins, DAS and revenue lines
// inside it) and every text of a stored row converts or fails with a message.
#include "common/ConversionError.h"
#include "pgdas/core/PgdasParser.h"

// Compiled here so that they carry the fuzzer's coverage instrumentation.
#include "collections/LinhasArquivo.cpp"
#include "pgdas/PgdasParser.cpp"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename F>
void converte(F &&f)
{
    try {
        f();
    } catch (const ConversionError &e) {
        if (e.message().isEmpty())
            std::abort();
    }
}

bool dentro(QByteArrayView parte, QByteArrayView linha)
{
    return parte.isEmpty()
        || (parte.data() >= linha.data() && parte.data() + parte.size() <= linha.data() + linha.size());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LinhasArquivo linhas(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!PgdasParser::valido(linhas))
        return 0;
    const ConteudoPgdas c = PgdasParser::ler(linhas);
    if (c.linhas != linhas.count())
        std::abort();
    converte([&] { PgdasParser::data(c.dtIni); });
    converte([&] { PgdasParser::data(c.dtFim); });
    int anterior = 1;
    for (const DeclaracaoPgdas &d : c.declaracoes) {
        if (d.linha <= anterior || d.linhaFim <= d.linha || d.linhaFim > c.linhas)
            std::abort();
        anterior = d.linha;
        if (!dentro(d.cnpj, linhas.bytes(d.linha - 1)) || !dentro(d.periodo, linhas.bytes(d.linha - 1)))
            std::abort();
        converte([&] { PgdasParser::inteiro(d.periodo); });
        for (const DasPgdas &g : d.das) {
            if (g.linha <= d.linha || g.linha >= d.linhaFim)
                std::abort();
            converte([&] { PgdasParser::valor(g.valor); });
            converte([&] { PgdasParser::data(g.vencto); });
        }
        for (const ReceitaPgdas &r : d.receitas) {
            if (r.linha <= d.linha || r.linha >= d.linhaFim || r.das >= d.das.size() || r.municipio.size() > 4
                || (r.das >= 0 && d.das[r.das].linha > r.linha) || !dentro(r.vrJuros, linhas.bytes(r.linha - 1)))
                std::abort();
            converte([&] { PgdasParser::valor(r.vrPrinc); });
            (void)PgdasParser::texto(r.codPrinc);
        }
    }
    return 0;
}
