/*
 * Opens every window of the main menu over a test database seeded with the widest values and
 * checks each one with Conferencia. janelasDoMenu_data makes one row per leaf entry; for each row
 * a zero-delay timer is queued before the entry is triggered, so it runs inside the window's modal
 * loop. There it checks the window on every tab page, fills the query fields and clicks the search
 * button, checks again with the rows shown, then rejects the dialog. Conferencia measures labels,
 * line edits, combo items, buttons and table cells with the control's own font metrics and
 * collects one failure line per problem.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "app/Janelas.h"
#include "app/UPrincipal.h"
#include "data/core/Sessao.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "widgets/Visualizacao.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Every window of the menu, opened on a database holding the widest values a municipality
// really has, must show every text whole (measured with the control's own font) and give
// each mnemonic letter to one control only. Widths were fixed once by eye and came back
// cut in new windows: this keeps them right.

namespace {

const QString Cnpj = QStringLiteral("88888888000191");   // wide digits, valid check digits
// left() keeps at most 50 and 56 characters, the widths the seeded columns take.
const QString Nome50 = QStringLiteral("COMERCIO DE MATERIAIS PARA CONSTRUCAO SAO JOAO LTDA").left(50);
const QString Nome56 = QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO SANTA RITA DO P").left(56);

// What the user reads: "&&" is one ampersand, a single "&" marks the next letter.
QString semMnemonico(const QString &texto)
{
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'&' && i + 1 < texto.size())
            ++i;
        r += texto[i];
    }
    return r;
}

// Returns the lowered letter after a single &, or a null QChar. "Sai&r" gives 'r', "A&&B" gives
// null, and "&&&X" gives 'x', because a && pair is stepped over whole.
QChar mnemonico(const QString &texto)
{
    for (int i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] == u'&') {
            if (texto[i + 1] != u'&')
                return texto[i + 1].toLower();
            ++i;
        }
    }
    return {};
}

// Where a control is, for the failure message: window / control.
QString nomeDe(const QWidget *w)
{
    QString nome = w->objectName();
    if (nome.isEmpty()) {
        nome = QString::fromLatin1(w->metaObject()->className());
        if (const auto *l = qobject_cast<const QLabel *>(w))
            nome += QStringLiteral(" \"%1\"").arg(l->text());
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            nome += QStringLiteral(" \"%1\"").arg(b->text());
    }
    return w->window()->objectName() + QStringLiteral(" / ") + nome;
}

// Collects failures over many calls; the same window is checked once per tab page, so duplicates
// are removed at the end.
class Conferencia
{
public:
    QStringList falhas;

    void janela(QWidget *janela)
    {
        // Letters are gathered per call, and only visible controls count, so a letter reused on
        // another tab page is not a clash.
        QHash<QChar, QStringList> letras;
        const auto marcar = [&](const QWidget *w, const QString &texto) {
            const QChar c = mnemonico(texto);
            if (!c.isNull())
                letras[c] << nomeDe(w);
        };
        for (QWidget *w : janela->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->width() <= 0)
                continue;
            if (auto *l = qobject_cast<QLabel *>(w)) {
                rotulo(l);
                // A label's & only does anything with a buddy, so only such labels take a letter.
                if (l->buddy())
                    marcar(l, l->text());
            } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
                if (!qobject_cast<QComboBox *>(e->parentWidget()))   // the combo measures its items
                    campo(e);
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                combo(c);
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                botao(b);
                marcar(b, b->text());
            } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
                marcar(g, g->title());
            } else if (auto *t = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < t->count(); ++i)
                    marcar(t, t->tabText(i));
            }
            // Tested apart from the chain above, since a table view matches none of those casts.
            if (auto *v = qobject_cast<QTableView *>(w))
                grade(v);
        }
        // A letter held by more than one control is reported with the names of all of them.
        for (auto it = letras.cbegin(); it != letras.cend(); ++it) {
            if (it->size() > 1)
                falhas << QStringLiteral("letra '%1' repetida: %2").arg(it.key(), it->join(QStringLiteral(", ")));
        }
    }

private:
    void faltou(const QWidget *w, const QString &o_que, const QString &texto, int precisa, int tem)
    {
        falhas << QStringLiteral("%1%2: \"%3\" precisa de %4 px, tem %5")
                      .arg(nomeDe(w), o_que, texto).arg(precisa).arg(tem);
    }

    void rotulo(QLabel *l)
    {
        // Empty, word-wrapped and rich-text labels are skipped, as their width is not one line's
        // advance.
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text())
            || l->textFormat() == Qt::RichText)
            return;
        // As QLabel does: a negative indent on a framed label counts as half the width of an 'x',
        // and the indent only takes room when the text is aligned left or right.
        int disponivel = l->contentsRect().width() - 2 * l->margin();
        int recuo = l->indent();
        if (recuo < 0 && l->frameWidth() > 0)
            recuo = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        if (recuo > 0 && (l->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            disponivel -= recuo;
        const QString texto = l->buddy() ? semMnemonico(l->text()) : l->text();
        // Each line of a multi-line label is measured separately.
        for (const QString &linha : texto.split(u'\n')) {
            const int precisa = l->fontMetrics().horizontalAdvance(linha);
            if (precisa > disponivel)
                faltou(l, QString(), linha, precisa, disponivel);
        }
    }

    // What QLineEdit leaves for its text: the frame, its own 2 px each side, the cursor
    // and the font's overhangs.
    static int larguraDoTexto(const QLineEdit *e)
    {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        r = r.marginsRemoved(e->textMargins());
        const QFontMetrics fm = e->fontMetrics();
        // Example: a 100-pixel contents rect leaves 100 - 4 - 1 = 95 pixels, less any left or
        // right overhang of the font.
        return r.width() - 2 * 2 - 1 - qMax(0, -fm.minLeftBearing()) - qMax(0, -fm.minRightBearing());
    }

    void campo(QLineEdit *e)
    {
        const int disponivel = larguraDoTexto(e);
        // displayText, so what is measured is what the field shows.
        QStringList textos{e->displayText()};
        // A masked field is measured full, as typing fills it.
        if (e->property("mascara").isValid()) {
            QString cheio = e->displayText();
            for (QChar &c : cheio) {
                if (c == u' ' || c == u'_')
                    c = u'0';
            }
            textos << cheio;
        }
        for (const QString &t : textos) {
            const int precisa = e->fontMetrics().horizontalAdvance(t);
            // Blank texts are skipped, and the first overflow ends the check, so one field reports
            // at most once.
            if (!t.trimmed().isEmpty() && precisa > disponivel) {
                faltou(e, QString(), t, precisa, disponivel);
                return;
            }
        }
    }

    void combo(QComboBox *c)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        // The edit-field sub-control leaves out the arrow, so each item is measured against the
        // room left for its text.
        const int disponivel = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                          QStyle::SC_ComboBoxEditField, c).width();
        for (int i = 0; i < c->count(); ++i) {
            const int precisa = c->fontMetrics().horizontalAdvance(c->itemText(i));
            if (precisa > disponivel)
                faltou(c, QString(), c->itemText(i), precisa, disponivel);
        }
    }

    void botao(QAbstractButton *b)
    {
        const QString texto = semMnemonico(b->text());
        if (texto.isEmpty())
            return;
        int disponivel = 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        // A push button's icon adds its width plus a 4-pixel gap to the need; check and radio
        // buttons drop it.
        int icone = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        if (auto *p = qobject_cast<QPushButton *>(b)) {
            // The auto-default feature makes the style compute the contents rect as it does when
            // painting such a button.
            if (p->autoDefault() || p->isDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            disponivel = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        } else if (qobject_cast<QCheckBox *>(b)) {
            disponivel = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
            icone = 0;
        } else if (qobject_cast<QRadioButton *>(b)) {
            disponivel = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
            icone = 0;
        } else if (auto *t = qobject_cast<QToolButton *>(b)) {
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
                return;
            // A tool button is as wide as the layout gives it; its own measure is the need.
            if (t->width() < t->sizeHint().width())
                faltou(b, QString(), texto, t->sizeHint().width(), t->width());
            return;
        }
        const int precisa = b->fontMetrics().horizontalAdvance(texto) + icone;
        if (precisa > disponivel)
            faltou(b, QString(), texto, precisa, disponivel);
    }

    void grade(QTableView *v)
    {
        const QAbstractItemModel *m = v->model();
        if (!m)
            return;
        QHeaderView *h = v->horizontalHeader();
        const int margemTitulo = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int margemCelula = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        // At most 40 rows per column are checked.
        const int linhas = qMin(m->rowCount(), 40);
        for (int c = 0; c < m->columnCount(); ++c) {
            if (v->isColumnHidden(c))
                continue;
            const int largura = v->columnWidth(c);
            const QString coluna = QStringLiteral(", coluna %1").arg(c);
            QFont fonteTitulo = h->font();
            const QVariant f = m->headerData(c, Qt::Horizontal, Qt::FontRole);
            if (f.canConvert<QFont>())
                fonteTitulo = f.value<QFont>();
            const QString titulo = m->headerData(c, Qt::Horizontal).toString();
            // The title needs its width plus a margin each side; the sorted column also needs room
            // for the sort mark and one more margin.
            int precisa = QFontMetrics(fonteTitulo).horizontalAdvance(titulo) + 2 * margemTitulo;
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == c)
                precisa += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margemTitulo;
            if (precisa > largura)
                faltou(v, coluna + QStringLiteral(" (título)"), titulo, precisa, largura);
            // A cell's usable width is the column minus the 1-pixel grid line, when shown, minus a
            // margin each side.
            const int util = largura - (v->showGrid() ? 1 : 0) - 2 * margemCelula;
            for (int r = 0; r < linhas; ++r) {
                const QModelIndex i = m->index(r, c);
                const QString texto = i.data().toString();
                QFont fonte = v->font();
                const QVariant fi = i.data(Qt::FontRole);
                if (fi.canConvert<QFont>())
                    fonte = fi.value<QFont>();
                const int p = QFontMetrics(fonte).horizontalAdvance(texto);
                if (p > util) {
                    faltou(v, coluna + QStringLiteral(" \"%1\"").arg(titulo), texto, p, util);
                    // The first overflowing cell ends that column's check, so a column reports
                    // once.
                    break;
                }
            }
        }
    }
};

void semear(TestDb &db)
{
    // Each text as long as its column takes.
    const auto cheio = [](const char *texto, int tamanho) {
        return QString::fromUtf8(texto).left(tamanho);
    };
    db.exec(QStringLiteral(
                "insert into controle (ct_codigo, ct_ano, ct_razao, ct_razao_reduz, ct_sigla, ct_ender, ct_compl,"
                " ct_cidade, ct_uf, ct_cep, ct_cnpj, ct_fone, ct_cod_febraban, ct_cod_municipio, ct_email,"
                " ct_home_page, ct_pastapadrao_simples, ct_vrparcto_simples, ct_exerparcto_simples)"
                " values (1, 2026, '%1', '%2', 'PMVB', '%3', '%4', '%5', 'MT', '78888888', '88888888000108',"
                " '(65)8888-8888', '8888', '8888', '%6', '%7', '', 888888888.88, 2026)")
                .arg(cheio("PREFEITURA MUNICIPAL DE VILA BELA DA SANTISSIMA TRINDADE - MT", 60),
                     cheio("PREF. MUN. VILA BELA S. TRINDADE", 30),
                     cheio("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA, 1234 - A", 60),
                     cheio("CENTRO ADMINISTRATIVO MUNICIPAL - BLOCO B", 40),
                     cheio("VILA BELA DA SANTISSIMA TRINDADE DO OESTE", 40),
                     cheio("arrecadacao.tributos@vilabeladasantissimatrindade.mt.gov.br", 60),
                     cheio("www.vilabeladasantissimatrindade.mt.gov.br/arrecadacao/simples", 60)));
    for (int i = 1; i <= 3; ++i) {
        // Three companies: the first uses Cnpj, the one pedirConsulta types; the others get
        // "8888888800" plus i × 1111, so i = 2 gives "88888888002222".
        db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_codempresa, sc_cnpj, sc_razaosocial,"
                               " sc_endereco, sc_cnae) values (%1, 888888, '%2', '%3', '%3', '4744099')")
                    .arg(i)
                    .arg(i == 1 ? Cnpj : QStringLiteral("8888888800%1").arg(i * 1111), Nome50));
    }
    db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtgeracao, sr_bancoarrec,"
                           " sr_qtregistros, sr_vrtotal, sr_vrprincipal, sr_vrmulta, sr_vrjuros, sr_dtcontabil)"
                           " values (1, 888888, '2026-12-28', '888', 8888888, 888888888.88, 888888888.88,"
                           " 888888888.88, 888888888.88, '2026-12-28')"));
    for (int i = 1; i <= 3; ++i) {
        db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec,"
                               " sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut,"
                               " sm_nroaut, sm_banco, sm_agencia, sm_nroguia, sm_vrrec_pserv, sm_aliq_iss)"
                               " values (%1, %1, 1, '2026-12-28', '2026-12-28', 12, 2026, 88.88,"
                               " 888888888.88, 888888888.88, 888888888.88, '88888888888888888888888',"
                               " '888', '8888', '88888888888888888', 888888888.88, 88.88)").arg(i));
        // Months 9 + i give 10, 11 and 12; "2026%4" makes anomes values such as 202610.
        db.exec(QStringLiteral("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial,"
                               " pgdas_mesapuracao, pgdas_anoapuracao, pgdas_anomesapuracao, pgdas_nropgto,"
                               " pgdas_vrprincipal, pgdas_dtvencto, pgdas_codrecprinc, pgdas_vrrecprinc,"
                               " pgdas_codrecmulta, pgdas_vrrecmulta, pgdas_codrecjuros, pgdas_vrrecjuros,"
                               " pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas, pgdas_dtimportacao)"
                               " values (%1, '%2', '%3', %4, 2026, 2026%4, '88888888888888888', 888888888.88,"
                               " '2026-12-28', '8888', 888888888.88, '8888', 888888888.88, '8888', 888888888.88,"
                               " '8888', '2026-12-01', '2026-12-28', 8888888, '2026-12-28')").arg(i).arg(Cnpj, Nome56).arg(9 + i));
    }
    db.exec(QStringLiteral("insert into parcsn_remessa (pr_sequencia, pr_dtini, pr_dtfim, pr_novosparc, pr_dtcadastro,"
                           " pr_hrcadastro, pr_nomearquivo) values (1, '2026-12-01', '2026-12-28', 8888888,"
                           " '2026-12-28', '23:58:58', 'PARCSN_88888888_20261228.TXT')"));
    db.exec(QStringLiteral("insert into parcsn_registros (pr_sequencia, pr_seqremessa, pr_nroparc, pr_dtpedido,"
                           " pr_codsituacao, pr_situacao, pr_dtsituacao, pr_dtconsolidacao, pr_vrtotal, pr_qtparcelas,"
                           " pr_vrparcela, pr_codempresa, pr_cnpj) values (1, 1, 8888888, '2026-12-28', 4,"
                           " 'ENCERRADO A PEDIDO DO CONTRIBUINTE', '2026-12-28', '2026-12-28',"
                           " 888888888.88, 888, 888888888.88, 888888, '%1')").arg(Cnpj));
    db.exec(QStringLiteral("insert into parcsn_debitos (pd_sequencia, pd_seqregistro, pd_dtapuracao, pd_dtvenc,"
                           " pd_nroprocesso, pd_vroriginal, pd_vratualizado) values (1, 1, '2026-12-01', '2026-12-28',"
                           " '88888888888888888', 888888888.88, 888888888.88)"));
    db.exec(QStringLiteral("insert into parcsn_pagamentos (pp_sequencia, pp_seqremessa, pp_nroparc, pp_dtvenc,"
                           " pp_nroguia, pp_codempresa, pp_cnpj) values (1, 1, 60, '2026-12-28',"
                           " '88888888888888888', 888888, '%1')").arg(Cnpj));
}

// After a window opens, what its user does first to see the rows: asks the consultation.
void pedirConsulta(QWidget *janela)
{
    // Fields missing from a window are skipped, so one helper serves every window.
    const auto preencher = [&](const char *nome, const QString &texto) {
        if (auto *e = janela->findChild<QLineEdit *>(QString::fromLatin1(nome))) {
            e->setFocus();
            e->setText(texto);
        }
    };
    preencher("MskEdtCNPJ", Cnpj);
    preencher("JvMaskEdtCNPJ", Cnpj);
    preencher("MskEdtPeriodoIni", QStringLiteral("012026"));
    preencher("MskEdtPeriodoFim", QStringLiteral("122026"));
    preencher("EdtPalavraChave", QStringLiteral("COMERCIO"));
    // Any of the three button names present is clicked.
    for (const char *nome : {"BtnConsultar", "BtnBuscar", "BtnPesquisar"}) {
        if (auto *b = janela->findChild<QAbstractButton *>(QString::fromLatin1(nome)))
            b->click();
    }
}

}

class tst_TextosInteiros : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void janelasDoMenu_data();
    void janelasDoMenu();

private:
    // Both live for the whole run; cleanupTestCase destroys the window before the database.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TfrmPrincipal> m_principal;
};

void tst_TextosInteiros::initTestCase()
{
    Mensagens::ativarModoTeste();
    Dialogos::ativarModoTeste();
    Visualizacao::ativarModoTeste();
    m_db = std::make_unique<TestDb>();
    semear(*m_db);
    // Set before the window is built and registrarJanelas plugs in the real windows.
    sessao().ParametrosPeloMenu = true;
    m_principal = std::make_unique<TfrmPrincipal>();
    registrarJanelas(*m_principal);
}

void tst_TextosInteiros::cleanupTestCase()
{
    m_principal.reset();
    m_db.reset();
    Visualizacao::desativarModoTeste();
    Dialogos::desativarModoTeste();
    Mensagens::desativarModoTeste();
}

void tst_TextosInteiros::janelasDoMenu_data()
{
    QTest::addColumn<QString>("entrada");
    // Not windows of this program: the exit question, the system's calculator, and the
    // user manager, which asks for an administrator first.
    const QStringList fora{"Sair1", "Calculadora1", "Usuriosdosistema1"};
    // A local window lists the actions; each row is keyed by the entry's object name.
    TfrmPrincipal principal;
    for (QAction *a : principal.acoes()) {
        // Separators, submenus, untitled actions and the three entries in fora get no row.
        if (a->isSeparator() || a->menu() || a->text().isEmpty() || fora.contains(a->objectName()))
            continue;
        QTest::newRow(qPrintable(a->objectName())) << a->objectName();
    }
}

void tst_TextosInteiros::janelasDoMenu()
{
    QFETCH(QString, entrada);
    QAction *acao = m_principal->acao(entrada);
    QVERIFY(acao);
    // The entry is enabled and shown, so the check does not depend on what access control left
    // open.
    acao->setEnabled(true);
    acao->setVisible(true);
    // Set again for each entry, so every window sees the same value whatever an earlier one did to
    // it.
    sessao().ParametrosPeloMenu = true;

    Conferencia conferencia;
    QString aberta;
    // Queued before trigger, the timer fires inside the modal loop that the opened window runs; if
    // no modal window is on top, aberta stays empty and the check below fails.
    QTimer::singleShot(0, m_principal.get(), [&] {
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela)
            return;
        aberta = janela->objectName();
        // A window that is slow to appear only warns; the checks still run.
        if (!QTest::qWaitForWindowExposed(janela))
            qWarning("%s não apareceu na tela a tempo", qPrintable(aberta));
        // Every page of every tab, as the user turns them.
        const auto conferirPaginas = [&] {
            conferencia.janela(janela);
            for (QTabWidget *abas : janela->findChildren<QTabWidget *>()) {
                for (int i = 0; i < abas->count(); ++i) {
                    abas->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    conferencia.janela(janela);
                }
                // After walking its pages, each tab widget is put back on its first page.
                abas->setCurrentIndex(0);
            }
        };
        conferirPaginas();
        pedirConsulta(janela);
        QCoreApplication::processEvents();
        // The search may close or replace the window; the second pass only runs if the same window
        // is still on top.
        if (QApplication::activeModalWidget() == janela)
            conferirPaginas();
        // Rejecting ends the modal loop, so trigger returns and the test goes on.
        if (auto *d = qobject_cast<QDialog *>(janela))
            d->done(QDialog::Rejected);
    });
    acao->trigger();
    QVERIFY2(!aberta.isEmpty(), "no window opened");
    // The same control is checked on every tab pass, so repeated failure lines are merged before
    // the report.
    conferencia.falhas.removeDuplicates();
    QVERIFY2(conferencia.falhas.isEmpty(), qPrintable(conferencia.falhas.join(QLatin1Char('\n'))));
}

TESTE_MAIN(tst_TextosInteiros)
#include "tst_TextosInteiros.moc"
