#pragma once

#include <QString>

// The temporary name a file is written under beside its target before it takes the
// target's name: ".<name>.<process id>.tmp", hidden and tied to the process writing it.
namespace ArquivoTemporario {

QString caminho(const QString &destino);

// Removes the temporary files of the same target left by processes that no longer run
// (a kill or a power cut between writing and renaming); those of a running process stay.
void limparRestos(const QString &destino);

}
