/*
 * Writes a model's titles and rows to an XLSX or CSV file, each built under a temporary name
 * beside the target and renamed over it only once complete. Fonte puts a DataSetModel's typed
 * values and column kinds, or any other model's displayed text, behind one interface that both
 * writers read. Failures are thrown as Planilha::Erro with a Portuguese message from
 * mensagemFalha, and the XLSX path silences the library's stderr output while it runs.
 */
#include "widgets/Planilha.h"
#include "common/ArquivoTemporario.h"
#include "common/ErroSistema.h"
#include "common/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <xlsxwriter.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using Formato = ColumnSpec::Formato;

// The model seen as titled columns of kinded values.
class Fonte
{
public:
    // For a DataSetModel, m_indices maps each column spec to the row field of that name; a model
    // of another type leaves m_dados null and the list empty.
    explicit Fonte(const QAbstractItemModel &m) : m_modelo(m), m_dados(qobject_cast<const DataSetModel *>(&m))
    {
        if (!m_dados)
            return;
        for (const ColumnSpec &c : m_dados->columnSpecs())
            m_indices.append(m_dados->rows().columnIndex(c.field));
    }

    int linhas() const { return m_modelo.rowCount(); }
    int colunas() const { return m_modelo.columnCount(); }
    QString titulo(int c) const { return m_modelo.headerData(c, Qt::Horizontal).toString(); }
    Formato formato(int c) const
    {
        return m_dados ? m_dados->columnSpecs()[c].formato : Formato::Texto;
    }
    // Null for an empty cell; for a model we know nothing of, its text.
    Value valor(int l, int c) const
    {
        if (m_dados) {
            const int i = m_indices[c];
            // A negative index, a column spec whose field the rows do not have, reads as an empty
            // cell.
            return i < 0 ? Value() : m_dados->rows().value(l, i);
        }
        const QString t = m_modelo.data(m_modelo.index(l, c)).toString();
        // Empty display text counts as null, so the XLSX writer skips it like a missing value.
        return t.isEmpty() ? Value() : Value(t);
    }
    QString texto(int l, int c) const
    {
        return m_dados ? DataSetModel::formatValue(valor(l, c), formato(c))
                       : m_modelo.data(m_modelo.index(l, c)).toString();
    }

private:
    const QAbstractItemModel &m_modelo;
    const DataSetModel *m_dados;
    QVector<int> m_indices;
};

QString mensagemFalha(const QString &arquivo, const QString &motivo)
{
    QString texto = motivo;
    // The reason is capitalised because it follows the line break as a sentence of its own.
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return QStringLiteral("Não foi possível gravar o arquivo %1.\r%2")
        .arg(QFileInfo(arquivo).fileName(), texto);
}

// The XLSX writer reports its failures on standard error, in English, besides returning
// them: they are said once, in Portuguese, by this program, so its lines go nowhere.
class SemSaidaDeErro
{
public:
    SemSaidaDeErro()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        // The real stderr is kept in a duplicate and replaced only when both the duplicate and
        // /dev/null opened, so it can be put back; the flush first sends out anything already
        // buffered.
        m_copia = ::dup(STDERR_FILENO);
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (m_copia >= 0 && nulo >= 0)
            ::dup2(nulo, STDERR_FILENO);
        if (nulo >= 0)
            ::close(nulo);
#endif
    }
    ~SemSaidaDeErro()
    {
#ifdef Q_OS_UNIX
        // Flushed again so nothing written while silenced leaks out once the real descriptor is
        // restored.
        std::fflush(stderr);
        if (m_copia >= 0) {
            ::dup2(m_copia, STDERR_FILENO);
            ::close(m_copia);
        }
#endif
    }
    SemSaidaDeErro(const SemSaidaDeErro &) = delete;
    SemSaidaDeErro &operator=(const SemSaidaDeErro &) = delete;

private:
    int m_copia = -1;
};

void gravarXlsxEm(const Fonte &f, const QString &arquivo, const QString &temporario);

// Written under a temporary name beside the target and renamed when whole: a failure
// leaves neither a 0-byte nor a cut file, and the file that was there stays.
void gravarXlsx(const Fonte &f, const QString &arquivo)
{
    ArquivoTemporario::limparRestos(arquivo);
    const QString temporario = ArquivoTemporario::caminho(arquivo);
    {
        // Created here first, so that a missing folder or a refused one is said as such.
        QFile teste(temporario);
        // A leftover at that name is removed first, since NewOnly fails when the file exists;
        // errno is cleared so motivo reads this open's error alone. The file is closed at the end
        // of the block, before the writer creates it again.
        QFile::remove(temporario);
        errno = 0;
        if (!teste.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Planilha::Erro(mensagemFalha(arquivo, ArquivoTemporario::motivo(errno)));
    }
    try {
        gravarXlsxEm(f, arquivo, temporario);
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    errno = 0;
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(arquivo).constData()) != 0) {
        // Saved before QFile::remove, which can change errno.
        const int erro = errno;
        QFile::remove(temporario);
        throw Planilha::Erro(mensagemFalha(arquivo, ArquivoTemporario::motivo(erro)));
    }
}

