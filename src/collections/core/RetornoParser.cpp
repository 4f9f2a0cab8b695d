#include "collections/core/RetornoParser.h"
#include "collections/core/RetornoLayout.h"
#include "common/TextCodec.h"
#include "common/U_Funcoes.h"

using namespace RetornoLayout;

namespace {

// The characters of a field that exist: a short line gives fewer, possibly none.
QByteArrayView campo(QByteArrayView linha, Campo c)
{
    const qsizetype inicio = c.inicio - 1;
    if (inicio >= linha.size())
        return {};
    return linha.sliced(inicio, qMin<qsizetype>(c.tamanho, linha.size() - inicio));
}

QString texto(QByteArrayView b)
{
    return TextCodec::decode(b.data(), int(b.size()));
}

bool digito(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits with an optional sign, leading blanks allowed; nothing else.
bool inteiro(QByteArrayView b, int64_t &v)
{
    qsizetype i = 0;
    while (i < b.size() && b[i] == ' ')
        ++i;
    bool negativo = false;
    if (i < b.size() && (b[i] == '-' || b[i] == '+'))
        negativo = b[i++] == '-';
    if (i == b.size())
        return false;
    int64_t r = 0;
    for (; i < b.size(); ++i) {
        if (!digito(b[i]) || r > (INT64_MAX - 9) / 10)
            return false;
        r = r * 10 + (b[i] - '0');
    }
    v = negativo ? -r : r;
    return true;
}

QString naoInteiro(QByteArrayView b)
{
    return QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto(b));
}

QString lerInteiro(QByteArrayView b, int &saida)
{
    int64_t v = 0;
    if (!inteiro(b, v) || v < INT32_MIN || v > INT32_MAX)
        return naoInteiro(b);
    saida = int(v);
    return {};
}

// A whole number of cents: exact in the money type, or out of its range.
QString lerValor(QByteArrayView b, Currency &saida)
{
    int64_t centavos = 0;
    if (!inteiro(b, centavos))
        return naoInteiro(b);
    int64_t raw = 0;
    if (__builtin_mul_overflow(centavos, int64_t(Currency::Scale / 100), &raw))
        return QStringLiteral("'%1' está fora do intervalo dos valores monetários.").arg(texto(b));
    saida = Currency::fromRaw(raw);
    return {};
}

QString textoData(QByteArrayView dia, QByteArrayView mes, QByteArrayView ano)
{
    return texto(dia) + u'/' + texto(mes) + u'/' + texto(ano);
}

bool soDigitos(QByteArrayView b, qsizetype tamanho)
{
    if (b.size() != tamanho)
        return false;
    for (char c : b)
        if (!digito(c))
            return false;
    return true;
}

int numero(QByteArrayView b)
{
    int r = 0;
    for (char c : b)
        r = r * 10 + (c - '0');
    return r;
}

// Day/month/year pieces as a dd/mm/yyyy date; the common all-digit case without text.
QString lerData(QByteArrayView dia, QByteArrayView mes, QByteArrayView ano, QDate &saida)
{
    QDate d;
    if (soDigitos(dia, 2) && soDigitos(mes, 2) && soDigitos(ano, 4)) {
        const int a = numero(ano);
        if (a >= 1)
            d = QDate(a, numero(mes), numero(dia));
    } else {
        d = U_Funcoes::TextoParaData(textoData(dia, mes, ano));
    }
    if (!d.isValid())
        return QStringLiteral("'%1' não é uma data válida.").arg(textoData(dia, mes, ano));
    saida = d;
    return {};
}

// A conversion's message tells the value; the clerk also needs where it stands in the
// file to mend it.
QString onde(const QString &erro, int linha, const char *nomeCampo)
{
    if (erro.isEmpty())
        return erro;
    return erro + QStringLiteral("\rLinha %1, campo %2.").arg(linha).arg(QString::fromUtf8(nomeCampo));
}

QByteArrayView trailer(const LinhasArquivo &linhas)
{
    return linhas.bytes(linhas.count() - 1);
}

// Converts one detail line; returns the first failure (amounts first, since the sums
// read them before anything else), or an empty error.
ErroDetalhe lerDetalhe(QByteArrayView l, int linha, DetalheRetorno &d)
{
    ErroDetalhe e;
    struct Valor
    {
        Campo c;
        Currency *destino;
        const char *nome;
    };
    for (const Valor &v : {Valor{DetPrincipal, &d.principal, "valor principal"},
                           Valor{DetMulta, &d.multa, "valor da multa"},
                           Valor{DetJuros, &d.juros, "valor dos juros"}}) {
        e.mensagem = onde(lerValor(campo(l, v.c), *v.destino), linha, v.nome);
        if (!e.mensagem.isEmpty()) {
            e.emValor = true;
            return e;
        }
    }
    d.cnpj = texto(campo(l, DetCnpj));
    d.nroAut = texto(campo(l, DetNroAut));
    d.banco = texto(campo(l, DetBanco));
    d.agencia = texto(campo(l, DetAgencia));
    d.nroGuia = texto(campo(l, DetNroGuia));
    // The rest in the order the movement row takes them.
    e.mensagem = onde(lerData(campo(l, DetDiaArrec), campo(l, DetMesArrec), campo(l, DetAnoArrec), d.dtArrec),
                      linha, "data de arrecadação");
    if (e.mensagem.isEmpty())
        e.mensagem = onde(lerData(campo(l, DetDiaVencto), campo(l, DetMesVencto), campo(l, DetAnoVencto), d.dtVencto),
                          linha, "data de vencimento");
    if (e.mensagem.isEmpty())
        e.mensagem = onde(lerInteiro(campo(l, DetMes), d.mes), linha, "mês de competência");
    if (e.mensagem.isEmpty())
        e.mensagem = onde(lerInteiro(campo(l, DetAno), d.ano), linha, "ano de competência");
    if (e.mensagem.isEmpty())
        e.mensagem = onde(lerValor(campo(l, DetVrAut), d.vrAut), linha, "valor autenticado");
    return e;
}

// A company is stored by its CNPJ and later exported digit by digit: anything but
// 14 digits would be stored and break every later export of its date.
QString conferirCnpj(QByteArrayView b, int linha)
{
    if (soDigitos(b, 14))
        return {};
    QByteArray visivel = b.toByteArray();
    for (char &c : visivel)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return QStringLiteral("Linha %1 do arquivo: CNPJ inválido '%2'; o CNPJ deve ter 14 dígitos.")
        .arg(linha)
        .arg(texto(visivel));
}

// The period's month read as a number may still be no month at all.
QString conferirMes(int mes, QByteArrayView b, int linha)
{
    if (mes >= 1 && mes <= 12)
        return {};
    return QStringLiteral("Linha %1 do arquivo: mês de apuração '%2' inválido; o mês vai de 01 a 12.")
        .arg(linha)
        .arg(texto(b));
}

}

