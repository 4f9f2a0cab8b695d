#pragma once

#include <QString>

// The convention for the texts the user reads: each area keeps its messages as constants
// in a Textos… namespace in a header of its own (TextosRetorno, TextosRemessas, …), shared
// by the window, the core and simples-cli, and the tests compare against the same
// constants' words. The captions every area uses live here.
namespace TextosComuns {
inline const QString Atencao = QStringLiteral("Atenção");
inline const QString Aviso = QStringLiteral("Aviso");
inline const QString Confirmacao = QStringLiteral("Confirmação");
inline const QString Informacao = QStringLiteral("Informação");
inline const QString Erro = QStringLiteral("Erro");
inline const QString DataInvalida = QStringLiteral("Data inválida.");
inline const QString NenhumRegistro = QStringLiteral("Nenhum registro encontrado.");
inline const QString SalvarAlteracoes = QStringLiteral("Deseja realmente salvar as alterações?");
inline const QString RegistroAlterado = QStringLiteral("Registro alterado com sucesso!");
}
