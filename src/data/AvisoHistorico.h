#pragma once

#include "data/core/HistoricoOperacoes.h"
#include "widgets/Mensagens.h"

// How a window reports that the operations journal could not be written: a box, and the
// operation goes on by its own rules.
inline HistoricoOperacoes::Aviso avisoHistorico(QWidget *janela)
{
    return [janela](const QString &mensagem) { Mensagens::erro(janela, QStringLiteral("Aviso"), mensagem); };
}
