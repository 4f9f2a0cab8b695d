/*
 * Finds simples.ini in a given folder and reads the database entry from its Banco section. When
 * the key is absent, the default database path is used, and is added to the file when gravarPadrao
 * allows it. User and password come from the file when present, else from the ISC_USER and
 * ISC_PASSWORD environment variables.
 */
#include "common/Configuracao.h"

#include "common/ArquivoIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kSecao = QStringLiteral("Banco");
const QString kChave = QStringLiteral("Simples");

// Empty stays empty, so caminho of an empty folder is just "simples.ini", relative to the working
// folder; either slash counts as a trailing separator.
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

Banco lerBanco(const QString &pasta, bool gravarPadrao)
{
    const QString arquivo = caminho(pasta);
    ArquivoIni ini;
    // Existence is checked apart from carregar so that a file present but unreadable can be told
    // from one that is absent.
    const bool existia = QFileInfo::exists(arquivo);
    const bool lido = ini.carregar(arquivo);

    Banco banco;
    if (ini.contem(kSecao, kChave)) {
        banco.simples = ini.valor(kSecao, kChave);
    } else {
        banco.simples = comSeparador(pasta) + QStringLiteral("TRIBUS.FDB");
        // A file we could not read is never replaced by one holding only our entry; and
        // a folder we cannot write to still gets the default database this run.
        if (gravarPadrao && (lido || !existia)) {
            ini.acrescentar(kSecao, kChave, banco.simples);
            // The save result is not checked: the default applies for this run either way.
            ini.salvar(arquivo);
        }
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
