/*
 * Maps the row of `controle` with code 1 to and from a ParametrosMunicipio value, binding every
 * column through named Query parameters. ler selects that row and copies each column into the
 * value; alterar rewrites the editable columns of the same row; incluir inserts a new row under a
 * code from proximaChave and fills the columns the value does not carry with null or fixed text.
 * The three helpers keep nulls consistent on both sides: an absent optional or an empty logotipo
 * is written as null, and a null integer column reads back as nullopt. Nothing here opens or
 * commits a transaction: the caller's Transaction decides.
 */
#include "data/core/ParametrosMunicipio.h"

#include "data/core/ChaveSequencial.h"
#include "db/Query.h"

namespace {

// An optional integer is bound as its value (7 stays 7) and nullopt as SQL null, so atividade,
// empresa and exercicioParcelamento can be cleared.
void inteiroOuNulo(Query &q, const QString &parametro, const std::optional<int64_t> &v)
{
    if (v)
        q.setInteger(parametro, *v);
    else
        q.setNull(parametro);
}

// Only logotipo goes through here: clearing the picture stores null, while the other text fields
// bind "" as given.
void textoOuNulo(Query &q, const QString &parametro, const QString &texto)
{
    if (texto.isEmpty())
        q.setNull(parametro);
    else
        q.setText(parametro, texto);
}

// Testing isNull first gives nullopt for a null column, instead of whatever asInteger would return
// for it.
std::optional<int64_t> inteiro(const Query &q, const char *coluna)
{
    const QString nome = QLatin1String(coluna);
    if (q.isNull(nome))
        return std::nullopt;
    return q.asInteger(nome);
}

}

QString ParametrosMunicipio::tituloPrincipal() const
{
    return QStringLiteral("Simples Nacional - ") + razao;
}

// Only the row with ct_codigo = 1 is read; SELECT * means every column below must exist under
// exactly these names.
std::optional<ParametrosMunicipio> ParametrosMunicipio::ler(Transaction &tr)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT * FROM controle WHERE ct_codigo = :p1"));
    q.setInteger(QStringLiteral("p1"), 1);
    q.open();
    // No row gives nullopt, which callers take as a new installation.
    if (q.eof())
        return std::nullopt;
    // Captures q by reference, so it is used only while q is open.
    auto texto = [&q](const char *coluna) { return q.asString(QLatin1String(coluna)); };
    ParametrosMunicipio p;
    // The code comes from the row, not from the value's default.
    p.codigo = q.asInteger(QStringLiteral("ct_codigo"));
    p.ano = q.asInteger(QStringLiteral("ct_ano"));
    p.razao = texto("ct_razao");
    p.sigla = texto("ct_sigla");
    p.cnpj = texto("ct_cnpj");
    // Nullable integer columns go through inteiro so a null stays apart from 0.
    p.atividade = inteiro(q, "ct_atividade");
    p.empresa = inteiro(q, "ct_empresa");
    p.codFebraban = texto("ct_cod_febraban");
    p.codMunicipio = texto("ct_cod_municipio");
    p.endereco = texto("ct_ender");
    p.complemento = texto("ct_compl");
    p.cidade = texto("ct_cidade");
    p.uf = texto("ct_uf");
    p.cep = texto("ct_cep");
    p.fone = texto("ct_fone");
    p.homePage = texto("ct_home_page");
    p.email = texto("ct_email");
    p.logotipo = texto("ct_logotipo");
    p.pastaPadrao = texto("ct_pastapadrao_simples");
    p.vrParcelamento = q.asCurrency(QStringLiteral("ct_vrparcto_simples"));
    p.exercicioParcelamento = inteiro(q, "ct_exerparcto_simples");
    // The value holds its own copies, so the query can close before it is returned.
    q.close();
    return p;
}

// p.codigo is not used: the row updated is the one with code 1, the same one ler reads.
void ParametrosMunicipio::alterar(Transaction &tr, const ParametrosMunicipio &p)
{
    Query q(tr);
    // Parameters are numbered in SET order after the key p1; columns not listed here, such as
    // ct_razao_reduz or ct_juros, keep their stored values.
    q.add(QStringLiteral("UPDATE controle SET ct_ano=:p2, ct_razao=:p3, ct_sigla=:p4, ct_ender=:p5, ct_compl=:p6, ct_cidade=:p7,"));
    q.add(QStringLiteral("ct_uf=:p8, ct_cep=:p9, ct_cnpj=:p10, ct_fone=:p11, ct_atividade=:p12, ct_empresa=:p13, ct_cod_febraban=:p14, ct_cod_municipio=:p15,"));
    q.add(QStringLiteral("ct_email=:p16, ct_home_page=:p17, ct_logotipo=:p18, ct_pastapadrao_simples=:p19, ct_vrparcto_simples=:p20, ct_exerparcto_simples=:p21 WHERE ct_codigo=:p1"));
    q.setInteger(QStringLiteral("p1"), 1);
    q.setInteger(QStringLiteral("p2"), p.ano);
    q.setText(QStringLiteral("p3"), p.razao);
    q.setText(QStringLiteral("p4"), p.sigla);
    q.setText(QStringLiteral("p5"), p.endereco);
    q.setText(QStringLiteral("p6"), p.complemento);
    q.setText(QStringLiteral("p7"), p.cidade);
    q.setText(QStringLiteral("p8"), p.uf);
    q.setText(QStringLiteral("p9"), p.cep);
    q.setText(QStringLiteral("p10"), p.cnpj);
    q.setText(QStringLiteral("p11"), p.fone);
    inteiroOuNulo(q, QStringLiteral("p12"), p.atividade);
    inteiroOuNulo(q, QStringLiteral("p13"), p.empresa);
    q.setText(QStringLiteral("p14"), p.codFebraban);
    q.setText(QStringLiteral("p15"), p.codMunicipio);
    q.setText(QStringLiteral("p16"), p.email);
    q.setText(QStringLiteral("p17"), p.homePage);
    // An empty logotipo is stored as null rather than "".
    textoOuNulo(q, QStringLiteral("p18"), p.logotipo);
    q.setText(QStringLiteral("p19"), p.pastaPadrao);
    q.setCurrency(QStringLiteral("p20"), p.vrParcelamento);
    inteiroOuNulo(q, QStringLiteral("p21"), p.exercicioParcelamento);
    q.exec();
}

