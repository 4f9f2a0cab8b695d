#pragma once

#include "parcsn/core/ImportadorParcsn.h"

// The PARCSN import's part of the operations journal, shared by the window and
// simples-cli: the question about an interrupted run and what continuing it needs.
namespace RetomadaParcsn {

QString pergunta(int ultimaLinha);   // "A importação anterior deste arquivo foi interrompida após a linha K. ..."

// The interrupted run of this file to offer, if any (the journal's row, K and the remittance).
std::optional<JornalParcsn> interrompida(Transaction &tr, const QString &sha256);
}
