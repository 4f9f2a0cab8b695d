/*
 * Builds the restore window and runs one restore from it. The two path fields are filled by hand
 * or by the browse buttons, and they feed restaurar. restaurar checks them, opens a journal entry
 * in the database in use, runs CopiaSeguranca::restaurar with the engine's lines sent to
 * MemoProgresso, then closes the journal entry and tells the user the outcome. While the work
 * runs, m_trabalhando is true, so podeFechar keeps the window open, and both buttons are disabled.
 * The switch to the new database is offered through the caller's m_usarBanco callback, and only
 * after a restore whose tables all match.
 */
#include "backup/URestaurarCopia.h"
#include "data/AvisoHistorico.h"
#include "backup/core/CopiaSeguranca.h"
#include "backup/ProgressoServico.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "widgets/WaitCursor.h"
#include "db/Database.h"
#include "db/FbError.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmRestaurarCopia::TfrmRestaurarCopia(Database &emUso, UsarBanco usarBanco, QWidget *parent)
    : FormBase(parent), m_emUso(emUso), m_usarBanco(std::move(usarBanco))
{
    setObjectName(QStringLiteral("frmRestaurarCopia"));
    setWindowTitle(QStringLiteral("Restaurar cópia"));
    resize(560, 360);

    EdtCopia = new QLineEdit(this);
    EdtCopia->setObjectName(QStringLiteral("EdtCopia"));
    EdtCopia->setToolTip(QStringLiteral("Arquivo da cópia de segurança"));
    BtnProcurarCopia = new QPushButton(QStringLiteral("..."), this);
    BtnProcurarCopia->setFixedWidth(32);
    BtnProcurarCopia->setObjectName(QStringLiteral("BtnProcurarCopia"));
    EdtNovoBanco = new QLineEdit(this);
    EdtNovoBanco->setObjectName(QStringLiteral("EdtNovoBanco"));
    EdtNovoBanco->setToolTip(QStringLiteral("Arquivo do novo banco de dados"));
    BtnProcurarNovo = new QPushButton(QStringLiteral("..."), this);
    BtnProcurarNovo->setFixedWidth(32);
    BtnProcurarNovo->setObjectName(QStringLiteral("BtnProcurarNovo"));
    MemoProgresso = new QPlainTextEdit(this);
    MemoProgresso->setObjectName(QStringLiteral("MemoProgresso"));
    MemoProgresso->setReadOnly(true);
    BtnRestaurar = new QPushButton(QStringLiteral("&Restaurar"), this);
    BtnRestaurar->setObjectName(QStringLiteral("BtnRestaurar"));
    BtnRestaurar->setToolTip(QStringLiteral("Restaurar a cópia no novo banco de dados"));
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setToolTip(QStringLiteral("Fechar janela"));

    auto *grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Cópia de segurança:"), this), 0, 0);
    grade->addWidget(EdtCopia, 0, 1);
    grade->addWidget(BtnProcurarCopia, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Novo banco de dados:"), this), 1, 0);
    grade->addWidget(EdtNovoBanco, 1, 1);
    grade->addWidget(BtnProcurarNovo, 1, 2);
    grade->addWidget(MemoProgresso, 2, 0, 1, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnRestaurar);
    botoes->addWidget(BtnFechar);
    grade->addLayout(botoes, 3, 0, 1, 3);

    // A name with a colon is taken as server:path, whose folder is not on this machine, so the
    // dialogs start in the home folder. Otherwise they start beside the database in use:
    // /dados/A.FDB gives /dados. The folder is computed once and captured by value in both
    // lambdas.
    const QString pasta = emUso.databaseName().contains(QLatin1Char(':'))
                              ? QDir::homePath()
                              : QFileInfo(emUso.databaseName()).absolutePath();
    connect(BtnProcurarCopia, &QPushButton::clicked, this, [this, pasta] {
        const QString f = Dialogos::abrirArquivo(this, QStringLiteral("Cópia de segurança"), pasta,
                                                 QStringLiteral("Cópia de segurança (*.fbk);;Todos os arquivos (*)"));
        if (!f.isEmpty())
            EdtCopia->setText(f);
    });
    connect(BtnProcurarNovo, &QPushButton::clicked, this, [this, pasta] {
        // A save dialog lets the user name a file that does not exist yet; the restore itself
        // refuses an existing one.
        const QString f = Dialogos::salvarArquivo(this, QStringLiteral("Novo banco de dados"), pasta,
                                                  QStringLiteral("Banco de dados Firebird (*.fdb)"),
                                                  QStringLiteral("FDB"));
        if (!f.isEmpty())
            EdtNovoBanco->setText(f);
    });
    connect(BtnRestaurar, &QPushButton::clicked, this, &TfrmRestaurarCopia::restaurar);
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmRestaurarCopia::close);
}

