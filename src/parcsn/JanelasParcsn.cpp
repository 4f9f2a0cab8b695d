/*
 * Small widget factories and helpers shared by the PARCSN consultation windows: a grey title bar,
 * a date edit, focus painting, grid column specs and the longest situation text used to size a
 * column.
 */
#include "parcsn/JanelasParcsn.h"
#include "parcsn/core/CamposParcsn.h"

#include "widgets/DateEdit.h"

#include <QLabel>
#include <QStyle>

namespace JanelasParcsn {

QLabel *barraDeTitulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background-color: #C0C0C0; color: black; font-weight: bold; padding: 2px 4px; }"));
    return l;
}

DateEdit *editDeData(const QString &nome, QWidget *pai)
{
    auto *e = new DateEdit(pai);
    e->setObjectName(nome);
    e->setTituloCalendario(QStringLiteral("Selecione uma data"));
    e->setFixedWidth(110);
    return e;
}

void pintarFoco(QWidget *campo, bool focado)
{
    QPalette p = campo->palette();
    // On focus loss the base colour goes back to the style's standard palette, not to whatever
    // palette the field had before.
    p.setColor(QPalette::Base, focado ? CorFoco : campo->style()->standardPalette().color(QPalette::Base));
    campo->setPalette(p);
}

QString situacaoMaisLonga()
{
    QString maior;
    // Scans situation codes 0 to 9; with a strict comparison a tie keeps the earlier code's text.
    for (int codigo = 0; codigo < 10; ++codigo) {
        const QString s = CamposParcsn::situacao(codigo);
        if (s.size() > maior.size())
            maior = s;
    }
    return maior;
}

ColumnSpec coluna(const char *campo, const QString &titulo, int largura, ColumnSpec::Formato formato,
                  const QString &amostra)
{
    ColumnSpec c;
    c.amostra = amostra;
    c.field = QLatin1String(campo);
    c.title = titulo;
    c.width = largura;
    c.formato = formato;
    // Only currency and integer columns are right-aligned; other formats keep ColumnSpec's default
    // alignment.
    if (formato == ColumnSpec::Formato::Moeda || formato == ColumnSpec::Formato::Inteiro)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

}
