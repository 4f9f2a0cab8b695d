#pragma once

// Pieces shared by the PARCSN consultation windows.

#include "db/DataSetModel.h"

#include <QColor>
#include <QString>

class DateEdit;
class QLabel;
class QWidget;

namespace JanelasParcsn {

inline const QColor CorFoco(0xFF, 0xFF, 0xDD);

// A grey title bar over a grid.
QLabel *barraDeTitulo(const QString &texto, QWidget *pai);
// A date edit with four-digit years, the calendar's title and the focus colour.
DateEdit *editDeData(const QString &nome, QWidget *pai);
// The field's background while it has the focus.
void pintarFoco(QWidget *campo, bool focado);

// The longest of the plan situations an import writes: the situation column's measure.
QString situacaoMaisLonga();

ColumnSpec coluna(const char *campo, const QString &titulo, int largura = 80,
                  ColumnSpec::Formato formato = ColumnSpec::Formato::Texto, const QString &amostra = {});

}
