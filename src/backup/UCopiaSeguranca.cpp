/*
 * Writes a backup of the open database to a file chosen by the user. The constructor proposes a
 * dated name beside the database and wires the buttons. procurar lets the user pick another file.
 * iniciar validates the name, then runs CopiaSeguranca::copiar with engine lines streamed into the
 * memo. It records the outcome in the operation history and tells the user. While the copy runs,
 * both buttons are disabled and m_trabalhando is true.
 */
#include "backup/UCopiaSeguranca.h"
#include "data/AvisoHistorico.h"
#include "backup/core/CopiaSeguranca.h"
#include "backup/ProgressoServico.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "widgets/WaitCursor.h"
#include "db/Database.h"
#include "db/FbError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kFiltro = QStringLiteral("Cópia de segurança (*.fbk);;Todos os arquivos (*)");

// Any name with a colon falls back to the home folder, for example "host:/data/base.fdb" and also
// "C:\dados\base.fdb". "/data/base.fdb" yields "/data".
QString pastaDoBanco(const QString &nome)
{
    if (nome.contains(QLatin1Char(':')))
        return QDir::homePath();
    return QFileInfo(nome).absolutePath();
}
}

TfrmCopiaSeguranca::TfrmCopiaSeguranca(Database &banco, QWidget *parent)
    : FormBase(parent), m_banco(banco)
{
    setObjectName(QStringLiteral("frmCopiaSeguranca"));
    setWindowTitle(QStringLiteral("Cópia de segurança"));
    resize(560, 340);

    LblBanco = new QLabel(QStringLiteral("Banco de dados: ") + banco.databaseName(), this);
    LblBanco->setObjectName(QStringLiteral("LblBanco"));
    EdtArquivo = new QLineEdit(this);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    EdtArquivo->setToolTip(QStringLiteral("Arquivo da cópia de segurança"));
    // The proposed file is CopiaSeguranca::nomeProposto for the database and today's date, placed
    // in the folder chosen by pastaDoBanco.
    EdtArquivo->setText(QDir(pastaDoBanco(banco.databaseName()))
                            .filePath(CopiaSeguranca::nomeProposto(banco.databaseName(),
                                                                   QDate::currentDate())));
    BtnProcurar = new QPushButton(QStringLiteral("..."), this);
    BtnProcurar->setFixedWidth(32);
    BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    BtnProcurar->setToolTip(QStringLiteral("Escolher o arquivo"));
    MemoProgresso = new QPlainTextEdit(this);
    MemoProgresso->setObjectName(QStringLiteral("MemoProgresso"));
    MemoProgresso->setReadOnly(true);
    BtnIniciar = new QPushButton(QStringLiteral("&Iniciar"), this);
    BtnIniciar->setObjectName(QStringLiteral("BtnIniciar"));
    BtnIniciar->setToolTip(QStringLiteral("Gravar a cópia de segurança"));
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setToolTip(QStringLiteral("Fechar janela"));

    auto *grade = new QGridLayout(this);
    grade->addWidget(LblBanco, 0, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Arquivo da cópia:"), this), 1, 0);
    grade->addWidget(EdtArquivo, 1, 1);
    grade->addWidget(BtnProcurar, 1, 2);
    grade->addWidget(MemoProgresso, 2, 0, 1, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnIniciar);
    botoes->addWidget(BtnFechar);
    grade->addLayout(botoes, 3, 0, 1, 3);

    connect(BtnProcurar, &QPushButton::clicked, this, &TfrmCopiaSeguranca::procurar);
    connect(BtnIniciar, &QPushButton::clicked, this, &TfrmCopiaSeguranca::iniciar);
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmCopiaSeguranca::close);
}

void TfrmCopiaSeguranca::procurar()
{
    const QString arquivo = Dialogos::salvarArquivo(this, QStringLiteral("Cópia de segurança"),
                                                    EdtArquivo->text(), kFiltro,
                                                    QStringLiteral("fbk"));
    // An empty result means the dialog was cancelled, and the current name is kept.
    if (!arquivo.isEmpty())
        EdtArquivo->setText(arquivo);
}

void TfrmCopiaSeguranca::iniciar()
{
    // Trimmed, so a name of only spaces counts as empty.
    const QString arquivo = EdtArquivo->text().trimmed();
    if (arquivo.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Atenção"),
                        QStringLiteral("Informe o arquivo da cópia de segurança."));
        EdtArquivo->setFocus();
        return;
    }
    // Declining the replacement returns before any history entry is opened. The "\r" becomes a
    // line break when shown.
    if (QFileInfo::exists(arquivo)
        && !Mensagens::confirmarExclusao(this, QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo?")
                                           .arg(QFileInfo(arquivo).fileName())))
        return;

    // Opened before the work starts and concluded exactly once in the branches below, with one of
    // three situations.
    HistoricoOperacoes::Operacao historico(m_banco, HistoricoOperacoes::Tipo::Backup, {}, avisoHistorico(this));
    // Both buttons are disabled because ProgressoServico pumps events during the copy, and the
    // window must not be restarted or closed under it.
    m_trabalhando = true;
    BtnIniciar->setEnabled(false);
    BtnFechar->setEnabled(false);
    QString falha;
    bool recusada = false;
    {
        WaitCursor espera;
        ProgressoServico progresso(MemoProgresso);
        const Servicos::Alvo alvo{m_banco.databaseName(), m_banco.user(), m_banco.password()};
        try {
            // std::ref makes copiar call this reporter itself, sharing its memo and its 50 ms
            // clock rather than a copy.
            CopiaSeguranca::copiar(alvo, arquivo, std::ref(progresso));
        } catch (const CopiaSeguranca::Recusa &e) {
            falha = e.message();
            recusada = true;
        } catch (const CopiaSeguranca::Falha &e) {
            falha = e.message();
        } catch (const FbError &e) {
            // Engine errors are turned into readable text by CopiaSeguranca::explicar.
            falha = CopiaSeguranca::explicar(e);
        }
    }
    m_trabalhando = false;
    // The log ends with what went wrong, in the user's words, beside the engine's lines.
    if (!falha.isEmpty())
        MemoProgresso->appendPlainText(QString(falha).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    BtnIniciar->setEnabled(true);
    BtnFechar->setEnabled(true);

    // Only a successful copy passes the file path to the history, along with the completion
    // message.
    if (recusada)
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, falha);
    else if (!falha.isEmpty())
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, falha);
    else
        historico.concluir(HistoricoOperacoes::Situacao::Concluida, 0, CopiaSeguranca::mensagemCopiaConcluida(arquivo), arquivo);
    // A refusal shows its own text under "Atenção". Other failures add a fixed sentence and a
    // blank line before the reason.
    if (recusada) {
        Mensagens::erro(this, QStringLiteral("Atenção"), falha);
    } else if (!falha.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível gravar a cópia de segurança.\r\r") + falha);
    } else {
        Mensagens::informacao(this, CopiaSeguranca::mensagemCopiaConcluida(arquivo));
    }
}
