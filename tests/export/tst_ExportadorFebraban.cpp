/*
 * Tests the FEBRABAN export: LeiauteFebraban's record builders, ExportadorFebraban's reading of
 * remittances and payments, and the exportar-febraban command run in process through executarCli.
 * Most database cases follow one order of calls: fill a TestDb with cadastraBase and
 * insereMovimento, call abrirMovimentos for the accounting date, then call gravar with a path and
 * a DadosExportacaoFebraban, and read the file back byte by byte. Records are 150 bytes joined by
 * "\r\n", with nothing after the last one, and the file sizes checked below follow from that.
 * gravar reports failures as ErroExportacao; the command reports them as exit code 1 with text on
 * err.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "common/U_Funcoes.h"
#include "export/core/ExportadorFebraban.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <QTest>

// Positions below are the 1-based positions of the record layout.
namespace {

// Cuts a field by inclusive 1-based positions: trecho(g, 82, 93) is mid(81, 12), twelve
// characters.
QString trecho(const QString &registro, int de, int ate)
{
    return registro.mid(de - 1, ate - de + 1);
}

// A missing or unreadable file reads as empty, so size checks on it see 0.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravaArquivo(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Saida
{
    int codigo = 0;
    QString out;
    QString err;
};

// Runs the command in this process with both streams captured in strings, and returns the exit
// code along with them.
Saida cli(const QStringList &args)
{
    Saida s;
    QTextStream out(&s.out);
    QTextStream err(&s.err);
    s.codigo = executarCli(args, out, err, QString());
    out.flush();
    err.flush();
    return s;
}

// Remittance 1 and 3 on 05/03/2009, remittance 2 on the day after; companies 1 and 2.
void cadastraBase(TestDb &db)
{
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '11222333000181')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (2, '12345678901234')");
    db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (1, '2009-03-05')");
    db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (2, '2009-03-06')");
    db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (3, '2009-03-05')");
}

// valores is pasted as raw SQL for the last eight columns, sm_dtarrec through sm_vraut, so null
// and quoted dates go in as written.
void insereMovimento(TestDb &db, int seq, int empresa, int remessa, const QString &valores)
{
    db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa,"
                           " sm_dtarrec, sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta,"
                           " sm_vrjuros, sm_vraut) values (%1, %2, %3, %4)")
                .arg(seq).arg(empresa).arg(remessa).arg(valores));
}

}

class tst_ExportadorFebraban : public QObject
{
    Q_OBJECT

private slots:
    void datasContabeis();
    void numerosComoZerosEsquerda_data();
    void numerosComoZerosEsquerda();
    void camposDoDetalhe_data();
    void camposDoDetalhe();
    void parcelamento_data();
    void parcelamento();
    void arquivoConfereComModelo();
    void linhasNaOrdemDasChaves();
    void codFebrabanVazioDeixaSoOCabecalho();
    void arquivoQueNaoPodeSerCriado();
    void cliRecusaEntradas_data();
    void cliRecusaEntradas();
    void cliNaoSobrescreveSemPedir();
    void umRetratoSoDoBanco();
    void anteriorSoESubstituidoPeloCompleto();
    void falhaDeGravacaoDizOMotivo();
};

// The detail record writes its numbers without building texts; they must come out as
// ZerosEsquerda writes them, overflow and sign included.
// The dates the window offers: each once, oldest first, none for a remittance without one.
void tst_ExportadorFebraban::datasContabeis()
{
    TestDb db;
    // An empty table gives no dates. Afterwards 2009-03-05, on remittances 1 and 3, is listed
    // once, and remittance 4's NULL date adds none.
    QVERIFY(ExportadorFebraban::datasContabeis(db.trans()).isEmpty());
    cadastraBase(db);
    db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (4, null)");
    db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (5, '2009-02-01')");
    QCOMPARE(ExportadorFebraban::datasContabeis(db.trans()),
             (QVector<QDate>{QDate(2009, 2, 1), QDate(2009, 3, 5), QDate(2009, 3, 6)}));
}

void tst_ExportadorFebraban::numerosComoZerosEsquerda_data()
{
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<int>("largura");
    QTest::newRow("zero") << qint64(0) << 2;
    QTest::newRow("cabe") << qint64(42) << 5;
    QTest::newRow("exato") << qint64(12345678) << 8;
    QTest::newRow("nao cabe") << qint64(123456) << 3;
    QTest::newRow("negativo") << qint64(-5) << 4;
    QTest::newRow("negativo que nao cabe") << qint64(-100) << 3;
    QTest::newRow("o maior") << std::numeric_limits<qint64>::max() << 19;
    QTest::newRow("o menor") << std::numeric_limits<qint64>::min() << 20;
}

void tst_ExportadorFebraban::numerosComoZerosEsquerda()
{
    QFETCH(qint64, numero);
    QFETCH(int, largura);
    // Compared with U_Funcoes::ZerosEsquerda on the decimal text, so the rows pin overflow (123456
    // in width 3), negatives and both ends of qint64 to whatever that function produces.
    QCOMPARE(QString::fromLatin1(LeiauteFebraban::zeros(numero, largura)),
             U_Funcoes::ZerosEsquerda(QString::number(numero), largura));
}

void tst_ExportadorFebraban::camposDoDetalhe_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QDate>("arrec");
    QTest::addColumn<QDate>("vencto");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("ano");
    QTest::addColumn<qint64>("principal");   // centavos
    QTest::addColumn<qint64>("multa");
    QTest::addColumn<qint64>("juros");
    QTest::addColumn<bool>("parcela");
    QTest::addColumn<QString>("codigoSemDigito");   // bar code with its position 4 left out
    QTest::addColumn<QString>("valor");             // positions 82-93

    // Worked example: the bar code's 11-digit value is the principal alone, 00000012345, while
    // positions 82-93 hold principal + multa + juros = 12345 + 247 + 100 = 12692 cents. CNPJ
    // 11222333000181 gives its first eight digits, 11222333, and its last five, 00181, leaving out
    // the ninth digit, 0; year 09 and month 01 follow.
    QTest::newRow("valores do exemplo")
        << "11222333000181" << QDate(2009, 3, 2) << QDate(2009, 2, 20) << 1 << 2009
        << qint64(12345) << qint64(247) << qint64(100) << false
        << "817" "00000012345" "1234" "20090220" "11222333" "00181" "09" "01" << "000000012692";
    QTest::newRow("nono digito do cnpj fica fora")
        << "12345678901234" << QDate(2009, 3, 2) << QDate(2009, 3, 20) << 3 << 2009
        << qint64(1) << qint64(0) << qint64(0) << false
        << "817" "00000000001" "1234" "20090320" "12345678" "01234" "09" "03" << "000000000001";
    QTest::newRow("parcela marca 99 no lugar do mes")
        << "12345678901234" << QDate(2010, 12, 31) << QDate(2010, 12, 31) << 12 << 2010
        << qint64(5000) << qint64(0) << qint64(0) << true
        << "817" "00000005000" "1234" "20101231" "12345678" "01234" "10" "99" << "000000005000";
    // Null dates come out as 18991230 in the bar code.
    QTest::newRow("datas nulas")
        << "11222333000181" << QDate() << QDate() << 11 << 2008
        << qint64(0) << qint64(0) << qint64(0) << false
        << "817" "00000000000" "1234" "18991230" "11222333" "00181" "08" "11" << "000000000000";
}

void tst_ExportadorFebraban::camposDoDetalhe()
{
    QFETCH(QString, cnpj);
    QFETCH(QDate, arrec);
    QFETCH(QDate, vencto);
    QFETCH(int, mes);
    QFETCH(int, ano);
    QFETCH(qint64, principal);
    QFETCH(qint64, multa);
    QFETCH(qint64, juros);
    QFETCH(bool, parcela);
    QFETCH(QString, codigoSemDigito);
    QFETCH(QString, valor);

    MovimentoFebraban m;
    m.cnpj = cnpj;
    m.dtArrec = arrec;
    m.dtVencto = vencto;
    m.mes = mes;
    m.ano = ano;
    m.principal = Currency::fromCents(principal);
    m.multa = Currency::fromCents(multa);
    m.juros = Currency::fromCents(juros);
    // codigoBarras and registroG get the same movement and codFebraban 1234; registroG fills bytes
    // with the 150-byte record, and its 7 comes out at positions 101-108 as 00000007.
    const QString codigo = QString::fromLatin1(LeiauteFebraban::codigoBarras(m, "1234", parcela));
    QByteArray bytes;
    LeiauteFebraban::registroG(m, "1234", parcela, 7, bytes);
    const QString g = QString::fromLatin1(bytes);

    QCOMPARE(g.size(), 150);
    QCOMPARE(codigo.size(), 44);
    QCOMPARE(codigo.left(3) + codigo.mid(4), codigoSemDigito);
    QCOMPARE(trecho(g, 4, 17), cnpj);
    QCOMPARE(trecho(g, 22, 29), QString::fromLatin1(LeiauteFebraban::data(arrec)));
    // The whole 44-character bar code sits in the record at positions 38-81.
    QCOMPARE(trecho(g, 38, 81), codigo);
    QCOMPARE(trecho(g, 82, 93), valor);
    QCOMPARE(trecho(g, 101, 108), QStringLiteral("00000007"));
    QCOMPARE(trecho(g, 118, 119), parcela ? QStringLiteral("99") : QStringLiteral("00"));
}

void tst_ExportadorFebraban::parcelamento_data()
{
    // The parameters row (null = no value; "sem linha" = no row at all) against one
    // payment of reference month 07.
    QTest::addColumn<QString>("vrParcto");
    QTest::addColumn<QString>("exerParcto");
    QTest::addColumn<QString>("vraut");
    QTest::addColumn<int>("ano");
    QTest::addColumn<bool>("parcela");

    QTest::newRow("valor exato no ano") << "50.00" << "2010" << "50.00" << 2010 << true;
    QTest::newRow("valor exato em ano anterior") << "50.00" << "2010" << "50.00" << 2009 << true;
    QTest::newRow("mesmo pagamento no ano seguinte") << "50.00" << "2010" << "50.00" << 2011 << false;
    QTest::newRow("um centavo a mais") << "50.00" << "2010" << "50.01" << 2010 << false;
    QTest::newRow("valor nulo e autenticado 0") << "null" << "2010" << "0" << 2009 << true;
    QTest::newRow("valor 0 e autenticado nulo") << "0" << "2010" << "null" << 2010 << true;
    QTest::newRow("valor negativo vale 0") << "-5.00" << "2010" << "0" << 2010 << true;
    QTest::newRow("valor nulo, autenticado pago") << "null" << "2010" << "50.00" << 2009 << false;
    QTest::newRow("ano nulo: nenhum ano serve") << "null" << "null" << "0" << 2009 << false;
    QTest::newRow("sem linha de parametros") << "sem linha" << "" << "0" << 2009 << false;
}

void tst_ExportadorFebraban::parcelamento()
{
    QFETCH(QString, vrParcto);
    QFETCH(QString, exerParcto);
    QFETCH(QString, vraut);
    QFETCH(int, ano);
    QFETCH(bool, parcela);

    TestDb db;
    // vrParcto and exerParcto go into the SQL as written, so "null" stores NULL; in the "sem
    // linha" row there is no controle row for lerParcelamento to read.
    if (vrParcto != QLatin1String("sem linha"))
        db.exec(QStringLiteral("insert into controle (ct_codigo, ct_vrparcto_simples, ct_exerparcto_simples)"
                               " values (1, %1, %2)").arg(vrParcto, exerParcto));
    cadastraBase(db);
    insereMovimento(db, 1, 1, 1, QStringLiteral("'2009-03-02', '2009-02-20', 7, %1, 50.00, 0, 0, %2")
                                     .arg(ano).arg(vraut));

    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2009, 3, 5);
    dados.banco = QStringLiteral("1");
    dados.codFebraban = QStringLiteral("1234");
    // From the rows above: a payment is marked as an instalment when its authenticated value
    // equals ct_vrparcto_simples, with NULL and negative counting as 0, and its year is not after
    // ct_exerparcto_simples. A NULL year, or no row at all, marks none.
    dados.parcelamento = ExportadorFebraban::lerParcelamento(db.trans());
    ExportadorFebraban exportador(db.trans());
    QVERIFY(exportador.abrirMovimentos(dados.dataContabil));
    const QString caminho = db.folder() + QStringLiteral("/f.txt");
    exportador.gravar(caminho, dados);

    const QString g = QString::fromLatin1(conteudo(caminho).split('\n').value(1));
    QCOMPARE(trecho(g, 38 + 40, 38 + 41), QString::number(ano).right(2));
    QCOMPARE(trecho(g, 38 + 42, 38 + 43), parcela ? QStringLiteral("99") : QStringLiteral("07"));
    QCOMPARE(trecho(g, 118, 119), parcela ? QStringLiteral("99") : QStringLiteral("00"));
}

// Every record of a small day, byte for byte, through simples-cli: the session values
// and the instalment values come from the parameters row. Left out: a movement of the
// next day and one whose company is gone.
void tst_ExportadorFebraban::arquivoConfereComModelo()
{
    TestDb db;
    db.exec(QStringLiteral("insert into controle (ct_codigo, ct_sigla, ct_cod_febraban, ct_vrparcto_simples,"
                           " ct_exerparcto_simples) values (1, 'SÃOP', '1234', 50.00, 2010)"));
    cadastraBase(db);
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (3, '99888777000166')");
    insereMovimento(db, 1, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 123.45, 2.47, 1.00, 126.92");
    insereMovimento(db, 2, 2, 1, "'2009-03-03', '2009-01-31', 7, 2010, 50.00, null, null, 50.00");
    insereMovimento(db, 3, 1, 1, "'2009-03-03', '2009-02-28', 12, 2011, 50.00, 0, 0, 50.00");
    insereMovimento(db, 4, 2, 2, "'2009-03-04', '2009-03-01', 2, 2009, 999.99, 0, 0, 999.99");
    insereMovimento(db, 5, 2, 3, "null, null, 3, 2009, 10.00, null, 0.50, null");
    insereMovimento(db, 6, 3, 3, "'2009-03-04', '2009-03-01', 2, 2009, 888.88, 0, 0, 888.88");
    // Installations without the foreign key can hold payments of a deleted company.
    db.exec("alter table simples_movimento drop constraint fk_sm_cadastro");
    db.exec("delete from simples_cadastro where sc_codsimples = 3");

    const Saida s = cli({"exportar-febraban", "--db", db.path(), "--data", "05/03/2009",
                         "--banco", "1", "--saida", db.folder()});
    QCOMPARE(s.err, QString());
    QCOMPARE(s.codigo, 0);
    const QString caminho = db.folder() + QStringLiteral("/05032009.txt");
    // Worked total: movements 1, 2, 3 (remittance 1) and 5 (remittance 3) are written. Movement 4
    // is left out with remittance 2, dated the next day, and movement 6 with its deleted company.
    // The total adds principal, multa and juros with NULL as 0: 126.92 + 50.00 + 50.00 + 10.50 =
    // 237.42.
    QCOMPARE(s.out, QStringLiteral("Arquivo gerado com sucesso em:\n\n%1\nRegistros: 4\nTotal: R$ 237,42\n")
                        .arg(caminho));

    const QByteArray esperado = conteudo(QFINDTESTDATA("../fixtures/febraban/05032009.txt"));
    QVERIFY(!esperado.isEmpty());
    const QByteArray gerado = conteudo(caminho);
    // Comparing line lists first makes a failure point at the differing record.
    QCOMPARE(gerado.split('\n'), esperado.split('\n'));   // a differing record shows itself
    QCOMPARE(gerado, esperado);
    QVERIFY(!gerado.endsWith('\n'));
}

// The import stores a file's rows by company, not in the file's order: the export lists
// them by key, which is the order of the lines in the file.
void tst_ExportadorFebraban::linhasNaOrdemDasChaves()
{
    TestDb db;
    db.exec(QStringLiteral("insert into controle (ct_codigo, ct_sigla, ct_cod_febraban) values (1, 'SIGL', '1234')"));
    cadastraBase(db);
    insereMovimento(db, 3, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 333.33, 0, 0, 333.33");
    insereMovimento(db, 1, 2, 1, "'2009-03-02', '2009-02-20', 1, 2009, 111.11, 0, 0, 111.11");
    // Inserted out of order: key 3 (company 1, remittance 1), key 1 (company 2) and key 2
    // (remittance 3). The file must list 111.11, 222.22, 333.33, which follows sm_sequencia rather
    // than company or remittance.
    insereMovimento(db, 2, 1, 3, "'2009-03-02', '2009-02-20', 1, 2009, 222.22, 0, 0, 222.22");

    const Saida s = cli({"exportar-febraban", "--db", db.path(), "--data", "05/03/2009",
                         "--banco", "1", "--saida", db.folder()});
    QCOMPARE(s.codigo, 0);
    const QByteArray gerado = conteudo(db.folder() + QStringLiteral("/05032009.txt"));
    const qsizetype um = gerado.indexOf("11111"), dois = gerado.indexOf("22222"), tres = gerado.indexOf("33333");
    // um > 0 also fails when "11111" is missing, since indexOf then gives -1.
    QVERIFY2(um > 0 && um < dois && dois < tres, gerado.constData());
}

void tst_ExportadorFebraban::codFebrabanVazioDeixaSoOCabecalho()
{
    TestDb db;
    cadastraBase(db);
    insereMovimento(db, 1, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 123.45, 2.47, 1.00, 126.92");

    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2009, 3, 5);
    dados.banco = QStringLiteral("237");
    dados.sigla = QStringLiteral("PMX");
    ExportadorFebraban exportador(db.trans());
    QVERIFY(exportador.abrirMovimentos(dados.dataContabil));
    const QString caminho = db.folder() + QStringLiteral("/f.txt");
    try {
        // With no controle row and no codFebraban, the bar code comes out short and gravar throws,
        // yet the header record stays in the file with its "\r\n".
        exportador.gravar(caminho, dados);
        QFAIL("a bar code of 39 digits was accepted");
    } catch (const ErroExportacao &e) {
        QCOMPARE(ExportadorFebraban::mensagemErro(e.message()),
                 QStringLiteral("Erro na geração do arquivo.\r\rOcorreu o seguinte erro:\r"
                                "'' não é um valor inteiro válido."));
    }
    const QByteArray cabecalho = LeiauteFebraban::registroA(dados.sigla, dados.banco, dados.dataContabil);
    QCOMPARE(conteudo(caminho), cabecalho + "\r\n");
    // Zero-based bytes 22-44 of the header hold the sigla padded with blanks, then the bank code:
    // 3 + 17 + 3 = 23 characters.
    QCOMPARE(cabecalho.mid(22, 23), QByteArray("PMX                 237"));
}

void tst_ExportadorFebraban::arquivoQueNaoPodeSerCriado()
{
    TestDb db;
    cadastraBase(db);
    insereMovimento(db, 1, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");
    ExportadorFebraban exportador(db.trans());
    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2009, 3, 5);
    QVERIFY(exportador.abrirMovimentos(dados.dataContabil));
    // The folder nao does not exist, so the file cannot be created; if gravar did not throw,
    // mensagem stays empty and the check below fails.
    const QString caminho = db.folder() + QStringLiteral("/nao/existe.txt");
    QString mensagem;
    try {
        exportador.gravar(caminho, dados);
    } catch (const ErroExportacao &e) {
        mensagem = e.message();
    }
    // The system's reason comes in Portuguese too.
    QVERIFY2(mensagem.contains(QStringLiteral("Arquivo ou diretório inexistente")), qPrintable(mensagem));
    QVERIFY(!mensagem.contains(QStringLiteral("No such file")));
    QVERIFY(!QFile::exists(caminho));
}

void tst_ExportadorFebraban::cliRecusaEntradas_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("sem data") << QStringList{"--banco", "1"} << "Informe a data contábil.\n";
    QTest::newRow("sem banco") << QStringList{"--data", "05/03/2009"} << "Informe o código do banco.\n";
    QTest::newRow("data inexistente") << QStringList{"--data", "31/02/2009", "--banco", "1"}
                                      << "Data inválida.\n";
    QTest::newRow("banco com letra") << QStringList{"--data", "05/03/2009", "--banco", "1a"}
                                     << "Código do banco inválido: informe até 3 dígitos.\n";
    // cadastraBase has no remittance on 07/03/2009, so the command stops before writing.
    QTest::newRow("data sem movimento") << QStringList{"--data", "07/03/2009", "--banco", "1"}
                                        << "Nenhum registro encontrado na data informada.\n";
}

void tst_ExportadorFebraban::cliRecusaEntradas()
{
    QFETCH(QStringList, args);
    QFETCH(QString, mensagem);

    TestDb db;
    cadastraBase(db);
    insereMovimento(db, 1, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");
    const QString caminho = db.folder() + QStringLiteral("/saida.txt");
    // Each row lacks or spoils one argument; the command must print the exact Portuguese line on
    // err, exit with 1 and create nothing.
    const Saida s = cli(QStringList{"exportar-febraban", "--db", db.path(), "--saida", caminho} + args);
    QCOMPARE(s.err, mensagem);
    QCOMPARE(s.codigo, 1);
    QVERIFY(!QFile::exists(caminho));
}

void tst_ExportadorFebraban::cliNaoSobrescreveSemPedir()
{
    TestDb db;
    db.exec("insert into controle (ct_codigo, ct_cod_febraban) values (1, '1234')");
    cadastraBase(db);
    insereMovimento(db, 1, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");
    const QString caminho = db.folder() + QStringLiteral("/saida.txt");
    gravaArquivo(caminho, "anterior");
    const QStringList args{"exportar-febraban", "--db", db.path(), "--data", "05/03/2009",
                           "--banco", "1", "--saida", caminho};

    Saida s = cli(args);
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.err, QStringLiteral("O arquivo saida.txt existe nesta pasta.\n"
                                   "Use --sobrescrever para substituí-lo.\n"));
    QCOMPARE(conteudo(caminho), QByteArray("anterior"));

    s = cli(args + QStringList{"--sobrescrever"});
    QCOMPARE(s.codigo, 0);
    QCOMPARE(conteudo(caminho).left(1), QByteArray("A"));
    // One movement gives a header, a detail and a trailer: 3 × 150 bytes plus two "\r\n"
    // separators = 454, and the replaced file starts with the header type A.
    QCOMPARE(conteudo(caminho).size(), 3 * 150 + 2 * 2);
}

void tst_ExportadorFebraban::umRetratoSoDoBanco()
{
    TestDb db;
    db.exec("insert into controle (ct_codigo, ct_cod_febraban) values (1, '1234')");
    cadastraBase(db);
    for (int i = 1; i <= 6; ++i)
        insereMovimento(db, i, 1, i <= 3 ? 1 : 3, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");

    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2009, 3, 5);
    dados.banco = QStringLiteral("001");
    dados.codFebraban = QStringLiteral("1234");
    ExportadorFebraban exportador(db.trans());
    QVERIFY(exportador.abrirMovimentos(dados.dataContabil));
    const QString caminho = db.folder() + QStringLiteral("/f.txt");
    // A remittance deleted and a payment added by others while the file is written.
    const ResultadoExportacaoFebraban r = exportador.gravar(caminho, dados, [&](int64_t n) {
        if (n == 1) {
            db.exec("delete from simples_remessa where sr_sequencia = 3");
            insereMovimento(db, 7, 2, 1, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");
            db.trans().commit();
        }
    });
    QCOMPARE(r.registros, 6);
    const QList<QByteArray> linhas = conteudo(caminho).split('\n');
    QCOMPARE(linhas.size(), 8);
    QCOMPARE(linhas.last().left(7), QByteArray("Z000008"));
    // 6 + 1 − 3 = 4: deleting remittance 3 removed its three movements from the database, but not
    // from the file.
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), 4);
}

void tst_ExportadorFebraban::anteriorSoESubstituidoPeloCompleto()
{
    TestDb db;
    cadastraBase(db);
    for (int i = 1; i <= 3; ++i)
        insereMovimento(db, i, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");
    const QString caminho = db.folder() + QStringLiteral("/f.txt");
    gravaArquivo(caminho, "anterior");

    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2009, 3, 5);
    dados.codFebraban = QStringLiteral("1234");
    ExportadorFebraban exportador(db.trans());
    QVERIFY(exportador.abrirMovimentos(dados.dataContabil));
    // The old file stays whole while the new one is written.
    bool intacto = true;
    // Each call during writing must still find "anterior" at the path, so the new content stays
    // away from that name until it is complete.
    exportador.gravar(caminho, dados, [&](int64_t) { intacto = intacto && conteudo(caminho) == "anterior"; });
    QVERIFY(intacto);
    // Three movements give five records: 5 × 150 + 4 × 2 = 758 bytes. QStringList::filter matches
    // by substring, so any leftover whose name contains f.txt, hidden ones included, would show as
    // an extra entry.
    QCOMPARE(conteudo(caminho).size(), 5 * 150 + 4 * 2);
    // Nothing is left beside it.
    QCOMPARE(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden).filter("f.txt"), QStringList{"f.txt"});
}

void tst_ExportadorFebraban::falhaDeGravacaoDizOMotivo()
{
    TestDb db;
    cadastraBase(db);
    for (int i = 1; i <= 3; ++i)
        insereMovimento(db, i, 1, 1, "'2009-03-02', '2009-02-20', 1, 2009, 1, 0, 0, 1");
    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2009, 3, 5);
    dados.codFebraban = QStringLiteral("1234");
    ExportadorFebraban exportador(db.trans());
    QVERIFY(exportador.abrirMovimentos(dados.dataContabil));
    const QString caminho = db.folder() + QStringLiteral("/f.txt");

    // The file may not grow past 200 bytes: the records cannot all be written.
    signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored above, so a write past the limit fails with an error instead of ending
    // the process.
    rlimit antes;
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    limite.rlim_cur = 200;
    // Only the soft limit drops, to 200 bytes, less than the 758 this file needs.
    setrlimit(RLIMIT_FSIZE, &limite);
    QString mensagem;
    try {
        exportador.gravar(caminho, dados);
    } catch (const ErroExportacao &e) {
        mensagem = e.message();
    }
    // The old limits come back before any check can fail and return early.
    setrlimit(RLIMIT_FSIZE, &antes);
    // 152 is one record plus its "\r\n", so whatever stays under the name holds only whole
    // records; a missing file reads as 0 bytes and passes.
    QVERIFY2(mensagem.startsWith(QStringLiteral("Erro ao gravar o arquivo \"%1\": o arquivo passou do "
                                                "tamanho máximo permitido.").arg(caminho)),
             qPrintable(mensagem));
    // No record cut in the middle under the file's name.
    QCOMPARE(conteudo(caminho).size() % 152, 0);
}

TESTE_GUILESS_MAIN(tst_ExportadorFebraban)
#include "tst_ExportadorFebraban.moc"
