/*
 * Fills a small tmpfs while a PGDAS import and a PARCSN import run in-process, and checks how each
 * importer reports the full disk. BancoEmDiscoPequeno measures a template TestDb, mounts a tmpfs
 * of that size plus 384 KiB, and builds the real TestDb there by pointing TMPDIR at it. A
 * non-empty motivo means setup failed, and each test skips on it. The PGDAS test expects an
 * FbError starting with the disk-full text and no row left in simples_pgdas. The PARCSN test
 * expects ImportacaoParcsnInterrompida quoting that text and the count of rows already in
 * parcsn_pagamentos, with no line errors.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "../parcsn/ParcsnTeste.h"
#include "../pgdas/PgdasTeste.h"
#include "db/FbError.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "pgdas/core/ImportadorPgdas.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The imports on a disk that fills up while they run (a small tmpfs, as root): the message
// says the disk is full, once, and nothing half-done is reported as done.
class tst_DiscoCheio : public QObject
{
    Q_OBJECT

private slots:
    void pgdas();
    void parcsn();
};

namespace {

// A test database on a tmpfs with little room left beyond the database itself.
class BancoEmDiscoPequeno
{
public:
    // A non-root run sets motivo and leaves m_db null, so db() must not be called then.
    BancoEmDiscoPequeno()
    {
        if (::geteuid() != 0) {
            m_motivo = QStringLiteral("o disco cheio é simulado com um tmpfs, e montar exige root");
            return;
        }
        // The size comes from a throwaway TestDb, destroyed at the end of the block before
        // anything is mounted.
        qint64 tamanho = 0;
        {
            TestDb modelo;
            tamanho = QFileInfo(modelo.path()).size();
        }
        QProcess p;
        // Size in bytes: a 2 MiB template gives size=2097152+393216=2490368, room for the database
        // and 384 KiB more.
        p.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(tamanho + 384 * 1024),
                                          "tmpfs", m_pasta.path()});
        p.waitForFinished();
        // On failure motivo carries mount's stderr, and m_montado stays false, so the destructor
        // does not unmount.
        if (p.exitCode() != 0) {
            m_motivo = QStringLiteral("mount de um tmpfs falhou: ") + QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        m_montado = true;
        // TestDb makes its folder under the temporary folder.
        const QByteArray antes = qgetenv("TMPDIR");
        // TMPDIR points at the mount only while the TestDb is built; an empty previous value is
        // restored as unset.
        qputenv("TMPDIR", QFile::encodeName(m_pasta.path()));
        m_db = std::make_unique<TestDb>();
        if (antes.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", antes);
    }
    // The database goes before the unmount; m_pasta, a member, is removed only after this body, so
    // after umount.
    ~BancoEmDiscoPequeno()
    {
        m_db.reset();
        if (m_montado)
            QProcess::execute(QStringLiteral("umount"), {m_pasta.path()});
    }
    QString motivo() const { return m_motivo; }
    // Valid only when motivo() is empty.
    TestDb &db() { return *m_db; }

private:
    QTemporaryDir m_pasta;
    QString m_motivo;
    bool m_montado = false;
    std::unique_ptr<TestDb> m_db;
};

const QString discoCheio = QStringLiteral("Não há espaço livre no disco do banco de dados.");

}

void tst_DiscoCheio::pgdas()
{
    BancoEmDiscoPequeno b;
    if (!b.motivo().isEmpty())
        QSKIP(qPrintable(b.motivo()));
    TestDb &db = b.db();
    db.exec("insert into simples_empresas (se_codigo, se_cnpj, se_razao) values (1, '11222333000181', 'A')");
    QList<QByteArray> registros;
    // 20000 declarations with long names, each followed by a DAS and a revenue record, so the
    // import outruns the spare room.
    for (int i = 0; i < 20000; ++i)
        registros << PgdasTeste::declaracao("11222333000181", "EMPRESA COM UM NOME BEM COMPRIDO " + QByteArray::number(i))
                  << PgdasTeste::das() << PgdasTeste::receitaDe("1234");
    try {
        ImportadorPgdas::importar(LinhasArquivo(PgdasTeste::arquivo(registros)), QStringLiteral("1234"), db.trans());
        QFAIL("o disco não encheu");
    } catch (const ErroLinhaPgdas &e) {
        QFAIL(qPrintable(QStringLiteral("erro de linha: ") + e.message()));
    } catch (const FbError &e) {
        QVERIFY2(e.message().startsWith(discoCheio), qPrintable(e.message()));
    }
    // The failed import keeps no PGDAS row at all.
    QCOMPARE(db.scalar("select count(*) from simples_pgdas"), 0);
}

void tst_DiscoCheio::parcsn()
{
    using namespace ParcsnTeste;
    BancoEmDiscoPequeno b;
    if (!b.motivo().isEmpty())
        QSKIP(qPrintable(b.motivo()));
    TestDb &db = b.db();
    registrar(db, {X});
    QList<QByteArray> linhas{cabecalho()};
    for (int i = 0; i < 20000; ++i)
        linhas << guia(X, "GUIA" + QByteArray::number(i).rightJustified(16, '0'));
    linhas << "9";
    const LinhasArquivo arq(arquivo(linhas));
    int falhasDeLinha = 0;
    try {
        // The header is read from the same file; each per-line error only bumps the counter.
        ImportadorParcsn::importar(arq, ImportadorParcsn::cabecalho(arq).value(), db.trans(), {},
                                   [&](const ErroLinhaParcsn &) { ++falhasDeLinha; });
        QFAIL("o disco não encheu");
    } catch (const ImportacaoParcsnInterrompida &e) {
        QVERIFY2(e.message().contains(discoCheio), qPrintable(e.message()));
        const qint64 gravadas = db.scalar("select count(*) from parcsn_pagamentos");
        // Some rows but not all were written before the disk filled, and the message states that
        // same count.
        QVERIFY(gravadas > 0 && gravadas < 20000);
        QVERIFY2(e.message().contains(QStringLiteral("Linhas gravadas antes da falha: %1.").arg(gravadas)),
                 qPrintable(e.message()));
    }
    // The full disk never comes through the per-line callback.
    QCOMPARE(falhasDeLinha, 0);
}

TESTE_GUILESS_MAIN(tst_DiscoCheio)
#include "tst_DiscoCheio.moc"
