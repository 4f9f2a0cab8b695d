/*
 * Tests ImportadorParcsn on parsed headers and whole files. They cover how lines are linked to
 * plans, duplicate periods, line errors that do not stop the run, and failures that do. importar
 * and estado wrap the call and condense the resulting tables into short strings. FalhaNaLinha
 * hooks the "parcsn-gravando" test point to throw on a chosen pass. init fixes the clock so
 * registration dates and times are predictable, and cleanup releases it.
 */
#include "RegistroTestes.h"
#include "ParcsnTeste.h"
#include "TestDb.h"
#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/PontosDeTeste.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "data/core/HistoricoOperacoes.h"
#include "data/core/TravaImportacao.h"
#include "parcsn/core/ImportadorParcsn.h"

#include <QTest>
#include <functional>
#include <optional>

#include <cerrno>
#include <ibase.h>

using namespace ParcsnTeste;

namespace {

// Parses the header, aborting the test if there is none, and collects each line error in erros
// when one is given.
ResultadoParcsn importar(TestDb &db, const QList<QByteArray> &linhas, QList<ErroLinhaParcsn> *erros = nullptr,
                         const JornalParcsn &jornal = {})
{
    // A path is passed so the test can check that the remessa stores only the file name,
    // PARCSN_0124.txt.
    const LinhasArquivo arq(arquivo(linhas), QStringLiteral("pasta/PARCSN_0124.txt"));
    const auto cab = ImportadorParcsn::cabecalho(arq);
    if (!cab)
        qFatal("no header");
    return ImportadorParcsn::importar(
        arq, *cab, db.trans(), {},
        [&](const ErroLinhaParcsn &e) {
            if (erros)
                erros->append(e);
        },
        {}, -1, jornal);
}

// Returns each row as its columns joined by '|', showing NULL as "-".
QStringList linhas(TestDb &db, const QString &sql)
{
    Query q(db.trans());
    q.setSql(sql);
    const RowSet rs = q.fetchAll();
    QStringList r;
    for (int i = 0; i < rs.rowCount(); ++i) {
        QStringList c;
        for (int k = 0; k < rs.columnCount(); ++k)
            c << (rs.value(i, k).isNull() ? QStringLiteral("-") : rs.value(i, k).asString());
        r << c.join(u'|');
    }
    return r;
}

// Plans as cnpj|number|situation code|instalments, debts by the plan's position in
// that list ("-": no plan), guides by CNPJ.
QStringList estado(TestDb &db)
{
    const QStringList chaves = linhas(db, "select pr_sequencia from parcsn_registros order by pr_sequencia");
    QStringList r = linhas(db, "select pr_cnpj, pr_nroparc, pr_codsituacao, pr_qtparcelas from parcsn_registros order by pr_sequencia");
    for (const QString &d : linhas(db, "select pd_seqregistro from parcsn_debitos order by pd_sequencia"))
        r << QStringLiteral("D") + (d == "-" ? d : QString::number(chaves.indexOf(d)));
    for (const QString &p : linhas(db, "select pp_cnpj from parcsn_pagamentos order by pp_sequencia"))
        r << QStringLiteral("G") + p;
    return r;
}

// Throws the given failure at the n-th line about to be committed.
int passagensAteFalha = 0;
std::function<void()> falhaInjetada;

void talvezFalhar(const char *ponto)
{
    // Only the "parcsn-gravando" point counts down. The hook fires once, when the count reaches
    // zero; later passes take it below zero and never fire again.
    if (qstrcmp(ponto, "parcsn-gravando") == 0 && --passagensAteFalha == 0)
        falhaInjetada();
}

struct FalhaNaLinha
{
    // The hook is removed in the destructor, so it is gone even when the import throws out of the
    // test.
    FalhaNaLinha(int linha, std::function<void()> f)
    {
        passagensAteFalha = linha;
        falhaInjetada = std::move(f);
        PontosDeTeste::instalar(talvezFalhar);
    }
    ~FalhaNaLinha() { PontosDeTeste::instalar(nullptr); }
};

// Header, four data lines (request, debt, two guides) and the closing line.
const QList<QByteArray> quatroLinhas = {cabecalho(), pedido(X), debito(X), guia(X), guia(X, "G2"), "9"};

}

