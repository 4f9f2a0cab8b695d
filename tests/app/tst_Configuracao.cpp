/*
 * Exercises how Configuracao reads and writes simples.ini in a given folder, comparing the file's
 * bytes before and after each call. lerBanco returns the database path and credentials, and in
 * these rows it adds a default Simples entry under [Banco] when that key is absent, leaving every
 * other byte alone. definirBanco replaces or adds that one value. Each test writes its fixture
 * into a fresh temporary directory through the local helpers, and kAusente marks a file that does
 * not exist.
 */
#include "RegistroTestes.h"
#include "common/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// simples.ini: the default is written only when the key is missing, and a user's file
// keeps every byte it had.
class tst_Configuracao : public QObject
{
    Q_OBJECT

private slots:
    void entradaBanco_data();
    void entradaBanco();
    void credenciais_data();
    void credenciais();
    void novoBanco_data();
    void novoBanco();
};

namespace {
// This marker means "no file" in both directions. As a row's before value it means the file is not
// created, and ler returns it when the file cannot be opened, so a file that should still be
// absent compares equal.
const QByteArray kAusente("<ausente>");

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : kAusente;
}

void gravar(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    // On failure QVERIFY only returns from this helper. The calling test keeps running and fails
    // at its own later comparisons.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

void tst_Configuracao::entradaBanco_data()
{
    // "@P@" stands for the executable's folder (with its separator).
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("depois");
    QTest::addColumn<QString>("valor");

    // With no file at all, one is created holding only the section header and the default key,
    // with LF line endings.
    QTest::newRow("arquivo ausente")
        << kAusente << QByteArray("[Banco]\nSimples=@P@TRIBUS.FDB\n") << "@P@TRIBUS.FDB";
    // The key is inserted right after the section's last key=value line, before its trailing
    // comment and blank line, and it takes the file's CRLF. A commented-out Simples does not count
    // as present.
    QTest::newRow("secao sem a chave, comentarios e CRLF")
        << QByteArray("; configuracao local\r\n[Geral]\r\nCor=azul\r\n\r\n[Banco]\r\n"
                      "Usuario=SYSDBA\r\n; antigo: Simples=X\r\n\r\n[Outra]\r\nPasta=C:\\a\\b\r\n")
        << QByteArray("; configuracao local\r\n[Geral]\r\nCor=azul\r\n\r\n[Banco]\r\n"
                      "Usuario=SYSDBA\r\nSimples=@P@TRIBUS.FDB\r\n; antigo: Simples=X\r\n\r\n"
                      "[Outra]\r\nPasta=C:\\a\\b\r\n")
        << "@P@TRIBUS.FDB";
    // Section names match regardless of case. A missing final line break is added before the new
    // key line.
    QTest::newRow("secao vazia no fim, sem quebra final, outra caixa")
        << QByteArray("[geral]\r\nx=1\r\n[banco]")
        << QByteArray("[geral]\r\nx=1\r\n[banco]\r\nSimples=@P@TRIBUS.FDB\r\n") << "@P@TRIBUS.FDB";
    // With no [Banco] section, a line break, the section header and the key are appended in the
    // file's LF style.
    QTest::newRow("sem a secao")
        << QByteArray("[Geral]\nx=1") << QByteArray("[Geral]\nx=1\n[Banco]\nSimples=@P@TRIBUS.FDB\n")
        << "@P@TRIBUS.FDB";
    // Only a Simples key inside [Banco] counts. The same key under another section is kept, and a
    // new one is still added.
    QTest::newRow("chave em outra secao nao conta")
        << QByteArray("[Geral]\nSimples=outro.fdb\n")
        << QByteArray("[Geral]\nSimples=outro.fdb\n[Banco]\nSimples=@P@TRIBUS.FDB\n")
        << "@P@TRIBUS.FDB";
    // Bytes that are not UTF-8 elsewhere in the file must come back byte-identical after the key
    // is inserted.
    QTest::newRow("bytes Windows-1252 preservados")
        << QByteArray("[Geral]\r\nMunic\xEDpio=S\xE3o Jo\xE3o\r\n[Banco]\r\n")
        << QByteArray("[Geral]\r\nMunic\xEDpio=S\xE3o Jo\xE3o\r\n[Banco]\r\nSimples=@P@TRIBUS.FDB\r\n")
        << "@P@TRIBUS.FDB";
    // A key that is present but empty counts as set. Nothing is written and the returned path
    // stays empty.
    QTest::newRow("valor vazio fica")
        << QByteArray("[Banco]\r\nSimples=\r\n") << QByteArray("[Banco]\r\nSimples=\r\n") << "";
    QTest::newRow("valor existente intocado")
        << QByteArray("[Banco]\nSimples=servidor:/dados/tribus.fdb\n; fim\n")
        << QByteArray("[Banco]\nSimples=servidor:/dados/tribus.fdb\n; fim\n")
        << "servidor:/dados/tribus.fdb";
    QTest::newRow("barras invertidas simples")
        << QByteArray("[Banco]\r\nSimples=C:\\Sistemas\\TRIBUS.FDB\r\n")
        << QByteArray("[Banco]\r\nSimples=C:\\Sistemas\\TRIBUS.FDB\r\n") << "C:\\Sistemas\\TRIBUS.FDB";
    // Spaces around the section name, the key and the value are trimmed when reading, while the
    // file keeps its original spacing.
    QTest::newRow("nomes sem distinguir caixa, espacos")
        << QByteArray("[ BANCO ]\n  simples =  /dados/x.fdb  \n")
        << QByteArray("[ BANCO ]\n  simples =  /dados/x.fdb  \n") << "/dados/x.fdb";
    // Surrounding double quotes are removed from the value. Backslashes inside stay literal and
    // are not treated as escapes.
    QTest::newRow("valor entre aspas")
        << QByteArray("[Banco]\nSimples=\"C:\\Program Files\\x.fdb\"\n")
        << QByteArray("[Banco]\nSimples=\"C:\\Program Files\\x.fdb\"\n") << "C:\\Program Files\\x.fdb";
    // As the row names state, the value may be in Windows-1252 or in UTF-8 after a byte-order
    // mark. Either way the expected QString holds the decoded path.
    QTest::newRow("valor em Windows-1252")
        << QByteArray("[Banco]\nSimples=C:\\Tributa\xE7\xE3o\\TRIBUS.FDB\n")
        << QByteArray("[Banco]\nSimples=C:\\Tributa\xE7\xE3o\\TRIBUS.FDB\n")
        << QString::fromUtf8("C:\\Tributação\\TRIBUS.FDB");
    QTest::newRow("valor em UTF-8")
        << QByteArray("\xEF\xBB\xBF[Banco]\nSimples=/srv/tributa\xC3\xA7\xC3\xA3o.fdb\n")
        << QByteArray("\xEF\xBB\xBF[Banco]\nSimples=/srv/tributa\xC3\xA7\xC3\xA3o.fdb\n")
        << QString::fromUtf8("/srv/tributação.fdb");
}

void tst_Configuracao::entradaBanco()
{
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);
    QFETCH(QString, valor);

    QTemporaryDir dir;
    // The folder is passed with a trailing native separator, and that exact string replaces @P@.
    // The expected default is therefore the folder immediately followed by TRIBUS.FDB.
    const QString pasta = QDir::toNativeSeparators(dir.path() + QLatin1Char('/'));
    const QString arquivo = dir.filePath(QStringLiteral("simples.ini"));
    // caminho joins the folder with simples.ini and returns it in native separators.
    QCOMPARE(Configuracao::caminho(pasta), QDir::toNativeSeparators(arquivo));
    if (antes != kAusente)
        gravar(arquivo, antes);

    const Configuracao::Banco banco = Configuracao::lerBanco(pasta);

    QCOMPARE(banco.simples, QString(valor).replace(QStringLiteral("@P@"), pasta));
    // The expected bytes get the folder as UTF-8 in place of the marker, as the value written to
    // the file.
    QCOMPARE(ler(arquivo), QByteArray(depois).replace("@P@", pasta.toUtf8()));
    // A second run finds the key and changes nothing.
    QCOMPARE(Configuracao::lerBanco(pasta).simples, banco.simples);
    QCOMPARE(ler(arquivo), QByteArray(depois).replace("@P@", pasta.toUtf8()));
}

