/*
 * Builds the printed declared-versus-paid cross-check from a Confronto::Resultado. cabecalho
 * gathers the municipality's letterhead lines from ParametrosMunicipio. montar lays that
 * letterhead, the title, a column header, one band per line, the totals and a page footer into a
 * Relatorio. All positions share one horizontal scale whose full width is kLargura. The kColunas
 * table places both the header captions and each line's six values, so the two stay aligned.
 */
#include "crosscheck/core/RelatorioConfronto.h"
#include "common/U_Funcoes.h"
#include "data/core/ParametrosMunicipio.h"
#include "report/Fontes.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// One printed column: its left edge and width on the kLargura scale, how its text aligns, and its
// caption as UTF-8 bytes (converted with QString::fromUtf8 when drawn).
struct Coluna
{
    qreal x;
    qreal largura;
    Qt::Alignment alinhamento;
    const char *titulo;
};

// The six columns leave a 4-point gap between neighbours and end exactly at the page width: 0+118
// → 122, 122+262 → 388, 388+50 → 442, 442+90 → 536, 536+90 → 630, and 630+88 = 718 = kLargura. A
// change to one width must shift the later x values to keep this.
const Coluna kColunas[] = {
    {0, 118, Qt::AlignLeft, "CNPJ"},
    {122, 262, Qt::AlignLeft, "Razão social"},
    {388, 50, Qt::AlignHCenter, "Período"},
    {442, 90, Qt::AlignRight, "Declarado"},
    {536, 90, Qt::AlignRight, "Recolhido"},
    {630, 88, Qt::AlignRight, "Diferença"},
};
constexpr qreal kLargura = 718;

// Only a 14-character CNPJ goes through U_Funcoes::Mascara; any other length, including empty, is
// returned unchanged.
QString cnpjComMascara(const QString &cnpj)
{
    return cnpj.size() == 14 ? U_Funcoes::Mascara(QStringLiteral("CGC"), cnpj) : cnpj;
}

}

namespace RelatorioConfronto {

Cabecalho cabecalho(const ParametrosMunicipio *p, const QString &ini, const QString &fim,
                    const QString &empresa)
{
    Cabecalho c;
    c.periodoInicial = ini;
    c.periodoFinal = fim;
    c.empresa = empresa;
    // Without parameters the header keeps only the periods and company; municipality, address and
    // contact stay empty.
    if (!p)
        return c;
    c.municipio = p->razao;
    // The address is joined from the non-blank parts with " - ", and the city takes " / " and the
    // state. For example, street "RUA A", blank complement, city "CENTRO" and state "MG" give "RUA
    // A - CENTRO / MG".
    QStringList partes;
    for (const QString &s : {p->endereco, p->complemento})
        if (!s.trimmed().isEmpty())
            partes << s.trimmed();
    QString cidade = p->cidade.trimmed();
    if (!p->uf.trimmed().isEmpty())
        cidade += (cidade.isEmpty() ? QString() : QStringLiteral(" / ")) + p->uf.trimmed();
    if (!cidade.isEmpty())
        partes << cidade;
    c.endereco = partes.join(QStringLiteral(" - "));
    // The telephone counts only if it has at least one digit, but it is shown as typed; when it
    // has none, the municipality's CNPJ is shown instead, masked when it has 14 characters.
    const QString fone = QString(p->fone).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!fone.isEmpty())
        c.contato = QStringLiteral("Fone: ") + p->fone;
    else if (!p->cnpj.trimmed().isEmpty())
        c.contato = QStringLiteral("CNPJ: ") + cnpjComMascara(p->cnpj.trimmed());
    return c;
}