namespace RetornoParser {

QString textoDataGeracao(const LinhasArquivo &linhas)
{
    const QByteArrayView h = linhas.bytes(0);
    return textoData(campo(h, CabDiaGeracao), campo(h, CabMesGeracao), campo(h, CabAnoGeracao));
}

int registros(const LinhasArquivo &linhas)
{
    int qt = 0;
    const QString erro = onde(lerInteiro(campo(trailer(linhas), TrlQtLinhas), qt), linhas.count(),
                              "quantidade de registros");
    if (!erro.isEmpty())
        throw ConversionError(erro);
    return qt - 2;
}

ConteudoRetorno ler(const LinhasArquivo &linhas)
{
    ConteudoRetorno r;
    const QByteArrayView h = linhas.bytes(0);
    r.textoDataGeracao = textoDataGeracao(linhas);
    r.dataGeracao.erro = onde(lerData(campo(h, CabDiaGeracao), campo(h, CabMesGeracao),
                                      campo(h, CabAnoGeracao), r.dataGeracao.valor),
                              1, "data de geração");
    r.nroRemessa.erro = onde(lerInteiro(campo(h, CabNroRemessa), r.nroRemessa.valor), 1, "número da remessa");
    r.bancoArrec = texto(campo(h, CabBancoArrec));

    const QByteArrayView t = trailer(linhas);
    r.qtLinhas.erro = onde(lerInteiro(campo(t, TrlQtLinhas), r.qtLinhas.valor), linhas.count(),
                           "quantidade de registros");
    r.total.erro = onde(lerValor(campo(t, TrlTotal), r.total.valor), linhas.count(), "valor total");
    if (!r.qtLinhas.ok())
        return r;

    const int n = r.registros();
    // Line k + 2 of the file for k = 0..n-1; lines past the end read as empty.
    r.detalhes.reserve(qBound(0, n, linhas.count()));
    for (int k = 0; k < n; ++k) {
        const int indice = k + 1;   // 0-based line index
        DetalheRetorno d;
        ErroDetalhe e = lerDetalhe(linhas.bytes(indice), indice + 1, d);
        if (e.mensagem.isEmpty())
            e.mensagem = conferirCnpj(campo(linhas.bytes(indice), DetCnpj), indice + 1);
        if (e.mensagem.isEmpty())
            e.mensagem = conferirMes(d.mes, campo(linhas.bytes(indice), DetMes), indice + 1);
        r.detalhes.append(std::move(d));
        if (!e.mensagem.isEmpty()) {
            e.linha = indice + 1;
            r.erros.append(std::move(e));
        }
        if (indice >= linhas.count())
            break;   // every further line is the same empty line
    }
    return r;
}

}
