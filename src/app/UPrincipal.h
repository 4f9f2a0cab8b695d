#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QTimer;
class PrimeiraAtivacao;

// The main window: menu, toolbar, status bar with the clock, the identification panel,
// and the dispatch of every menu entry to the window that serves it.
class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    // Opens the window of a menu entry; the main window is the parent.
    using Abertura = std::function<void(QWidget *pai)>;
    using Login = std::function<void(TfrmPrincipal &)>;

    explicit TfrmPrincipal(QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // Start-up: reads (and when needed completes) simples.ini in the given folder, opens
    // DM->BD and starts DM->Trans. On failure shows why and returns false: the program
    // must then end.
    bool conectar(const QString &pastaExecutavel);

    // A menu entry (or separator) by its name; null when there is none.
    QAction *acao(const QString &nome) const;
    // Every entry's action, submenus and separators included, in menu order.
    QList<QAction *> acoes() const;
    // Plugs a window into a menu entry. Entries with nothing registered do nothing.
    void registrarJanela(const QString &entrada, Abertura abrir);
    // The entries something is plugged into.
    QStringList entradasComJanela() const;
    // The usual opening: created over the main window, shown modally, destroyed when it
    // closes (also when showing it fails).
    template <class Janela>
    static Abertura modal()
    {
        return [](QWidget *pai) {
            Janela janela(pai);
            janela.exec();
        };
    }

    // Run once, right after the first activation has written the date and time.
    void definirLogin(Login login) { m_login = std::move(login); }

    // Status-bar panels 0..4.
    QString painel(int indice) const;
    void definirPainel(int indice, const QString &texto);

    // Ends the program without the exit question (a cancelled login, a failed first run).
    void terminar();
    // Comes to the front, restored when minimised: a second copy was started.
    void trazerParaFrente();

    // The program started by "Calculadora"; empty for the system's own.
    void definirCalculadora(const QString &programa) { m_calculadora = programa; }
    // The system's calculator: "calc" on Windows; elsewhere the first graphical one found
    // in the given folders (the search path when none), empty when there is none.
    static QString calculadoraDoSistema(const QStringList &pastas = {});

    // The identification panel (shown by the login).
    QFrame *PnlLogotipo = nullptr;

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void montarMenu();
    void montarBarraFerramentas();
    void montarBarraStatus();
    void montarLogotipo();
    void executarEntrada(const QString &nome);
    void primeiraAtivacao();
    void escreverData();
    void escreverHora();
    void centralizarLogotipo();
    void executarCalculadora();

    QHash<QString, QAction *> m_acoes;
    QList<QAction *> m_ordem;
    QHash<QString, Abertura> m_janelas;
    QList<QLabel *> m_paineis;
    QTimer *Timer1 = nullptr;
    Login m_login;
    QString m_calculadora;
    PrimeiraAtivacao *m_ativacao = nullptr;
    bool m_saidaConfirmada = false;
};

// The one main window, while it exists.
extern TfrmPrincipal *frmPrincipal;