// The new row's code comes from proximaChave, not from p.codigo, and is returned so the caller
// knows which row it made.
int64_t ParametrosMunicipio::incluir(Transaction &tr, const ParametrosMunicipio &p)
{
    const int64_t codigo = proximaChave(tr, QStringLiteral("controle"), QStringLiteral("ct_codigo"));
    Query q(tr);
    // The 33 columns pair one to one, in order, with p1 to p33; adding a column means renumbering
    // every parameter after it.
    q.add(QStringLiteral("INSERT INTO controle (ct_codigo, ct_ano, ct_razao, ct_razao_reduz, ct_sigla, ct_ender, ct_compl,"));
    q.add(QStringLiteral("ct_cidade, ct_uf, ct_cep, ct_cnpj, ct_fone, ct_atividade, ct_empresa, ct_cod_febraban,"));
    q.add(QStringLiteral("ct_cod_municipio, ct_juros, ct_tipo_juros, ct_multa, ct_uf_atual, ct_multa_juros, ct_inic_atu,"));
    q.add(QStringLiteral("ct_legislacao, ct_email, ct_home_page, ct_versao, ct_principal, ct_logotipo, ct_dirarquivosalvar,"));
    q.add(QStringLiteral("ct_mascarasalvar, ct_pastapadrao_simples, ct_vrparcto_simples, ct_exerparcto_simples)"));
    q.add(QStringLiteral("VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16,"));
    q.add(QStringLiteral(":p17, :p18, :p19, :p20, :p21, :p22, :p23, :p24, :p25, :p26, :p27, :p28, :p29, :p30, :p31, :p32, :p33)"));
    q.setInteger(QStringLiteral("p1"), codigo);
    q.setInteger(QStringLiteral("p2"), p.ano);
    q.setText(QStringLiteral("p3"), p.razao);
    // ct_razao_reduz has no field in the value, so it starts null.
    q.setNull(QStringLiteral("p4"));
    q.setText(QStringLiteral("p5"), p.sigla);
    q.setText(QStringLiteral("p6"), p.endereco);
    q.setText(QStringLiteral("p7"), p.complemento);
    q.setText(QStringLiteral("p8"), p.cidade);
    q.setText(QStringLiteral("p9"), p.uf);
    q.setText(QStringLiteral("p10"), p.cep);
    q.setText(QStringLiteral("p11"), p.cnpj);
    q.setText(QStringLiteral("p12"), p.fone);
    inteiroOuNulo(q, QStringLiteral("p13"), p.atividade);
    inteiroOuNulo(q, QStringLiteral("p14"), p.empresa);
    q.setText(QStringLiteral("p15"), p.codFebraban);
    q.setText(QStringLiteral("p16"), p.codMunicipio);
    // p17 to p23 are ct_juros, ct_tipo_juros, ct_multa, ct_uf_atual, ct_multa_juros, ct_inic_atu
    // and ct_legislacao, all left null.
    for (int n = 17; n <= 23; ++n)
        q.setNull(QStringLiteral("p%1").arg(n));
    q.setText(QStringLiteral("p24"), p.email);
    q.setText(QStringLiteral("p25"), p.homePage);
    // ct_versao starts null.
    q.setNull(QStringLiteral("p26"));
    // ct_principal is always written as the fixed text "S".
    q.setText(QStringLiteral("p27"), QStringLiteral("S"));
    textoOuNulo(q, QStringLiteral("p28"), p.logotipo);
    // ct_dirarquivosalvar and ct_mascarasalvar, which follow, also start null.
    q.setNull(QStringLiteral("p29"));
    q.setNull(QStringLiteral("p30"));
    q.setText(QStringLiteral("p31"), p.pastaPadrao);
    q.setCurrency(QStringLiteral("p32"), p.vrParcelamento);
    inteiroOuNulo(q, QStringLiteral("p33"), p.exercicioParcelamento);
    q.exec();
    return codigo;
}
