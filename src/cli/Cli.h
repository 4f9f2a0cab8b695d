#pragma once

#include "data/core/UDM.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <memory>

// simples-cli: the program's work without windows, for scripts and batch use.
// Messages are the program's own texts; exit status 0 on success.
class CliContexto
{
public:
    CliContexto(QStringList args, QTextStream &out, QTextStream &err, QString pastaExecutavel);

    QTextStream &out;
    QTextStream &err;
    QString pastaExecutavel;

    // "--nome VALOR" (or "--nome=VALOR"); empty when absent.
    QString opcao(const QString &nome) const;
    bool temOpcao(const QString &nome) const;
    // Arguments that are not options, the command name excluded.
    QStringList posicionais() const { return m_posicionais; }

    // The database of --db, else the one simples.ini beside the executable names;
    // open, as the program's data module.
    TDM &banco();

    // Prints a program message with its "\r" as real line breaks.
    void mensagem(const QString &texto);
    void erro(const QString &texto);

private:
    QHash<QString, QString> m_opcoes;
    QStringList m_posicionais;
    std::unique_ptr<TDM> m_dm;
};

struct ComandoCli
{
    QString nome;
    QString uso;       // one line for --help
    std::function<int(CliContexto &)> executar;
    bool desenha = false;   // paints a report or a chart: needs fonts and a widget application
};

// True when the command line's command paints (the program then starts with fonts).
bool comandoDesenha(const QStringList &args);

// Every command, in the order --help lists them.
const QList<ComandoCli> &comandosCli();

int executarCli(const QStringList &args, QTextStream &out, QTextStream &err,
                const QString &pastaExecutavel);

// Commands, each in its own file.
int cmdInitDb(CliContexto &c);
int cmdUsuario(CliContexto &c);
// Where cmdUsuario reads passwords (null: standard input); tests point it elsewhere.
extern FILE *entradaSenhaCli;
int cmdImportarRetorno(CliContexto &c);
int cmdExportarFebraban(CliContexto &c);
int cmdRelatorioRecolhimentos(CliContexto &c);
int cmdResumoMovimento(CliContexto &c);
int cmdImportarPgdas(CliContexto &c);
int cmdBackup(CliContexto &c);
int cmdRestaurar(CliContexto &c);
int cmdConfronto(CliContexto &c);
int cmdImportarParcsn(CliContexto &c);
int cmdPainel(CliContexto &c);
int cmdHistorico(CliContexto &c);