Relatorio montar(const Cabecalho &c, const Confronto::Resultado &r)
{
    Relatorio rel;
    rel.setTitulo(QStringLiteral("Confronto declarado x recolhido"));

    const QFont normal = Fontes::arial(11);
    const QFont negrito = Fontes::arial(11, true);

    // The letterhead opens every page; on the first one the title follows it.
    auto timbre = [&](qreal altura) {
        Banda b(altura);
        b.texto(0, 0, kLargura, c.municipio, Fontes::arial(16, true));
        b.texto(0, 24, kLargura, c.endereco, normal);
        b.texto(0, 40, kLargura, c.contato, normal);
        b.linha(0, kLargura, 60, 1.5);
        return b;
    };
    rel.cabecalhoPagina = timbre(68);
    // The title band draws the letterhead itself (timbre), so the page header is turned off on the
    // first page to keep the letterhead from printing twice there.
    rel.cabecalhoNaPrimeiraPagina = false;

    // The title band is 104 high, or 122 when a company line is added at y = 96 under the title at
    // y = 72.
    Banda titulo = timbre(c.empresa.isEmpty() ? 104 : 122);
    titulo.texto(0, 72, kLargura,
                 QStringLiteral("Confronto declarado × recolhido - %1 a %2").arg(c.periodoInicial, c.periodoFinal),
                 Fontes::arial(14, true), Qt::AlignHCenter);
    if (!c.empresa.isEmpty())
        titulo.texto(0, 96, kLargura, QStringLiteral("Empresa: ") + c.empresa, normal, Qt::AlignHCenter);
    rel.tituloRelatorio = titulo;

    Banda colunas(22);
    colunas.setFundo(QColor(230, 230, 230));
    for (const Coluna &k : kColunas)
        colunas.texto(k.x, 3, k.largura, QString::fromUtf8(k.titulo), negrito, k.alinhamento);
    colunas.linha(0, kLargura, 21);
    rel.cabecalhoColunas = colunas;

    for (int i = 0; i < r.linhas.size(); ++i) {
        const Confronto::Linha &l = r.linhas[i];
        Banda d(18);
        // Odd-indexed bands (the 2nd, 4th, …) get a light grey fill, which stripes the lines.
        if (i % 2)
            d.setFundo(QColor(245, 245, 245));
        const QString textos[] = {cnpjComMascara(l.cnpj), l.razaoSocial, l.periodo(),
                                  l.declarado.format(), l.recolhido.format(), l.diferenca().format()};
        // The loop's 6 is the number of entries in both kColunas and textos; each value uses its
        // column's edge, width and alignment.
        for (int k = 0; k < 6; ++k)
            d.textoQueCabe(kColunas[k].x, 2, kColunas[k].largura, textos[k], normal, kColunas[k].alinhamento);
        rel.adicionar(d);
    }

    Banda resumo(44);
    resumo.linha(0, kLargura, 2, 1);
    // The totals caption spans the first columns up to x = 380, and the three sums sit under the
    // declared, paid and difference columns.
    resumo.texto(kColunas[0].x, 6, 380, QStringLiteral("Totais (%1 empresa(s), %2 período(s))")
                                            .arg(r.empresas).arg(r.linhas.size()), negrito);
    resumo.texto(kColunas[3].x, 6, kColunas[3].largura, r.totalDeclarado.format(), negrito, Qt::AlignRight);
    resumo.texto(kColunas[4].x, 6, kColunas[4].largura, r.totalRecolhido.format(), negrito, Qt::AlignRight);
    resumo.texto(kColunas[5].x, 6, kColunas[5].largura, r.totalDiferenca.format(), negrito, Qt::AlignRight);
    rel.resumo = resumo;

    Banda rodape(22);
    rodape.linha(0, kLargura, 2);
    rodape.texto(0, 6, 300, QStringLiteral("Simples Nacional"), Fontes::arial(10));
    // The timestamp is taken when montar runs, not when the pages are printed.
    rodape.texto(250, 6, 218, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                 Fontes::arial(10), Qt::AlignHCenter);
    // The "Página N / T" group runs right to left and ends at the page width: the caption ends at
    // 680, the number occupies 682–698, the slash 698–704 and the total 704–718.
    rodape.texto(kLargura - 150, 6, 112, QStringLiteral("Página"), Fontes::arial(10), Qt::AlignRight);
    rodape.variavel(kLargura - 36, 6, 16, ElementoRelatorio::Variavel::NumeroPagina, Fontes::arial(10), Qt::AlignRight);
    rodape.texto(kLargura - 20, 6, 6, QStringLiteral("/"), Fontes::arial(10), Qt::AlignHCenter);
    rodape.variavel(kLargura - 14, 6, 14, ElementoRelatorio::Variavel::TotalPaginas, Fontes::arial(10));
    rel.rodapePagina = rodape;
    return rel;
}

}
