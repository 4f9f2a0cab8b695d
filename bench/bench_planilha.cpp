// Spreadsheet export of a large grid against libxlsxwriter called bare on the same values.
//
//   cmake -S . -B build -G Ninja -DSIMPLES_BENCH=ON && cmake --build build --target bench_planilha
//   ./build/bench_planilha [linhas]
//
// Fills a grid model with 200,000 rows (CNPJ, name, period, three amounts, a date) and
// times, best of three:
//   bruto   libxlsxwriter's own calls with the values ready (no model, no formatting)
//   xlsx    the export of the grid as the context menu runs it
//   csv     the same grid to CSV
#include "db/DataSetModel.h"
#include "widgets/Planilha.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include <xlsxwriter.h>

namespace {

using F = ColumnSpec::Formato;

void preencher(DataSetModel &m, int n)
{
    m.setColumns({{"cnpj", "CNPJ", 120, {}, F::Cnpj}, {"razao", "Razão social", 200, {}, F::Texto},
                  {"periodo", "Período", 60, {}, F::Texto}, {"declarado", "Declarado", 90, {}, F::Moeda},
                  {"recolhido", "Recolhido", 90, {}, F::Moeda}, {"diferenca", "Diferença", 90, {}, F::Moeda},
                  {"venc", "Vencimento", 80, {}, F::Data}});
    RowSet r({"cnpj", "razao", "periodo", "declarado", "recolhido", "diferenca", "venc"});
    for (int i = 0; i < n; ++i)
        r.append({QString::number(10000000000000LL + i), QStringLiteral("EMPRESA %1 COMÉRCIO LTDA").arg(i),
                  QStringLiteral("%1/2024").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                  Currency::fromCents(100000 + i), Currency::fromCents(50000 + i), Currency::fromCents(50000),
                  QDate(2024, 1, 1).addDays(i % 365)});
    m.setRows(std::move(r));
}

double bruto(const QString &arquivo, int n)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(arquivo.toUtf8().constData(), &o);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *moeda = workbook_add_format(wb);
    format_set_num_format(moeda, "#,##0.00");
    lxw_format *data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    char texto[64];
    for (int i = 0; i < n; ++i) {
        const lxw_row_t l = lxw_row_t(i + 1);
        std::snprintf(texto, sizeof texto, "%014lld", 10000000000000LL + i);
        worksheet_write_string(ws, l, 0, texto, nullptr);
        std::snprintf(texto, sizeof texto, "EMPRESA %d COMERCIO LTDA", i);
        worksheet_write_string(ws, l, 1, texto, nullptr);
        std::snprintf(texto, sizeof texto, "%02d/2024", i % 12 + 1);
        worksheet_write_string(ws, l, 2, texto, nullptr);
        worksheet_write_number(ws, l, 3, 1000.00 + i / 100.0, moeda);
        worksheet_write_number(ws, l, 4, 500.00 + i / 100.0, moeda);
        worksheet_write_number(ws, l, 5, 500.00, moeda);
        lxw_datetime d{2024, 1, 1 + i % 28, 0, 0, 0};
        worksheet_write_datetime(ws, l, 6, &d, data);
    }
    workbook_close(wb);
    return t.elapsed() / 1000.0;
}

template <typename F>
double melhor(F f)
{
    double m = 1e9;
    for (int i = 0; i < 3; ++i)
        m = std::min(m, f());
    return m;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir dir;
    DataSetModel m;
    preencher(m, n);
    const double b = melhor([&] { return bruto(dir.filePath("bruto.xlsx"), n); });
    const double x = melhor([&] {
        QElapsedTimer t;
        t.start();
        Planilha::gravar(m, dir.filePath("grade.xlsx"));
        return t.elapsed() / 1000.0;
    });
    const double c = melhor([&] {
        QElapsedTimer t;
        t.start();
        Planilha::gravar(m, dir.filePath("grade.csv"));
        return t.elapsed() / 1000.0;
    });
    std::printf("%d linhas\n  bruto  %.2f s\n  xlsx   %.2f s (%.2fx)\n  csv    %.2f s\n", n, b, x, x / b, c);
    return 0;
}
