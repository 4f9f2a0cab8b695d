#include "report/Fontes.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace Fontes {

namespace {

bool instalada(const QString &nome)
{
    // Without a GUI application there is no font database to ask.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QFontDatabase::families().contains(nome, Qt::CaseInsensitive);
}

}

QString familia(const QString &nomeNoLeiaute)
{
    if (instalada(nomeNoLeiaute))
        return nomeNoLeiaute;
    // Liberation Sans has Arial's widths; Arial Black has no free twin, its heaviest
    // weight of Liberation Sans stands in.
    if (nomeNoLeiaute.startsWith(QLatin1String("Arial"), Qt::CaseInsensitive))
        return QStringLiteral("Liberation Sans");
    return nomeNoLeiaute;
}

QFont fonte(const QString &nomeNoLeiaute, int tamanhoPx, bool negrito)
{
    QFont f(familia(nomeNoLeiaute));
    f.setPixelSize(tamanhoPx);
    const bool black = nomeNoLeiaute.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0;
    if (black && !instalada(nomeNoLeiaute))
        f.setWeight(QFont::Black);
    else if (negrito)
        f.setWeight(QFont::Bold);
    // Positions are absolute: no hinting that would shift glyphs between screen and paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

}