class tst_ImportadorParcsn : public QObject
{
    Q_OBJECT

private slots:
    // The fixed clock is what arquivoCompleto expects for registration: 05/02/2024 at 14:30:15.
    void init() { Clock::fix(QDateTime(QDate(2024, 2, 5), QTime(14, 30, 15))); }
    void cleanup() { Clock::fix({}); }
    void arquivoCompleto_data();
    void arquivoCompleto();
    void regras_data();
    void regras();
    void periodoEDuplicidade_data();
    void periodoEDuplicidade();
    void cabecalhoInvalido_data();
    void cabecalhoInvalido();
    void linhaComErroNaoPara();
    void cnpjInvalidoFalhaALinha();
    void falhaDoProgramaChegaAoChamador();
    void falhaDaMaquinaEncerra_data();
    void falhaDaMaquinaEncerra();
    void esperaOutraImportacao_data();
    void esperaOutraImportacao();
};

void tst_ImportadorParcsn::arquivoCompleto_data()
{
    QTest::addColumn<bool>("comUltima");
    QTest::newRow("com a linha final") << true;
    QTest::newRow("sem a linha final") << false;
}

void tst_ImportadorParcsn::arquivoCompleto()
{
    QFETCH(bool, comUltima);
    TestDb db;
    registrar(db, {X});
    // The long process number is stored cut to its first 20 characters, "10000.100 2024/99-X-".
    QList<QByteArray> l{cabecalho(), pedido(X), consolidacao(X), debito(X, "10000.100 2024/99-X-LONGO-DEMAIS"),
                        debito(X), guia(X)};
    if (comUltima)
        l << guia(X, "NAO-LIDA");   // the last line is never interpreted
    const ResultadoParcsn r = importar(db, l);

    QCOMPARE(r.remessa, 1);
    QCOMPARE(r.planosDePedidos, 1);
    QCOMPARE(TextosParcsn::sucesso(r.planosDePedidos),
             QString("Importação efetuada com êxito!\r\rQtd. de Novos Pedidos de Parcto Gravados: 1"));
    QVERIFY(r.erros.isEmpty());
    QCOMPARE(linhas(db, "select pr_sequencia, pr_dtini, pr_dtfim, pr_novosparc, pr_dtcadastro, pr_hrcadastro, pr_nomearquivo"
                        " from parcsn_remessa"),
             QStringList{"1|01/01/2024|31/01/2024|1|05/02/2024|14:30:15|PARCSN_0124.txt"});
    // The request's plan completed by its consolidation, keeping the request's number.
    QCOMPARE(linhas(db, "select pr_seqremessa, pr_nroparc, pr_dtpedido, pr_codsituacao, pr_situacao, pr_dtsituacao,"
                        " pr_dtconsolidacao, pr_vrtotal, pr_qtparcelas, pr_vrparcela, pr_codempresa, pr_cnpj from parcsn_registros"),
             QStringList{"1|101|05/01/2024|3|EM PARCELAMENTO|06/01/2024|10/01/2024|1234,56|12|102,88|-|11222333000181"});
    QCOMPARE(linhas(db, "select pd_dtapuracao, pd_dtvenc, pd_nroprocesso, pd_vroriginal, pd_vratualizado from parcsn_debitos"
                        " order by pd_sequencia"),
             (QStringList{"01/12/2023|20/01/2024|10000.100 2024/99-X-|100,00|110,50", "01/12/2023|20/01/2024|10000.1|100,00|110,50"}));
    // Both debts join the single plan. The guide appears only when a line follows it.
    QCOMPARE(estado(db), (QStringList{"11222333000181|101|3|12", "D0", "D0"}
                          + (comUltima ? QStringList{"G11222333000181"} : QStringList{})));
    if (comUltima)
        QCOMPARE(linhas(db, "select pp_seqremessa, pp_nroparc, pp_dtvenc, pp_nroguia, pp_codempresa from parcsn_pagamentos"),
                 QStringList{"1|1|28/02/2024|G1|-"});
    QVERIFY(db.trans().isActive());   // committed line by line, kept open
}

