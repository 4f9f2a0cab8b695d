#pragma once

#include <QString>
#include <stdexcept>

// A file that could not be opened or read. The text (UTF-8 in what(), as every error of
// this program) names the file and says why, in Portuguese. Whoever has a message of its
// own for a bad file catches this one only: anything else thrown while loading is a fault
// or a refusal of another kind, and goes its usual way.
class ErroArquivo : public std::runtime_error
{
public:
    ErroArquivo(const QString &texto, const QString &caminho)
        : std::runtime_error(texto.toStdString()), m_caminho(caminho) {}
    QString caminho() const { return m_caminho; }

private:
    QString m_caminho;
};
