/*
 * Builds Qt Charts from PainelArrecadacao::Dados. criar makes either the stacked money chart or
 * one of the two count charts, each with one category per month on x and a value axis from zero.
 * desenhar puts a fresh chart into a temporary scene and renders it into a painter's rectangle.
 * imagem does the same on a white image for PNG files. The charts from criar carry no title; the
 * window sets one itself.
 */
#include "painel/GraficosPainel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace GraficosPainel {

namespace {

// Plotting only: the numbers shown as text stay Currency.
double reais(const Currency &c)
{
    // Divides the raw scaled value by Currency::Scale.
    return double(c.raw()) / double(Currency::Scale);
}

QBarCategoryAxis *eixoMeses(const PainelArrecadacao::Dados &d)
{
    auto *eixo = new QBarCategoryAxis;
    QStringList rotulos;
    for (const PainelArrecadacao::Mes &m : d.meses)
        rotulos << PainelArrecadacao::rotuloCurto(m.periodo);
    eixo->append(rotulos);
    // With more than twelve months, the labels turn vertical at three quarters of their size so
    // that they still fit.
    if (d.meses.size() > 12) {
        eixo->setLabelsAngle(-90);
        QFont f = eixo->labelsFont();
        f.setPointSizeF(f.pointSizeF() * 0.75);
        eixo->setLabelsFont(f);
    }
    return eixo;
}

// Counts and money start at zero; an empty range still shows whole steps.
QValueAxis *eixoValores(double maximo, const QString &formato)
{
    auto *eixo = new QValueAxis;
    // Adds 10% headroom above the tallest value. The floor of 5 gives all-zero data an axis from 0
    // to 5. applyNiceNumbers may then widen the range to round steps.
    eixo->setRange(0, std::max(maximo * 1.1, 5.0));
    eixo->setLabelFormat(formato);
    eixo->applyNiceNumbers();
    return eixo;
}

QChart *contagens(const PainelArrecadacao::Dados &d, const QString &nome, const QColor &cor,
                  int PainelArrecadacao::Mes::*campo)
{
    auto *chart = new QChart;
    auto *conjunto = new QBarSet(nome);
    conjunto->setColor(cor);
    int maximo = 0;
    for (const PainelArrecadacao::Mes &m : d.meses) {
        *conjunto << m.*campo;
        maximo = std::max(maximo, m.*campo);
    }
    auto *serie = new QBarSeries;
    serie->append(conjunto);
    serie->setBarWidth(0.6);
    chart->addSeries(serie);
    QBarCategoryAxis *x = eixoMeses(d);
    QValueAxis *y = eixoValores(maximo, QStringLiteral("%d"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(x);
    serie->attachAxis(y);
    chart->legend()->setVisible(false);
    return chart;
}

}

QChart *criar(Grafico g, const PainelArrecadacao::Dados &d)
{
    QChart *chart = nullptr;
    switch (g) {
    case Grafico::Arrecadacao: {
        chart = new QChart;
        auto *principal = new QBarSet(QStringLiteral("Principal"));
        auto *multa = new QBarSet(QStringLiteral("Multa"));
        auto *juros = new QBarSet(QStringLiteral("Juros"));
        principal->setColor(QColor(0x2e, 0x6d, 0xb4));
        multa->setColor(QColor(0xe6, 0x8a, 0x00));
        juros->setColor(QColor(0xc0, 0x39, 0x2b));
        auto *declarado = new QLineSeries;
        declarado->setName(QStringLiteral("Principal declarado"));
        declarado->setPen(QPen(QColor(0x1a, 0x1a, 0x1a), 2.5));
        declarado->setPointsVisible(true);
        double maximo = 0;
        for (int i = 0; i < d.meses.size(); ++i) {
            const PainelArrecadacao::Mes &m = d.meses[i];
            *principal << reais(m.principal);
            *multa << reais(m.multa);
            *juros << reais(m.juros);
            // Point i sits on category i, so the line's points line up with the month bars.
            declarado->append(i, reais(m.declarado));
            // The axis takes the taller of the stacked total (recolhido) and the declared value,
            // so neither the bars nor the line is cut off.
            maximo = std::max({maximo, reais(m.recolhido()), reais(m.declarado)});
        }
        auto *barras = new QStackedBarSeries;
        barras->append({principal, multa, juros});
        chart->addSeries(barras);
        chart->addSeries(declarado);
        QBarCategoryAxis *x = eixoMeses(d);
        QValueAxis *y = eixoValores(maximo, QStringLiteral("%.0f"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // Both series share the same axes, so the line and the bars use one scale.
        for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(barras), static_cast<QAbstractSeries *>(declarado)}) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        chart->legend()->setAlignment(Qt::AlignBottom);
        break;
    }
    case Grafico::EmpresasPagantes:
        chart = contagens(d, QStringLiteral("Empresas"), QColor(0x3a, 0x8f, 0x5c),
                          &PainelArrecadacao::Mes::empresasPagantes);
        break;
    case Grafico::NovosParcelamentos:
        chart = contagens(d, QStringLiteral("Parcelamentos"), QColor(0x7b, 0x4f, 0x9d),
                          &PainelArrecadacao::Mes::novosParcelamentos);
        break;
    }
    // Without animation, a chart rendered at once into an image or a report is drawn in its final
    // state.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

void desenhar(Grafico g, const PainelArrecadacao::Dados &d, QPainter &p, const QRectF &area)
{
    QGraphicsScene cena;
    QChart *chart = criar(g, d);
    cena.addItem(chart);   // the scene deletes it
    // Geometry and scene rectangle start at the origin; render maps the scene onto area, which
    // places the drawing at area's offset.
    chart->setGeometry(QRectF(QPointF(0, 0), area.size()));
    // The background is switched off so that the target's own background shows, such as the white
    // fill in imagem.
    chart->setBackgroundVisible(false);
    cena.setSceneRect(QRectF(QPointF(0, 0), area.size()));
    cena.render(&p, area, cena.sceneRect());
}

QImage imagem(Grafico g, const PainelArrecadacao::Dados &d, const QSize &tamanho)
{
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    desenhar(g, d, p, QRectF(QPointF(0, 0), QSizeF(tamanho)));
    return img;
}

QString nomeArquivo(Grafico g)
{
    switch (g) {
    case Grafico::Arrecadacao:
        return QStringLiteral("arrecadacao.png");
    case Grafico::EmpresasPagantes:
        return QStringLiteral("empresas.png");
    case Grafico::NovosParcelamentos:
        return QStringLiteral("parcelamentos.png");
    }
    // Reached only for a value outside the three listed.
    return {};
}

}
