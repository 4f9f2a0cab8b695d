#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Only one running copy per user. The first copy listens on a local socket named
// after the application title and the user; a later copy finds it listening, asks it
// to come to the front and is told to end.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &titulo, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it now listens); false when another copy
    // answered and was asked to raise its window.
    bool iniciar();
    QString nomeServidor() const { return m_nome; }
    // After iniciar() returned false: why the user will not see the running copy come
    // forward (it runs on another display), for standard error; empty when it will.
    QString aviso() const { return m_aviso; }

    // The display this copy shows its windows on; set by tests.
    void definirTela(const QString &tela) { m_tela = tela; }
    static QString telaAtual();

    static QString nomePara(const QString &titulo);

signals:
    // Another copy was started: bring the main window forward.
    void ativacaoPedida();

private:
    void novaConexao();

    QString arquivoTela() const;

    QString m_nome;
    QString m_titulo;
    QString m_tela;
    QString m_aviso;
    QLocalServer *m_servidor = nullptr;
};
