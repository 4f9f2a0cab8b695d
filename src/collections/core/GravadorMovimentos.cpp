/*
 * Writes the movement rows of one remittance by one of two paths chosen at construction. One path
 * is a single prepared INSERT from ImportadorRetorno, executed once per row; the other is an
 * InsercaoEmLote filled by column index. Exactly one of m_uma and m_lote is set, and inserir and
 * concluir branch on which one exists.
 */
#include "collections/core/GravadorMovimentos.h"
#include "collections/core/ImportadorRetorno.h"

namespace {

const QList<InsercaoEmLote::Coluna> &colunas()
{
    using T = InsercaoEmLote::Tipo;
    // Built once, on first use, and shared. The place of each entry is the index that inserir
    // passes to the setters, so the two must keep the same order.
    static const QList<InsercaoEmLote::Coluna> c = {
        {QStringLiteral("sm_sequencia"), T::Inteiro},   {QStringLiteral("sm_codsimples"), T::Inteiro},
        {QStringLiteral("sm_seqremessa"), T::Inteiro},  {QStringLiteral("sm_dtarrec"), T::Data},
        {QStringLiteral("sm_dtvencto"), T::Data},       {QStringLiteral("sm_mes"), T::Inteiro},
        {QStringLiteral("sm_ano"), T::Inteiro},         {QStringLiteral("sm_vrprincipal"), T::Moeda},
        {QStringLiteral("sm_vrmulta"), T::Moeda},       {QStringLiteral("sm_vrjuros"), T::Moeda},
        {QStringLiteral("sm_vraut"), T::Moeda},         {QStringLiteral("sm_nroaut"), T::Texto, 30},
        {QStringLiteral("sm_banco"), T::Texto, 3},      {QStringLiteral("sm_agencia"), T::Texto, 4},
        {QStringLiteral("sm_nroguia"), T::Texto, 20},
        // sm_vrrec_pserv and sm_aliq_iss are not in the file: left NULL.
    };
    return c;
}

}

GravadorMovimentos::GravadorMovimentos(Transaction &tr, int remessa, bool emLote)
{
    if (emLote) {
        m_lote = std::make_unique<InsercaoEmLote>(tr, QStringLiteral("simples_movimento"), colunas());
        // Only the batch path keeps the remittance; the one-row path binds it once in
        // prepararMovimento.
        m_remessa = remessa;
    } else {
        m_uma = std::make_unique<Query>(tr);
        ImportadorRetorno::prepararMovimento(*m_uma, remessa);
    }
}

void GravadorMovimentos::inserir(int sequencia, int codSimples, const DetalheRetorno &d)
{
    if (m_uma) {
        ImportadorRetorno::inserirMovimento(*m_uma, sequencia, codSimples, d);
        return;
    }
    InsercaoEmLote &l = *m_lote;
    l.setInteger(0, sequencia);
    l.setInteger(1, codSimples);
    l.setInteger(2, m_remessa);
    l.setDate(3, d.dtArrec);
    l.setDate(4, d.dtVencto);
    l.setInteger(5, d.mes);
    l.setInteger(6, d.ano);
    l.setCurrency(7, d.principal);
    l.setCurrency(8, d.multa);
    l.setCurrency(9, d.juros);
    l.setCurrency(10, d.vrAut);
    l.setText(11, d.nroAut);
    l.setText(12, d.banco);
    l.setText(13, d.agencia);
    l.setText(14, d.nroGuia);
    l.adicionar();
}

void GravadorMovimentos::concluir()
{
    // On the one-row path every row was already executed, so there is nothing left to send.
    if (m_lote)
        m_lote->descarregar();
}
