/*
 * Checks that the sources keep to a layering of folders. camadaDe maps a path under src/ to a
 * layer name, and permitidas gives the layers that a layer may include.
 * nenhumaInclusaoSobeDeCamada applies both to every .h and .cpp file and to each quoted include in
 * it that contains a slash. camadaDasPastas pins the folder-to-layer mapping row by row, so a
 * change to that mapping fails a named row instead of the include scan.
 */
#include "RegistroTestes.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Each folder of src/ belongs to one layer and may include only its own layer and those
// below it. The build already refuses widget headers below the window kit; this catches
// a project header reached upwards, which the shared include path would let through.
class tst_Camadas : public QObject
{
    Q_OBJECT

    // Layer of a source file by its folder under src/.
    static QString camadaDe(const QString &relativo)
    {
        // Only the first two path parts decide the layer. A file straight under src/ has its own
        // name as pasta and an empty second part, so it falls through to janelas.
        const QStringList partes = relativo.split(u'/');
        const QString pasta = partes.value(0);
        if (pasta == u"common") return QStringLiteral("comum");
        if (pasta == u"db") return QStringLiteral("bd");
        if (pasta == u"report") return QStringLiteral("relatorio");
        if (pasta == u"widgets") return QStringLiteral("kit");
        if (pasta == u"cli") return QStringLiteral("comandos");
        if (pasta == u"app") return QStringLiteral("aplicacao");
        // A core folder counts only with a file below it. "pgdas/core/PgdasParser.h" splits into
        // three parts and gives nucleos, while in "data/UCadEmpresa.h" the second part is the file
        // name, so it gives janelas.
        if (partes.value(1) == u"core" && partes.size() > 2)
            return pasta == u"data" ? QStringLiteral("dados") : QStringLiteral("nucleos");
        return QStringLiteral("janelas");
    }

    // The lists are not a strict chain: kit may reach comum, bd and relatorio, but not dados or
    // nucleos.
    static QStringList permitidas(const QString &camada)
    {
        static const QHash<QString, QStringList> abaixo{
            {QStringLiteral("comum"), {}},
            {QStringLiteral("bd"), {QStringLiteral("comum")}},
            {QStringLiteral("dados"), {QStringLiteral("comum"), QStringLiteral("bd")}},
            {QStringLiteral("relatorio"), {QStringLiteral("comum")}},
            {QStringLiteral("nucleos"),
             {QStringLiteral("comum"), QStringLiteral("bd"), QStringLiteral("dados"),
              QStringLiteral("relatorio")}},
            {QStringLiteral("kit"),
             {QStringLiteral("comum"), QStringLiteral("bd"), QStringLiteral("relatorio")}},
            {QStringLiteral("janelas"),
             {QStringLiteral("comum"), QStringLiteral("bd"), QStringLiteral("dados"),
              QStringLiteral("relatorio"), QStringLiteral("nucleos"), QStringLiteral("kit")}},
            {QStringLiteral("comandos"),
             {QStringLiteral("comum"), QStringLiteral("bd"), QStringLiteral("dados"),
              QStringLiteral("relatorio"), QStringLiteral("nucleos"), QStringLiteral("kit"),
              QStringLiteral("janelas")}},
            {QStringLiteral("aplicacao"),
             {QStringLiteral("comum"), QStringLiteral("bd"), QStringLiteral("dados"),
              QStringLiteral("relatorio"), QStringLiteral("nucleos"), QStringLiteral("kit"),
              QStringLiteral("janelas"), QStringLiteral("comandos")}},
        };
        // Each layer may also include itself; an unknown layer gets only itself.
        return abaixo.value(camada) << camada;
    }

private slots:
    void camadaDasPastas_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("camada");
        QTest::newRow("base") << "common/Currency.h" << "comum";
        QTest::newRow("banco") << "db/Query.h" << "bd";
        QTest::newRow("dados") << "data/core/UDM.h" << "dados";
        QTest::newRow("janela de dados") << "data/UCadEmpresa.h" << "janelas";
        QTest::newRow("núcleo") << "pgdas/core/PgdasParser.h" << "nucleos";
        QTest::newRow("janela") << "pgdas/UImportarDadosPGDAS.h" << "janelas";
        QTest::newRow("kit") << "widgets/KitJanela.h" << "kit";
        QTest::newRow("núcleo do painel") << "painel/core/PainelArrecadacao.h" << "nucleos";
        QTest::newRow("janela do painel") << "painel/UPainelArrecadacao.h" << "janelas";
    }
    void camadaDasPastas()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, camada);
        QCOMPARE(camadaDe(arquivo), camada);
    }

    void nenhumaInclusaoSobeDeCamada()
    {
        const QString raiz = qEnvironmentVariable("SIMPLES_FONTES") + QStringLiteral("/src");
        QVERIFY2(QFileInfo(raiz).isDir(), qPrintable(raiz));
        // Only quoted includes are checked, with whitespace allowed around the # as the
        // preprocessor allows.
        static const QRegularExpression inclusao(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
        QStringList erros;
        int arquivos = 0;
        QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            // Strips the root and its slash, so the path has the same form as an include line,
            // such as "db/Query.h".
            const QString relativo = caminho.mid(raiz.size() + 1);
            const QString camada = camadaDe(relativo);
            const QStringList ok = permitidas(camada);
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
            ++arquivos;
            int linha = 0;
            while (!f.atEnd()) {
                ++linha;
                const auto m = inclusao.match(QString::fromUtf8(f.readLine()));
                // An include without a slash is not checked; one with a slash is read as a path
                // under src/ and mapped like a source file.
                if (!m.hasMatch() || !m.captured(1).contains(u'/'))
                    continue;
                const QString alvo = camadaDe(m.captured(1));
                if (!ok.contains(alvo))
                    erros << QStringLiteral("%1:%2 (%3) inclui %4 (%5)")
                                 .arg(relativo).arg(linha).arg(camada, m.captured(1), alvo);
            }
        }
        // Keeps a wrong root with few or no sources from passing with no errors.
        QVERIFY(arquivos > 100);
        // Violations are gathered first, so one run lists every offending line as file:line
        // (layer) inclui target (layer).
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }
};

TESTE_APPLESS_MAIN(tst_Camadas)
#include "tst_Camadas.moc"