void tst_ImportadorParcsn::regras_data()
{
    QTest::addColumn<QList<QByteArray>>("corpo");
    QTest::addColumn<QStringList>("esperado");
    // A debt whose company differs from the current plan's is stored without a plan.
    QTest::newRow("debito depois de outro CNPJ")
        << QList<QByteArray>{pedido(X), debito(Y)} << QStringList{"11222333000181|101|3|-", "D-"};
    // The second debt of Y follows Y, but K is still X's plan: it must not take it.
    QTest::newRow("plano de outra empresa")
        << QList<QByteArray>{pedido(X), debito(Y), debito(Y)} << QStringList{"11222333000181|101|3|-", "D-", "D-"};
    // A consolidation that comes after a debt starts a new plan numbered 202 instead of completing
    // 101, and the later debt joins that new plan (D1).
    QTest::newRow("2 depois de 3 cria outro plano")
        << QList<QByteArray>{pedido(X), debito(X), consolidacao(X), debito(X)}
        << QStringList{"11222333000181|101|3|-", "11222333000181|202|-|12", "D0", "D1"};
    QTest::newRow("2 depois do 1 de outra empresa")
        << QList<QByteArray>{pedido(X), consolidacao(Y)}
        << QStringList{"11222333000181|101|3|-", "44555666000172|202|-|12"};
    // Z's lines are not stored. The first X debt follows Z's lines and gets no plan; the second
    // follows an X line and joins X's plan.
    QTest::newRow("empresa desconhecida vira a anterior")
        << QList<QByteArray>{pedido(X), pedido(Z), guia(Z), debito(X), debito(X)}
        << QStringList{"11222333000181|101|3|-", "D-", "D0"};
    // Situation code 7 is stored with an empty situation text, not a null one, as checked below.
    QTest::newRow("situacao 7") << QList<QByteArray>{pedido(X, "5", "7")} << QStringList{"11222333000181|5|7|-"};
    // The "9|Y" line and the empty line between the request and the debt do not change the
    // previous company, so the debt still joins X's plan.
    QTest::newRow("outras linhas nao mudam a anterior")
        << QList<QByteArray>{pedido(X), "9|" + Y, "", debito(X)} << QStringList{"11222333000181|101|3|-", "D0"};
}

void tst_ImportadorParcsn::regras()
{
    QFETCH(QList<QByteArray>, corpo);
    QFETCH(QStringList, esperado);
    TestDb db;
    registrar(db, {X, Y});
    importar(db, QList<QByteArray>{cabecalho()} + corpo + QList<QByteArray>{"9"});
    QCOMPARE(estado(db), esperado);
    // Every stored situation code has a situation text.
    QCOMPARE(db.scalar("select count(*) from parcsn_registros where pr_situacao is null and pr_codsituacao is not null"), 0);
    if (QTest::currentDataTag() == QByteArray("situacao 7"))
        QCOMPARE(db.scalar("select count(*) from parcsn_registros where pr_situacao = ''"), 1);
}

void tst_ImportadorParcsn::periodoEDuplicidade_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("fim");
    QTest::newRow("datas") << QByteArray("20240101") << QByteArray("20240131");
    QTest::newRow("sem datas") << QByteArray("") << QByteArray("");
    QTest::newRow("sem data final") << QByteArray("20240101") << QByteArray(" ");
}

void tst_ImportadorParcsn::periodoEDuplicidade()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, fim);
    TestDb db;
    const LinhasArquivo arq(arquivo({cabecalho(ini, fim), "9"}));
    const CabecalhoParcsn cab = ImportadorParcsn::cabecalho(arq).value();
    // A blank date parses to an invalid QDate, which is stored as null.
    QCOMPARE(cab.dtIni.isValid(), !ini.trimmed().isEmpty());
    QCOMPARE(cab.dtFim.isValid(), !fim.trimmed().isEmpty());

    // Another period, and the same one with one date more or less, are no duplicates.
    const LinhasArquivo outro(arquivo({cabecalho("20240101", ""), "9"}));
    // The "outro" file is skipped when it has this case's own period, since it would then count as
    // a duplicate.
    if (ini != "20240101" || fim.trimmed() != "")
        ImportadorParcsn::importar(outro, ImportadorParcsn::cabecalho(outro).value(), db.trans());
    const LinhasArquivo outro2(arquivo({cabecalho("20231201", "20231231"), "9"}));
    ImportadorParcsn::importar(outro2, ImportadorParcsn::cabecalho(outro2).value(), db.trans());

    // The count matches start and end dates exactly, with null matching null, so it goes from 0 to
    // 1 to 2 as the same header is imported again.
    QCOMPARE(ImportadorParcsn::vezesProcessado(db.trans(), cab), 0);
    ImportadorParcsn::importar(arq, cab, db.trans());
    QCOMPARE(ImportadorParcsn::vezesProcessado(db.trans(), cab), 1);
    QCOMPARE(TextosParcsn::jaProcessado(1),
             QString("ESTE ARQUIVO JÁ FOI PROCESSADO 1 VEZ(ES).\r\rDESEJA REALMENTE CONTINUAR?"));
    ImportadorParcsn::importar(arq, cab, db.trans());
    QCOMPARE(ImportadorParcsn::vezesProcessado(db.trans(), cab), 2);
    // Both imports of this period stored a remessa with zero new plans.
    QCOMPARE(db.scalar(QString("select count(*) from parcsn_remessa where pr_novosparc = 0 and pr_dtini %1 and pr_dtfim %2")
                           .arg(cab.dtIni.isValid() ? "= '2024-01-01'" : "is null")
                           .arg(cab.dtFim.isValid() ? "= '2024-01-31'" : "is null")),
             2);
}

