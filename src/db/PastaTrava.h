#pragma once

#include <QString>

// Where the embedded engine keeps its lock files. The shared temporary folder is open to
// every account: a folder there named after the user can be planted by someone else. So
// the folder must be private: ours, a real folder (not a link), closed to others.
namespace PastaTrava {

// The first of these that is (or can be made) private: <runtime>/firebird,
// <temp>/firebird-<uid>, <cache>/firebird. Empty runtime or cache are skipped.
// Empty when none qualifies.
QString escolher(const QString &runtime, const QString &temp, const QString &cache);

// Points FIREBIRD_LOCK at the user's private folder, unless it is set already.
void preparar();

}