void gravarXlsxEm(const Fonte &f, const QString &arquivo, const QString &temporario)
{
    const SemSaidaDeErro silencio;
    // Rows go out in order, so the writer keeps only one in memory: a 200,000-row grid
    // costs what one row does.
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    const QByteArray nome = QFile::encodeName(temporario);
    lxw_workbook *livro = workbook_new_opt(nome.constData(), &opcoes);
    if (!livro)
        throw Planilha::Erro(mensagemFalha(arquivo, QStringLiteral("Memória insuficiente.")));
    lxw_worksheet *folha = workbook_add_worksheet(livro, "Planilha1");

    // The formats are created before any cell is written and belong to the workbook; kinds without
    // one are written with nullptr, the default format.
    lxw_format *titulo = workbook_add_format(livro);
    format_set_bold(titulo);
    lxw_format *moeda = workbook_add_format(livro);
    format_set_num_format(moeda, "#,##0.00");
    lxw_format *data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format *hora = workbook_add_format(livro);
    format_set_num_format(hora, "hh:mm:ss");
    lxw_format *doisDigitos = workbook_add_format(livro);
    format_set_num_format(doisDigitos, "00");

    for (int c = 0; c < f.colunas(); ++c) {
        worksheet_write_string(folha, 0, lxw_col_t(c), f.titulo(c).toUtf8().constData(), titulo);
        const Formato k = f.formato(c);
        // Money, CNPJ and date columns get a fixed width; a width of 0 means the column is left at
        // the default.
        const double largura = k == Formato::Moeda ? 14 : k == Formato::Cnpj ? 20 : k == Formato::Data ? 12 : 0;
        if (largura > 0)
            worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), largura, nullptr);
    }
    if (f.colunas() > 0)
        worksheet_freeze_panes(folha, 1, 0);

    for (int l = 0; l < f.linhas(); ++l) {
        // Row 0 holds the titles, so data row 0 goes to sheet row 1.
        const lxw_row_t linha = lxw_row_t(l + 1);
        for (int c = 0; c < f.colunas(); ++c) {
            const Value v = f.valor(l, c);
            // A null value leaves the cell out entirely rather than writing an empty string.
            if (v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (f.formato(c)) {
            case Formato::Moeda:
                // The currency's raw integer divided by Currency::Scale gives the decimal amount,
                // stored as a number.
                worksheet_write_number(folha, linha, col, double(v.asCurrency().raw()) / Currency::Scale, moeda);
                break;
            case Formato::Inteiro:
                worksheet_write_number(folha, linha, col, double(v.asInteger()), nullptr);
                break;
            case Formato::DoisDigitos:
                worksheet_write_number(folha, linha, col, double(v.asInteger()), doisDigitos);
                break;
            case Formato::Data: {
                const QDate d = v.asDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(folha, linha, col, &dt, data);
                break;
            }
            case Formato::Hora: {
                const QTime t = v.asTime();
                // Year, month and day at zero give a time of day with no date part.
                lxw_datetime dt{0, 0, 0, t.hour(), t.minute(), double(t.second())};
                worksheet_write_datetime(folha, linha, col, &dt, hora);
                break;
            }
            case Formato::Cnpj:
            case Formato::Texto:
                // CNPJ and text go out as the text formatValue gives for the column's kind, not as
                // numbers.
                worksheet_write_string(folha, linha, col, f.texto(l, c).toUtf8().constData(), nullptr);
                break;
            }
        }
    }
    errno = 0;
    const lxw_error erro = workbook_close(livro);
    // errno is read right after the close, where the file is assembled; a system error gives its
    // own reason, otherwise the library's description of the failure is quoted.
    const int sistema = errno;
    if (erro != LXW_NO_ERROR)
        throw Planilha::Erro(mensagemFalha(
            arquivo, sistema != 0 ? ArquivoTemporario::motivo(sistema)
                                  : QStringLiteral("a planilha não pôde ser gravada inteira (%1).")
                                        .arg(QString::fromUtf8(lxw_strerror(erro)))));
#ifdef Q_OS_UNIX
    // On disk before it takes the target's name.
    const int fd = ::open(nome.constData(), O_RDONLY);
    // The finished temporary is reopened and fsync'd; a failed open or fsync fails the save, and
    // gravarXlsx then removes the temporary.
    const bool noDisco = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!noDisco)
        throw Planilha::Erro(mensagemFalha(arquivo, ArquivoTemporario::motivo(errno)));