void tst_ImportadorParcsn::cabecalhoInvalido_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mensagem");   // empty: no header, nothing to do
    // With fewer than two lines no header is read, so even an odd first line gives no header and
    // no error.
    QTest::newRow("so o cabecalho") << QByteArray("0|A|20240101|B|20240131\r\n") << QString();
    QTest::newRow("arquivo vazio") << QByteArray() << QString();
    QTest::newRow("tipo 1") << arquivo({pedido(X), "9"}) << TextosParcsn::FormatoInvalido;
    QTest::newRow("primeira linha vazia") << arquivo({"", "9"}) << TextosParcsn::FormatoInvalido;
    // The header is read up to field 5; with only four fields, field 5 is missing and its line
    // fails.
    QTest::newRow("poucos campos") << arquivo({"0|A|20240101|B", "9"}) << QString("A linha não tem o campo 5.");
    QTest::newRow("data invalida") << arquivo({cabecalho("20241301"), "9"}) << QString("'20241301' não é uma data válida.");
}

void tst_ImportadorParcsn::cabecalhoInvalido()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mensagem);
    try {
        const auto cab = ImportadorParcsn::cabecalho(LinhasArquivo(bytes));
        QVERIFY(mensagem.isEmpty());
        QVERIFY(!cab);
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), mensagem);
    }
}

void tst_ImportadorParcsn::linhaComErroNaoPara()
{
    TestDb db;
    registrar(db, {X});
    QList<ErroLinhaParcsn> erros;
    const ResultadoParcsn r = importar(db, {cabecalho(), pedido(X), "2|" + X + "|1|20240110|12.345,00|3|1,00", "", debito(X),
                                             "1|" + X + "|7|2024-01-05|3|20240106", "3|" + X, guia(X), "9"},
                                       &erros);
    QCOMPARE(erros.size(), 4);
    QCOMPARE(TextosParcsn::erroNaLinha(erros[0].mensagem, erros[0].linha),
             QString("Importação não concluída.\r\rErro: '12.345,00' não é um valor monetário válido.\r\rLinha: 3"));
    QCOMPARE(erros[1].linha, 4);   // the empty line
    QCOMPARE(erros[1].mensagem, QString("A linha não tem o campo 1."));
    QCOMPARE(erros[2].linha, 6);
    QCOMPARE(erros[3].linha, 7);
    QCOMPARE(r.erros.size(), 4);
    // The failed consolidation left the plan as the request made it; the debt after
    // the failed lines still follows the request of the same company.
    QCOMPARE(estado(db), (QStringList{"11222333000181|101|3|-", "D0", "G11222333000181"}));
    // Only stored request plans are counted as new.
    QCOMPARE(r.novosParc, 1);
    QCOMPARE(db.scalar("select pr_novosparc from parcsn_remessa"), 1);
}

void tst_ImportadorParcsn::cnpjInvalidoFalhaALinha()
{
    TestDb db;
    registrar(db, {X});
    QList<ErroLinhaParcsn> erros;
    const ResultadoParcsn r = importar(db, {cabecalho(), pedido("112223330001810"), pedido("11.222.333/0001-81"),
                                            pedido(X), "9"},
                                       &erros);
    QCOMPARE(erros.size(), 2);
    QCOMPARE(erros[0].linha, 2);
    QCOMPARE(erros[0].mensagem, QString("'112223330001810' não é um CNPJ válido: são até 14 dígitos, sem "
                                        "pontos, barras ou traços."));
    QCOMPARE(erros[1].linha, 3);
    QCOMPARE(r.planosDePedidos, 1);
    QCOMPARE(estado(db), (QStringList{"11222333000181|101|3|-"}));
}

// A fault of the program inside a line is no line error: it reaches the caller, the
// line's rows are not committed and no line after it is stored.
void tst_ImportadorParcsn::falhaDoProgramaChegaAoChamador()
{
    TestDb db;
    registrar(db, {X});
    QList<ErroLinhaParcsn> erros;
    {
        // The second pass is the debt line. The request committed on the first pass remains, and
        // the debt's rows are dropped.
        const FalhaNaLinha f(2, [] { throw DbMisuse(QStringLiteral("parâmetro desconhecido")); });
        QVERIFY_THROWS_EXCEPTION(DbMisuse, importar(db, quatroLinhas, &erros));
    }
    QVERIFY(erros.isEmpty());
    // The commit ensures the state below is what the transaction kept after the exception.
    db.trans().commit();
    QCOMPARE(estado(db), (QStringList{"11222333000181|101|3|-"}));
}

