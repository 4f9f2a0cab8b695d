#include "RegistroTestes.h"
#include "db/CachePaginas.h"
#include "db/Database.h"
#include "db/Fb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ibase.h>

// The program's page cache: written into the header of a database it creates, and of one
// it opens that still leaves the cache to the engine's default, which then takes effect
// at once.
class tst_CachePaginas : public QObject
{
    Q_OBJECT

private slots:
    void criadoPeloPrograma();
    void abertoComOPadraoDoMotor();
    void cacheDoCabecalhoRespeitado();
};

namespace {

// A database as another tool would create it: nothing in the header's cache field.
void criarSemCache(const QString &caminho)
{
    Fb::guard([&] {
        const Fb::XpbBuilder dpb(Fb::util()->getXpbBuilder(Fb::st(), Firebird::IXpbBuilder::DPB, nullptr, 0));
        dpb->insertInt(Fb::st(), isc_dpb_page_size, 8192);
        dpb->insertString(Fb::st(), isc_dpb_config, ("SecurityDatabase = " + caminho).toUtf8().constData());
        const QByteArray nome = QFile::encodeName(caminho);
        Firebird::IAttachment *att = Fb::provider()->createDatabase(
            Fb::st(), nome.constData(), dpb->getBufferLength(Fb::st()), dpb->getBuffer(Fb::st()));
        att->detach(Fb::st());
    });
}

}

void tst_CachePaginas::criadoPeloPrograma()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("novo.fdb");
    {
        Database db;
        db.setDatabaseName(caminho);
        db.create(Database::Escrita::Assincrona);
        db.close();
    }
    Database db;
    db.setDatabaseName(caminho);
    db.open();
    QCOMPARE(CachePaginas::noCabecalho(db), CachePaginas::Paginas);
    QCOMPARE(CachePaginas::emUso(db), CachePaginas::Paginas);
}

void tst_CachePaginas::abertoComOPadraoDoMotor()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("antigo.fdb");
    criarSemCache(caminho);
    Database db;
    db.setDatabaseName(caminho);
    db.open();
    QCOMPARE(CachePaginas::noCabecalho(db), CachePaginas::Paginas);
    QCOMPARE(CachePaginas::emUso(db), CachePaginas::Paginas);
}

void tst_CachePaginas::cacheDoCabecalhoRespeitado()
{
    // A cache someone chose for this database (gfix -buffers) is theirs to keep.
    QTemporaryDir dir;
    const QString caminho = dir.filePath("escolhido.fdb");
    criarSemCache(caminho);
    Fb::guard([&] {
        const Fb::XpbBuilder dpb(Fb::util()->getXpbBuilder(Fb::st(), Firebird::IXpbBuilder::DPB, nullptr, 0));
        dpb->insertInt(Fb::st(), isc_dpb_set_page_buffers, 4000);
        dpb->insertString(Fb::st(), isc_dpb_config, ("SecurityDatabase = " + caminho).toUtf8().constData());
        const QByteArray nome = QFile::encodeName(caminho);
        Fb::provider()->attachDatabase(Fb::st(), nome.constData(), dpb->getBufferLength(Fb::st()),
                                       dpb->getBuffer(Fb::st()))->detach(Fb::st());
    });
    Database db;
    db.setDatabaseName(caminho);
    db.open();
    QCOMPARE(CachePaginas::noCabecalho(db), 4000);
    QCOMPARE(CachePaginas::emUso(db), 4000);
}

TESTE_GUILESS_MAIN(tst_CachePaginas)
#include "tst_CachePaginas.moc"
