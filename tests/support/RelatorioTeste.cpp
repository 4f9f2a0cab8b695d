/*
 * Flags texts of one body band that print closer than a blank to each other. Each text element's
 * printed span is placed by its alignment, and then every pair with the same top is tested.
 */
#include "RelatorioTeste.h"

#include <QFontMetricsF>

namespace RelatorioTeste {

QStringList textosColados(const Relatorio &r)
{
    struct Impresso
    {
        qreal esquerda, direita, topo, espaco;
        QString texto;
    };
    QStringList colados;
    for (const Banda &b : r.corpo()) {
        QVector<Impresso> impressos;
        for (const ElementoRelatorio &e : b.elementos()) {
            if (e.tipo != ElementoRelatorio::Tipo::Texto || e.texto.isEmpty())
                continue;
            const qreal w = larguraImpressa(e, e.texto);
            // Right alignment ends the text at the area's right edge, centered text straddles the
            // middle, and anything else starts at the left.
            const qreal x = e.alinhamento & Qt::AlignRight     ? e.area.right() - w
                            : e.alinhamento & Qt::AlignHCenter ? e.area.center().x() - w / 2
                                                               : e.area.left();
            const qreal espaco = QFontMetricsF(fonteQueCabe(e, e.texto)).horizontalAdvance(u' ');
            impressos.append({x, x + w, e.area.top(), espaco, e.texto});
        }
        for (int i = 0; i < impressos.size(); ++i) {
            for (int k = i + 1; k < impressos.size(); ++k) {
                const Impresso &a = impressos[i], &c = impressos[k];
                if (qAbs(a.topo - c.topo) > 1)
                    continue;
                const qreal espaco = qMin(a.espaco, c.espaco);
                // Overlap test widened by the narrower blank. For example, a ending at 100 with a
                // blank of 3 and c starting at 102 counts as stuck together.
                if (a.direita + espaco > c.esquerda && c.direita + espaco > a.esquerda)
                    colados << a.texto + QStringLiteral(" | ") + c.texto;
            }
        }
    }
    colados.removeDuplicates();
    return colados;
}

}