void tst_ImportadorParcsn::falhaDaMaquinaEncerra_data()
{
    QTest::addColumn<QList<long>>("codigos");
    QTest::addColumn<int>("erroSistema");
    // The codes are Firebird status codes from ibase.h; the last column is the system errno given
    // with them, or 0.
    QTest::newRow("disco cheio") << QList<long>{isc_io_error, isc_io_write_err} << ENOSPC;
    QTest::newRow("conexao perdida") << QList<long>{isc_network_error, isc_net_write_err} << 0;
    QTest::newRow("banco somente leitura") << QList<long>{isc_read_only_database} << 0;
    QTest::newRow("tempo de espera da trava") << QList<long>{isc_lock_timeout, isc_lock_conflict} << 0;
}

// The database or the machine failing is not one line's error: one message with the lines
// stored so far, instead of one error per remaining line and a success message; the
// journal names the last line stored.
void tst_ImportadorParcsn::falhaDaMaquinaEncerra()
{
    QFETCH(QList<long>, codigos);
    QFETCH(int, erroSistema);

    TestDb db;
    registrar(db, {X});
    const FbError falha(QStringLiteral("texto do motor"), -902, codigos, erroSistema);
    QList<ErroLinhaParcsn> erros;
    // The operation is ended by reset below, before the history is read back.
    std::optional<HistoricoOperacoes::Operacao> historico(std::in_place, db.dm().BD, HistoricoOperacoes::Tipo::Parcsn,
                                                          QString());
    JornalParcsn jornal;
    jornal.operacao = historico->id();
    try {
        const FalhaNaLinha f(3, [&] { throw falha; });
        importar(db, quatroLinhas, &erros, jornal);
        QFAIL("a importação seguiu");
    } catch (const ImportacaoParcsnInterrompida &e) {
        QCOMPARE(e.message(), TextosParcsn::interrompida(falha.message(), 4, 2));
        QVERIFY(e.message().contains("Linhas gravadas antes da falha: 2."));
    }
    QVERIFY(erros.isEmpty());
    QCOMPARE(estado(db), (QStringList{"11222333000181|101|3|-", "D0"}));
    QCOMPARE(db.scalar("select pr_novosparc from parcsn_remessa"), 1);
    historico.reset();
    const QVector<HistoricoOperacoes::Registro> h = HistoricoOperacoes::consultar(db.trans(), {});
    QCOMPARE(h.size(), 1);
    QCOMPARE(h[0].situacao, HistoricoOperacoes::Situacao::Falhou);
    QCOMPARE(h[0].ultimaLinha, 3);
    QCOMPARE(h[0].registros, 2);
}

void tst_ImportadorParcsn::esperaOutraImportacao_data()
{
    QTest::addColumn<bool>("mesmoPeriodo");
    QTest::newRow("outro arquivo") << false;
    QTest::newRow("o mesmo periodo entrou antes") << true;
}

void tst_ImportadorParcsn::esperaOutraImportacao()
{
    QFETCH(bool, mesmoPeriodo);
    TestDb db;
    registrar(db, {X});
    const LinhasArquivo arq(arquivo({cabecalho(), pedido(X), "9"}));
    const CabecalhoParcsn cab = ImportadorParcsn::cabecalho(arq).value();
    // Another connection is importing: it holds the lock until it lets go.
    TDM outro;
    outro.BD.setDatabaseName(db.path());
    outro.BD.open();
    // The lock is held through a separate connection and is released only inside the waiting
    // callback.
    std::optional<TravaImportacao> outraImportacao(std::in_place, outro.Trans);

    int avisos = 0;
    const ResultadoParcsn r = ImportadorParcsn::importar(
        arq, cab, db.trans(), {}, {},
        [&] {
            ++avisos;
            outraImportacao.reset();
            if (mesmoPeriodo)
                ImportadorParcsn::importar(arq, cab, outro.Trans);
        },
        0);
    QCOMPARE(avisos, 1);
    QCOMPARE(r.processadoEntretanto, mesmoPeriodo);
    // Asked with the new count, nothing was stored twice.
    QCOMPARE(r.vezes, mesmoPeriodo ? 1 : 0);
    // In either case exactly one remessa and one plan exist.
    QCOMPARE(db.scalar("select count(*) from parcsn_remessa"), 1);
    QCOMPARE(db.scalar("select count(*) from parcsn_registros"), 1);
}

TESTE_MAIN(tst_ImportadorParcsn)
#include "tst_ImportadorParcsn.moc"
