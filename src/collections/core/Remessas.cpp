/*
 * Deletes a remittance together with its movement rows, or moves it to another accounting date.
 * Each step runs through a Query bound to the caller's transaction, and nothing here commits. A
 * deletion also tells ResumoGuardado, so that figures kept from the remaining data are counted
 * again.
 */
#include "collections/core/Remessas.h"

#include "data/core/ResumoGuardado.h"
#include "db/Query.h"

namespace Remessas {

int excluir(Transaction &tr, int64_t sequencia)
{
    // The movement rows go first, so that at no point does a payment row point at a remittance
    // that is already gone.
    Query movimento(tr);
    movimento.add(QStringLiteral("delete from simples_movimento where sm_seqremessa = :p1"));
    movimento.setInteger(QStringLiteral("p1"), sequencia);
    movimento.exec();
    Query remessa(tr);
    remessa.add(QStringLiteral("delete from simples_remessa where sr_sequencia = :p1"));
    remessa.setInteger(QStringLiteral("p1"), sequencia);
    remessa.exec();
    // The one change that can leave the counts and largest keys of the remaining data as
    // they were: the figures kept from them must be counted again.
    ResumoGuardado::registrarExclusao(tr);
    // Only remittance rows are counted here: deleting the movement rows adds nothing, so 0 means
    // no remittance with that key existed.
    return remessa.rowsAffected();
}

bool alterarDataContabil(Transaction &tr, int64_t sequencia, const QDate &novaData)
{
    Query remessa(tr);
    remessa.add(QStringLiteral("select sr_sequencia from simples_remessa where sr_sequencia = :p1"));
    remessa.setInteger(QStringLiteral("p1"), sequencia);
    remessa.open();
    // When no row matches, the function returns false before any update is issued.
    if (remessa.eof())
        return false;
    // The update binds the key as read back from the row, not the argument.
    const int64_t lida = remessa.asInteger(QStringLiteral("SR_SEQUENCIA"));
    remessa.close();

    Query atualizar(tr);
    atualizar.add(QStringLiteral("update simples_remessa set SR_DTCONTABIL = :SR_DTCONTABIL"));
    atualizar.add(QStringLiteral(" where SR_SEQUENCIA = :OLD_SR_SEQUENCIA"));
    atualizar.setDate(QStringLiteral("SR_DTCONTABIL"), novaData);
    atualizar.setInteger(QStringLiteral("OLD_SR_SEQUENCIA"), lida);
    atualizar.exec();
    // The result is true only when the update touched at least one row.
    return atualizar.rowsAffected() > 0;
}

}
