// libFuzzer target for the PARCSN line reader and field splitter: any bytes, no crash,
// and a line without quotes has one field more than it has separators.
#include "common/LinhasArquivo.h"
#include "common/ConversionError.h"
#include "parcsn/core/CamposParcsn.h"
#include "parcsn/core/ImportadorParcsn.h"

// The reader's own sources are compiled here so that they carry the fuzzer's coverage
// instrumentation; the library they also live in is built without it.
#include "collections/LinhasArquivo.cpp"
#include "parcsn/CamposParcsn.cpp"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LinhasArquivo linhas(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        (void)ImportadorParcsn::cabecalho(linhas);
    } catch (const ConversionError &) {
    }
    for (int i = 0; i < linhas.count(); ++i) {
        const QByteArrayView b = linhas.bytes(i);
        const QStringList campos = CamposParcsn::dividir(b);
        if (!b.contains('"') && !campos.isEmpty() && campos.size() != b.count('|') + 1)
            std::abort();
        try {
            (void)RegistroParcsn::converter(campos);
        } catch (const ConversionError &) {
        }
    }
    return 0;
}
