/*
 * Messages of the remittance browser and its date dialog. The functions splice in the number and
 * date text exactly as the caller passes them.
 */
#pragma once

#include <QString>

// What the remittance browser and its date dialog say.
namespace TextosRemessas {
// This question comes before Remessas::excluir, which removes the remittance's movement rows as
// well.
inline QString perguntaExcluir(const QString &numero, const QString &data)
{
    return QStringLiteral("Deseja realmente excluir a remessa nº ") + numero + QStringLiteral(" de ")
        + data + QStringLiteral(" e todo o seu movimento?");
}
inline QString excluida(const QString &numero)
{
    return QStringLiteral("Remessa nº ") + numero + QStringLiteral(" excluída com sucesso!");
}
inline const QString NaoExcluiu = QStringLiteral("Não foi possível excluir a remessa.");

inline const QString DigiteNovaData = QStringLiteral("Digite a nova data contábil.");
// data must already be formatted; nothing here converts it.
inline QString perguntaNovaData(const QString &data)
{
    return QStringLiteral("Confirma a alteração da data contábil para ") + data + QStringLiteral("?");
}
inline const QString TituloErroAlteracao = QStringLiteral("Erro na alteração");
inline const QString NaoAlterou = QStringLiteral("Não foi possível alterar a data.");
}
