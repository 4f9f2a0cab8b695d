#pragma once

#include <QString>
#include <QStringList>

// ":name" parameters over the client's "?": each name found outside quotes and comments
// becomes "?", and order receives its name (lower case) once per place.
namespace NamedParameters {

QString parse(const QString &sql, QStringList &order);

}
