#pragma once

#include <QFont>
#include <QString>

// The report layouts name Windows fonts. Where those are not installed, the
// metric-compatible Liberation fonts take their place, so texts keep the widths the
// layouts were drawn for. This is the one place the names are mapped.
namespace Fontes {

// The family that prints for a layout's font name ("Arial", "Arial Black").
QString familia(const QString &nomeNoLeiaute);

// A font of the layout: size is the pixel height (1/96 inch).
QFont fonte(const QString &nomeNoLeiaute, int tamanhoPx, bool negrito = false);

inline QFont arial(int tamanhoPx, bool negrito = false) { return fonte(QStringLiteral("Arial"), tamanhoPx, negrito); }
inline QFont arialBlack(int tamanhoPx, bool negrito = false) { return fonte(QStringLiteral("Arial Black"), tamanhoPx, negrito); }

}