#endif
}

QString campoCsv(QString texto)
{
    // Quoted only when the text holds the separator, a quote or a line break; inner quotes are
    // doubled, so a;"b becomes "a;""b".
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"'))
        || texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'))) {
        texto.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + texto + QLatin1Char('"');
    }
    return texto;
}

// Written under a temporary name beside the target and renamed when whole and on disk.
class ArquivoCsv
{
public:
    explicit ArquivoCsv(const QString &arquivo) : m_destino(arquivo), m_saida(ArquivoTemporario::caminho(arquivo))
    {
        ArquivoTemporario::limparRestos(arquivo);
        QFile::remove(m_saida.fileName());
        errno = 0;
        // Unbuffered, so a failing write is reported by the write call that caused it; a leftover
        // temporary was removed first because NewOnly refuses an existing file.
        if (!m_saida.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            falhar(errno);
    }
    ~ArquivoCsv()
    {
        // Unless concluir finished, the temporary is closed and removed, so any exception leaves
        // the target as it was.
        if (!m_concluido) {
            m_saida.close();
            QFile::remove(m_saida.fileName());
        }
    }
    void escrever(const QByteArray &bloco)
    {
        errno = 0;
        if (m_saida.write(bloco) != bloco.size())
            falhar(errno);
    }
    void concluir()
    {
        errno = 0;
        // Contents reach the disk before closing, and the rename happens only after both
        // succeeded; m_concluido is set last, so a failure on the way still lets the destructor
        // remove the temporary.
        if (!ArquivoTemporario::paraODisco(m_saida))
            falhar(errno);
        m_saida.close();
        errno = 0;
        if (std::rename(QFile::encodeName(m_saida.fileName()).constData(),
                        QFile::encodeName(m_destino).constData()) != 0)
            falhar(errno);
        m_concluido = true;
    }

private:
    [[noreturn]] void falhar(int erro)
    {
        throw Planilha::Erro(mensagemFalha(m_destino, ArquivoTemporario::motivo(erro)));
    }

    QString m_destino;
    QFile m_saida;
    bool m_concluido = false;
};

void gravarCsv(const Fonte &f, const QString &arquivo)
{
    ArquivoCsv saida(arquivo);
    QStringList campos;
    for (int c = 0; c < f.colunas(); ++c)
        campos << campoCsv(f.titulo(c));
    // Titles follow the same quoting rule as values; each line is encoded through TextCodec and
    // ends in CRLF.
    QByteArray bloco = TextCodec::encode(campos.join(QLatin1Char(';'))) + "\r\n";
    for (int l = 0; l < f.linhas(); ++l) {
        campos.clear();
        for (int c = 0; c < f.colunas(); ++c) {
            // Money without thousands separators, so that a spreadsheet reads a number.
            const Value v = f.valor(l, c);
            campos << campoCsv(f.formato(c) == Formato::Moeda && !v.isNull() ? v.asCurrency().plain()
                                                                            : f.texto(l, c));
        }
        bloco += TextCodec::encode(campos.join(QLatin1Char(';'))) + "\r\n";
        // The buffer goes out each time it passes 1 MiB (1<<20 bytes), keeping memory bounded on
        // long grids; whatever remains, possibly nothing, is written after the loop.
        if (bloco.size() > (1 << 20)) {
            saida.escrever(bloco);
            bloco.clear();
        }
    }
    saida.escrever(bloco);
    saida.concluir();
}

}

namespace Planilha {

Formato formatoDoArquivo(const QString &arquivo)
{
    // Case-insensitive: "dados.CSV" is CSV, while "dados.txt" or a name with no suffix is XLSX.
    return arquivo.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Formato::Csv : Formato::Xlsx;
}

void gravar(const QAbstractItemModel &modelo, const QString &arquivo, Formato formato)
{
    // One Fonte serves the whole write, so the column-index map is built once.
    const Fonte fonte(modelo);
    if (formato == Formato::Csv)
        gravarCsv(fonte, arquivo);
    else
        gravarXlsx(fonte, arquivo);
}

QString filtroDialogo()
{
    return QStringLiteral("Planilha do Excel (*.xlsx);;Texto separado por ponto e vírgula (*.csv)");
}

}
