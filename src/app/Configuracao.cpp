/*
 * Reads the database settings from simples.ini in a given folder. The database path is written
 * back with a default when the file lacks it; user and password fall back to the ISC_USER and
 * ISC_PASSWORD environment variables.
 */
#include "app/Configuracao.h"

#include "app/ArquivoIni.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const QString kSecao = QStringLiteral("Banco");
const QString kChave = QStringLiteral("Simples");

// Adds the native separator only when the folder has none, so "C:\app" and "C:\app\" both give
// "C:\app\". An empty folder stays empty, which leaves a bare file name.
QString comSeparador(const QString &pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta;
    return pasta + QDir::separator();
}
}

namespace Configuracao {

QString pastaExecutavel()
{
    return comSeparador(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString caminho(const QString &pasta)
{
    return comSeparador(pasta) + QStringLiteral("simples.ini");
}

Banco lerBanco(const QString &pasta)
{
    const QString arquivo = caminho(pasta);
    ArquivoIni ini;
    ini.carregar(arquivo);

    Banco banco;
    if (ini.contem(kSecao, kChave)) {
        banco.simples = ini.valor(kSecao, kChave);
    } else {
        banco.simples = comSeparador(pasta) + QStringLiteral("TRIBUS.FDB");
        ini.acrescentar(kSecao, kChave, banco.simples);
        // A folder we cannot write to still gets the default database this run.
        ini.salvar(arquivo);
    }

    banco.usuario = ini.contem(kSecao, QStringLiteral("Usuario"))
        ? ini.valor(kSecao, QStringLiteral("Usuario"))
        : qEnvironmentVariable("ISC_USER");
    banco.senha = ini.contem(kSecao, QStringLiteral("Senha"))
        ? ini.valor(kSecao, QStringLiteral("Senha"))
        : qEnvironmentVariable("ISC_PASSWORD");
    return banco;
}
}
