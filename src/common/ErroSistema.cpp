/*
 * Translates common English system error texts into Portuguese by comparing them with a fixed
 * table, and returns any other text as given.
 */
#include "common/ErroSistema.h"

#include <QFileDevice>

namespace ErroSistema {

QString emPortugues(const QString &texto)
{
    static const struct { const char *ingles; const char *portugues; } textos[] = {
        {"No such file or directory", "Arquivo ou diretório inexistente"},
        {"Permission denied", "Permissão negada"},
        {"No space left on device", "Não há espaço disponível no dispositivo"},
        {"Too many open files", "Muitos arquivos abertos"},
        {"Is a directory", "É um diretório"},
        {"Not a directory", "Não é um diretório"},
        {"File exists", "O arquivo já existe"},
        {"Read-only file system", "Sistema de arquivos somente para leitura"},
        {"Input/output error", "Erro de entrada/saída"},
        {"Disk quota exceeded", "Cota de disco excedida"},
        {"File name too long", "Nome de arquivo muito longo"},
        {"Device or resource busy", "Dispositivo ou recurso está ocupado"},
        {"Operation not permitted", "Operação não permitida"},
        {"Text file busy", "Arquivo de texto ocupado"},
        {"Invalid argument", "Argumento inválido"},
        {"Unknown error", "Erro desconhecido"},
    };
    // The trimmed text must equal an entry, ignoring case. "Permission denied" translates, but
    // "open: Permission denied" does not; when nothing matches, the untrimmed original is
    // returned.
    const QString t = texto.trimmed();
    for (const auto &par : textos) {
        if (t.compare(QLatin1String(par.ingles), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(par.portugues);
    }
    return texto;
}

QString doArquivo(const QFileDevice &arquivo)
{
    return emPortugues(arquivo.errorString());
}

}
