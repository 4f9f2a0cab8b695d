#pragma once

#include "common/Currency.h"

#include <QString>
#include <QVector>
#include <optional>

class DataSetModel;
class Query;
class Transaction;

// Declared versus paid: per company and assessment period, the principal the PGDAS
// declarations give this municipality against the principal the return files brought in,
// for the pairs where the company declared more than it paid.
namespace Confronto {

// A period as year × 100 + month (the form of pgdas_anomesapuracao).
struct Filtro
{
    int periodoInicial = 0;
    int periodoFinal = 0;
    QString cnpj;            // 14 digits; empty for every company
    QString codMunicipio;    // the municipality's code in PGDAS files; empty: any
};

// The widest company name a declaration brings (56 characters), the measure of the
// places that show one.
inline const QString RazaoSocialLonga = QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO SANTA RITA DO P");

struct Linha
{
    QString cnpj;
    QString razaoSocial;
    int ano = 0;
    int mes = 0;
    Currency declarado;
    Currency recolhido;
    Currency diferenca() const { return declarado - recolhido; }
    QString periodo() const;   // "MM/AAAA"
};

struct Resultado
{
    QVector<Linha> linhas;   // difference above R$ 0,01, largest first
    Currency totalDeclarado;
    Currency totalRecolhido;
    Currency totalDiferenca;
    int empresas = 0;
};

Resultado consultar(Transaction &tr, const Filtro &filtro);
// Largest difference first; then by CNPJ and period.
void ordenar(QVector<Linha> &linhas);
// Each pair's paid principal read again (what its declared is does not change).
void recalcularRecolhido(Transaction &tr, QVector<Linha> &linhas);
// The statement consultar runs, its values bound (the benchmark runs it bare).
void montar(Query &q, const Filtro &filtro);

// The name a company gives in its PGDAS declarations; nothing when it has none.
std::optional<QString> razaoNoPgdas(Transaction &tr, const QString &cnpj);

// The period fields' check, as the PGDAS consultation does it, over the digits typed
// (month then year, 0 to 6 of them). Both periods are required here.
struct Falha
{
    QString mensagem;
    bool noInicial = true;   // the field the focus goes to
};
std::optional<Falha> validarPeriodos(const QString &digitosInicial, const QString &digitosFinal);
// "MMAAAA" digits as year × 100 + month.
int periodoDosDigitos(const QString &digitos);
// "MM/AAAA" as typed on the command line, to the field's digits ("" when not that form).
QString digitosDoPeriodo(const QString &texto);

QString mensagemNenhumRegistro();

// The grid of the result (CNPJ masked, name, period "MM/AAAA", declared, paid,
// difference), for the window and for a spreadsheet.
void preencherModelo(DataSetModel &modelo, const Resultado &resultado);
}
