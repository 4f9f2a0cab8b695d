// libFuzzer target for the return-file parser: any bytes, no crash, and the parsed
// value keeps its own promises (details in line order, errors by line).
#include "collections/core/RetornoParser.h"
#include "common/U_Funcoes.h"

// The parser's own sources are compiled here so that they carry the fuzzer's coverage
// instrumentation; the library they also live in is built without it.
#include "collections/LinhasArquivo.cpp"
#include "collections/RetornoParser.cpp"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LinhasArquivo linhas(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (int i = 0; i <= linhas.count(); ++i)
        (void)linhas.bytes(i);

    // What the window does on loading.
    (void)U_Funcoes::DataValida(RetornoParser::textoDataGeracao(linhas));
    try {
        (void)RetornoParser::registros(linhas);
    } catch (const ConversionError &) {
    }

    const ConteudoRetorno c = RetornoParser::ler(linhas);
    if (c.qtLinhas.ok() && c.detalhes.size() > qMax(0, c.registros()))
        std::abort();
    int anterior = 0;
    for (const ErroDetalhe &e : c.erros) {
        if (e.linha <= anterior || e.linha < 2 || e.mensagem.isEmpty())
            std::abort();
        anterior = e.linha;
    }
    return 0;
}