void tst_Configuracao::credenciais_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");

    QTest::newRow("do arquivo")
        << QByteArray("[Banco]\nSimples=x.fdb\nUsuario=SYSDBA\nSenha=a;b\\c\n") << "SYSDBA" << "a;b\\c";
    QTest::newRow("do ambiente") << QByteArray("[Banco]\nSimples=x.fdb\n") << "ambiente" << "segredo";
    QTest::newRow("vazia no arquivo vale")
        << QByteArray("[Banco]\nSimples=x.fdb\nUsuario=\nSenha=\n") << "" << "";
}

void tst_Configuracao::credenciais()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);

    // The variables are set just before lerBanco and removed right after it, so other rows and
    // tests never see them. They provide the user and password only when the file lacks those
    // keys; an empty key in the file still wins.
    qputenv("ISC_USER", "ambiente");
    qputenv("ISC_PASSWORD", "segredo");
    QTemporaryDir dir;
    gravar(dir.filePath(QStringLiteral("simples.ini")), ini);

    // The folder is passed here without a trailing separator, which lerBanco also accepts.
    const Configuracao::Banco banco = Configuracao::lerBanco(dir.path());
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");

    QCOMPARE(banco.usuario, usuario);
    QCOMPARE(banco.senha, senha);
}

// Pointing the program at a restored copy changes the value alone.
void tst_Configuracao::novoBanco_data()
{
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("depois");

    // Only the text after '=' is replaced. The lowercase key, the space before '=', the comment
    // and CRLF all survive, the old quotes are dropped, and no space is added after '='.
    QTest::newRow("chave existente")
        << QByteArray("; banco\r\n[banco]\r\nsimples = \"C:\\A.FDB\"\r\nUsuario=x\r\n")
        << QByteArray("; banco\r\n[banco]\r\nsimples =/d/NOVO.FDB\r\nUsuario=x\r\n");
    QTest::newRow("sem a chave") << QByteArray("[Banco]\nUsuario=x\n")
                                 << QByteArray("[Banco]\nUsuario=x\nSimples=/d/NOVO.FDB\n");
    QTest::newRow("sem arquivo") << kAusente << QByteArray("[Banco]\nSimples=/d/NOVO.FDB\n");
}

void tst_Configuracao::novoBanco()
{
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("simples.ini"));
    if (antes != kAusente)
        gravar(arquivo, antes);
    // definirBanco reports success, creating the file with the section when none exists.
    QVERIFY(Configuracao::definirBanco(dir.path(), QStringLiteral("/d/NOVO.FDB")));
    QCOMPARE(ler(arquivo), depois);
    // A read-back with false as the second argument must return exactly the value just written.
    QCOMPARE(Configuracao::lerBanco(dir.path(), false).simples, QStringLiteral("/d/NOVO.FDB"));
}

TESTE_GUILESS_MAIN(tst_Configuracao)
#include "tst_Configuracao.moc"
