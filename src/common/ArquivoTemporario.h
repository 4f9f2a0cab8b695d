#pragma once

#include <QString>

class QFile;

// The temporary name a file is written under beside its target before it takes the
// target's name: ".<name>.<process id>.tmp", hidden and tied to the process writing it.
namespace ArquivoTemporario {

QString caminho(const QString &destino);

// Removes the temporary files of the same target left by processes that no longer run
// (a kill or a power cut between writing and renaming); those of a running process stay.
void limparRestos(const QString &destino);

// Writes bytes under the temporary name, flushed to disk, and renames it to destino: the
// target holds the whole new file or what it held before. Returns empty, or what went
// wrong in the user's words ("a pasta não existe", "não há espaço livre no disco", ...).
QString gravar(const QString &destino, const QByteArray &bytes);

// A system error number in the user's words, with the system's own text after it.
QString motivo(int erro);

// An open file's bytes on the disk; false (errno says why) when the system refused.
bool paraODisco(QFile &arquivo);
// The folder of caminho on the disk: a rename is there only once its folder is.
void pastaParaODisco(const QString &caminho);

}
