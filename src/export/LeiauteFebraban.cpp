/*
 * Builds the 150-character records of the collection file from one payment each: A is the header,
 * G is one detail per payment and Z is the trailer. data, zeros and centavos give the fixed-width
 * fields. codigoBarras inserts a Modulo10 check digit into the body that corpoCodigoBarras
 * assembles.
 */
#include "export/LeiauteFebraban.h"

#include "common/U_Funcoes.h"

using namespace U_Funcoes;

namespace LeiauteFebraban {

namespace {

QString brancos(int n)
{
    return RepeteCaractere(u' ', n);
}

QString centavos(Currency valor, int largura)
{
    // The amount goes in as a whole number of cents, laid out by FormataCampo with the 'N' kind at
    // the given width.
    return FormataCampo(QString::number(valor.cents()), u'N', largura);
}

QString zeros(int64_t n, int largura)
{
    return ZerosEsquerda(QString::number(n), largura);
}

}

QString data(const QDate &d)
{
    // An invalid date becomes 30/12/1899, so the field is "18991230" instead of being empty.
    const QDate v = d.isValid() ? d : QDate(1899, 12, 30);
    return zeros(v.year(), 4) + zeros(v.month(), 2) + zeros(v.day(), 2);
}

bool ehParcelamento(const MovimentoFebraban &m, const ParcelamentoFebraban &p)
{
    // With no parameters row, valor and ano are both 0, so only a payment of 0 with a reference
    // year up to 0 counts as an instalment.
    return m.vraut == p.valor && m.ano <= p.ano;
}

QString corpoCodigoBarras(const MovimentoFebraban &m, const QString &codFebraban, bool parcela)
{
    QString corpo;
    corpo.reserve(44);
    corpo += QLatin1String("817");
    corpo += centavos(m.principal, 11);
    corpo += codFebraban;
    corpo += data(m.dtVencto);
    corpo += m.cnpj.mid(0, 8);
    corpo += m.cnpj.mid(9, 5);           // the ninth digit, first of the branch, stays out
    // Only the last two digits of the year: 2023 gives "2023", then "23".
    corpo += zeros(m.ano, 4).mid(2, 2);
    // An instalment payment carries "99" where the reference month would go.
    corpo += parcela ? QStringLiteral("99") : zeros(m.mes, 2);
    return corpo;
}

QString codigoBarras(const MovimentoFebraban &m, const QString &codFebraban, bool parcela)
{
    const QString corpo = corpoCodigoBarras(m, codFebraban, parcela);
    // The check digit is computed over the whole body and placed after the first three characters;
    // mid(3, 40) then keeps at most 40 more, for 44 in all.
    return corpo.left(3) + Modulo10(corpo) + corpo.mid(3, 40);
}

QString registroA(const QString &sigla, const QString &banco, const QDate &dataContabil)
{
    QString r;
    r.reserve(TamanhoRegistro);
    // The widths add to 150 when each field fills its width: 8 + 14 + 20 + 3 + 20 + 8 + 77.
    r += QLatin1String("A0000000");
    r += brancos(14);
    r += FormataCampo(sigla.trimmed(), u'C', 20);
    r += ZerosEsquerda(banco, 3);
    r += brancos(20);
    r += data(dataContabil);
    r += brancos(77);
    return r;
}

QString registroG(const MovimentoFebraban &m, const QString &codigoBarras, bool parcela,
                  int64_t contador)
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += QLatin1String("G00");
    r += m.cnpj;
    r += brancos(4);
    r += data(m.dtArrec);
    r += data(m.dtVencto);
    r += codigoBarras;
    // The detail amount is principal plus fine plus interest, the same sum gravar adds to the
    // trailer total.
    r += centavos(m.principal + m.multa + m.juros, 12);
    r += QLatin1String("0000100");
    r += zeros(contador, 8);
    r += QLatin1String("0000");
    r += brancos(4);
    // The fixed pieces of this record add to 92 characters, which leaves 58 for the CNPJ and the
    // bar code.
    r += u'4';
    r += parcela ? QLatin1String("99") : QLatin1String("00");
    r += QLatin1String("000000");
    r += brancos(15);
    r += u'1';
    r += brancos(9);
    return r;
}

QString registroZ(int64_t detalhes, Currency total)
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += u'Z';
    // The count covers the details plus the A and Z records: 10 details give "000012".
    r += zeros(detalhes + 2, 6);
    r += centavos(total, 17);
    r += brancos(126);
    return r;
}

}
