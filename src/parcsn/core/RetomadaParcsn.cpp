#include "parcsn/core/RetomadaParcsn.h"
#include "data/core/HistoricoOperacoes.h"

namespace RetomadaParcsn {

QString pergunta(int k)
{
    return QStringLiteral("A importação anterior deste arquivo foi interrompida após a linha %1. "
                          "Continuar a partir da linha %2?")
        .arg(k)
        .arg(k + 1);
}

std::optional<JornalParcsn> interrompida(Transaction &tr, const QString &sha256)
{
    const auto r = HistoricoOperacoes::parcsnInterrompida(tr, sha256);
    if (!r)
        return std::nullopt;
    JornalParcsn j;
    j.interrompida = r->id;
    j.remessa = r->remessa;
    j.ultimaLinha = r->ultimaLinha;
    j.registros = r->registros;
    // No counter row with keys: at line 0 the run had stored nothing (every row of the
    // remittance goes); after a line, either a previous version counted that very line or
    // a continuation was cut before its first row: nothing lies past it.
    j.chaves = r->chaves;
    if (!j.chaves && j.ultimaLinha == 0)
        j.chaves = HistoricoOperacoes::ChavesParcsn{};
    j.sha256 = sha256;
    return j;
}

}
