// gerar_retorno ARQUIVO DETALHES [REGISTRADAS] [FRACAO_NOVAS] [SEMENTE]
// Writes a valid return file for trying the import by hand.
#include "gerador_retorno.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "uso: gerar_retorno ARQUIVO DETALHES [REGISTRADAS] [FRACAO_NOVAS] [SEMENTE]\n");
        return 2;
    }
    GeradorRetorno::Opcoes o;
    o.detalhes = a[2].toInt();
    if (a.size() > 3)
        o.registradas = a[3].toInt();
    if (a.size() > 4)
        o.fracaoNovas = a[4].toDouble();
    if (a.size() > 5)
        o.semente = a[5].toUInt();
    QFile f(a[1]);
    if (!f.open(QIODevice::WriteOnly) || f.write(GeradorRetorno::gerar(o)) < 0) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(a[1]));
        return 1;
    }
    return 0;
}
