// TEMPORARY: minimal stand-ins for the common and db layers so that this branch links
// on its own. Delete this file when those layers are merged.
#include "common/Clock.h"
#include "common/Mensagens.h"
#include "common/TextCodec.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QFileInfo>
#include <QTextCodec>

namespace Mensagens {
namespace {
// When true, mostrar shows no window: it picks an answer and records the box instead.
bool g_teste = false;
// Answers for test mode, taken from the front one per box. programarRespostas replaces them and
// limparRegistro empties them.
QVector<QMessageBox::StandardButton> g_respostas;
// Every box met in test mode, in order, each with the answer it was given.
QVector<Caixa> g_registro;
}

QMessageBox::StandardButton mostrar(QWidget *pai, const QString &titulo, const QString &texto,
                                    Icone icone, QMessageBox::StandardButtons botoes,
                                    QMessageBox::StandardButton padrao)
{
    // The answer starts as NoButton and stays so only when test mode finds no rule that applies.
    Caixa c{titulo, texto, icone, botoes, QMessageBox::NoButton};
    // Choice order: the next programmed answer, else padrao, else the lowest-valued standard
    // button in botoes. For Yes|No with no default, the loop passes Ok and the others below Yes
    // and returns Yes.
    if (g_teste) {
        if (!g_respostas.isEmpty())
            c.resposta = g_respostas.takeFirst();
        else if (padrao != QMessageBox::NoButton)
            c.resposta = padrao;
        else
            for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
                if (botoes & b) {
                    c.resposta = QMessageBox::StandardButton(b);
                    break;
                }
        g_registro.append(c);
        return c.resposta;
    }
    QMessageBox box(pai);
    box.setWindowTitle(titulo);
    // Text is passed through paraExibir, so "\r" breaks used by callers display as new lines.
    box.setText(paraExibir(texto));
    box.setStandardButtons(botoes);
    if (padrao != QMessageBox::NoButton)
        box.setDefaultButton(padrao);
    switch (icone) {
    case Icone::Informacao: box.setIcon(QMessageBox::Information); break;
    case Icone::Pergunta: box.setIcon(QMessageBox::Question); break;
    case Icone::Aviso: box.setIcon(QMessageBox::Warning); break;
    case Icone::Erro: box.setIcon(QMessageBox::Critical); break;
    case Icone::Nenhum: break;
    }
    // exec returns the clicked standard button's value, cast back to the enum.
    return QMessageBox::StandardButton(box.exec());
}

void informacao(QWidget *pai, const QString &texto, const QString &titulo)
{
    mostrar(pai, titulo, texto, Icone::Informacao, QMessageBox::Ok);
}
void erro(QWidget *pai, const QString &titulo, const QString &texto)
{
    mostrar(pai, titulo, texto, Icone::Erro, QMessageBox::Ok);
}
// The default is Yes, so in test mode with no programmed answer confirmar returns true.
bool confirmar(QWidget *pai, const QString &texto, const QString &titulo)
{
    return mostrar(pai, titulo, texto, Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes) == QMessageBox::Yes;
}
QString paraExibir(const QString &texto)
{
    QString t = texto;
    // "\r\n" is replaced first so a pair becomes one break. Then lone "\r" are replaced: "a\r\nb"
    // gives "a\nb" and "a\r\rb" gives "a\n\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
void ativarModoTeste() { g_teste = true; }
void desativarModoTeste() { g_teste = false; }
bool modoTeste() { return g_teste; }
void programarRespostas(const QVector<QMessageBox::StandardButton> &r) { g_respostas = r; }
QVector<Caixa> registro() { return g_registro; }
// An empty register yields a default-constructed Caixa.
Caixa ultima() { return g_registro.isEmpty() ? Caixa{} : g_registro.last(); }
void limparRegistro()
{
    // Clears pending answers too, so answers left over from one run cannot answer the next run's
    // boxes.
    g_registro.clear();
    g_respostas.clear();
}
}

namespace Clock {
namespace {
QDateTime g_fixo;
}
// While a valid moment is fixed, now, today and time all derive from it. Fixing a default
// (invalid) QDateTime returns them to the system clock.
QDateTime now() { return g_fixo.isValid() ? g_fixo : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime time() { return now().time(); }
void fix(const QDateTime &moment) { g_fixo = moment; }
}

namespace TextCodec {
namespace {
// Every decode and encode uses Windows-1252, one byte per character.
QTextCodec *codec() { return QTextCodec::codecForName("Windows-1252"); }
}
QString decode(const QByteArray &bytes) { return codec()->toUnicode(bytes); }
QString decode(const char *data, int size) { return codec()->toUnicode(data, size); }
QByteArray encode(const QString &text) { return codec()->fromUnicode(text); }
}

Database::Database() = default;
Database::~Database() = default;
// open only checks that a file named m_name exists. When it does not, it throws FbError with the
// I/O message and two numeric codes.
void Database::open()
{
    // Only what the shell's tests need: a missing file fails like the client does.
    if (!QFileInfo::exists(m_name))
        throw FbError(QStringLiteral("I/O error during \"open\" operation for file \"%1\"\n"
                                     "-Error while trying to open file\n-No such file or directory")
                          .arg(m_name),
                      -902, 335544344);
}
// Closing has nothing to release.
void Database::close() {}

Transaction::Transaction(Database &db) : m_db(db) {}
Transaction::~Transaction() = default;
// Starting does nothing, so queries built on it never reach a database.
void Transaction::start() {}

struct Query::Impl
{
};
Query::Query(Transaction &tr) : m_tr(tr) {}
Query::~Query() = default;

// Pulled in by the moc objects only.
#include "db/DataSetModel.h"
// The model is always empty: zero rows, zero columns and empty variants for data and headers.
DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}
int DataSetModel::rowCount(const QModelIndex &) const { return 0; }
int DataSetModel::columnCount(const QModelIndex &) const { return 0; }
QVariant DataSetModel::data(const QModelIndex &, int) const { return {}; }
QVariant DataSetModel::headerData(int, Qt::Orientation, int) const { return {}; }