void TfrmRestaurarCopia::restaurar()
{
    const QString copia = EdtCopia->text().trimmed();
    const QString novo = EdtNovoBanco->text().trimmed();
    // These checks run before the journal entry is created, so an empty field leaves no record and
    // puts focus on the field at fault.
    if (copia.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Informe o arquivo da cópia de segurança."));
        EdtCopia->setFocus();
        return;
    }
    if (novo.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Informe o arquivo do novo banco de dados."));
        EdtNovoBanco->setFocus();
        return;
    }

    // Recorded in the database in use, where the journal is read.
    HistoricoOperacoes::Operacao historico(m_emUso, HistoricoOperacoes::Tipo::Restauracao, copia, avisoHistorico(this));
    // m_trabalhando is set before the buttons go grey and cleared only after the work block ends,
    // so podeFechar refuses a close for the whole run.
    m_trabalhando = true;
    BtnRestaurar->setEnabled(false);
    BtnFechar->setEnabled(false);
    CopiaSeguranca::Restauracao r;
    QString falha;
    bool recusada = false;
    {
        // WaitCursor and ProgressoServico live only in this block, so both are destroyed before
        // any message box below opens.
        WaitCursor espera;
        ProgressoServico progresso(MemoProgresso);
        // The new database is created with the user and password of the one in use.
        const Servicos::Alvo alvo{novo, m_emUso.user(), m_emUso.password()};
        try {
            // std::ref hands the engine's callback this progresso object rather than a copy, so
            // every line reaches MemoProgresso through it.
            r = CopiaSeguranca::restaurar(copia, alvo, m_emUso.databaseName(), std::ref(progresso));
        } catch (const CopiaSeguranca::Recusa &e) {
            falha = e.message();
            recusada = true;
        } catch (const CopiaSeguranca::Falha &e) {
            falha = e.message();
        } catch (const FbError &e) {
            falha = CopiaSeguranca::explicar(e);
        }
    }
    m_trabalhando = false;
    // The log ends with what went wrong, in the user's words, beside the engine's lines.
    if (!falha.isEmpty())
        MemoProgresso->appendPlainText(QString(falha).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    BtnRestaurar->setEnabled(true);
    BtnFechar->setEnabled(true);

    // The journal is closed before any message box. A row-count mismatch is recorded as a failure,
    // with the list of differing tables as its text.
    if (recusada)
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, falha);
    else if (!falha.isEmpty())
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, falha);
    else if (!r.confere())
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, CopiaSeguranca::mensagemRestauracaoDivergente(r));
    else
        historico.concluir(HistoricoOperacoes::Situacao::Concluida, 0, CopiaSeguranca::mensagemRestauracaoConcluida(novo));
    // A refusal concerns the chosen names, so focus returns to the new database field for another
    // one.
    if (recusada) {
        Mensagens::erro(this, QStringLiteral("Atenção"), falha);
        EdtNovoBanco->setFocus();
        return;
    }
    if (!falha.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível restaurar a cópia; nenhum banco novo foi criado.\r\r") + falha);
        return;
    }
    if (!r.confere()) {
        Mensagens::erro(this, QStringLiteral("Atenção"), CopiaSeguranca::mensagemRestauracaoDivergente(r));
        return;
    }
    Mensagens::informacao(this, CopiaSeguranca::mensagemRestauracaoConcluida(novo));
    // The switch is offered only when a callback was given and the user confirms. A false return
    // from the callback is the only failure reported here.
    if (m_usarBanco
        && Mensagens::confirmar(this, QStringLiteral("Deseja que o sistema passe a usar o novo banco de dados?\r"
                                                     "A mudança vale a partir da próxima abertura do sistema."))
        && !m_usarBanco(novo))
        Mensagens::erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível gravar o arquivo 'SIMPLES.INI'."));
}
