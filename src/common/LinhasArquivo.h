#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

// A text file held as its Windows-1252 bytes, split into lines at CR LF, a lone CR or a
// lone LF (a break after the last line makes no further line). The bytes are kept as
// they are, so a large file costs about its own size; fields are cut from the bytes.
class LinhasArquivo
{
public:
    LinhasArquivo() = default;
    explicit LinhasArquivo(QByteArray bytes, QString caminho = {});

    // Reads the whole file; throws ErroArquivo with the reason when it cannot.
    static LinhasArquivo carregar(const QString &caminho);

    QString caminho() const { return m_caminho; }
    int count() const { return int(m_inicios.size()); }
    bool isEmpty() const { return m_inicios.isEmpty(); }

    // Line i (0-based); a line beyond the end is empty.
    QByteArrayView bytes(int i) const;
    QString linha(int i) const;
    QStringList todas() const;

private:
    QByteArray m_dados;
    QString m_caminho;
    QVector<qsizetype> m_inicios;
    QVector<qsizetype> m_fins;
};
