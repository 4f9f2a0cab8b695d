#pragma once

#include "db/Transaction.h"

#include <functional>
#include <stdexcept>

#include <QString>

// The writing imports (return files, PGDAS, PARCSN) take their keys as MAX + 1, so two
// of them at once on one database would clash. Each takes this lock before it reads
// anything it decides on (the duplicate test, the keys) and keeps it until its own
// transaction has ended: a second import waits for the first and then sees its rows.
// The lock is a row of simples_trava held by a transaction of its own on the same
// connection, so a connection that dies lets go of it with everything else.
class TravaImportacao
{
public:
    static inline const QString MensagemAguardando =
        QStringLiteral("Aguardando outra importação terminar...");

    // Waits while another import holds the lock: aguardando is called when the wait
    // starts and about once a second after (to show it and keep a window alive). After
    // esperaMaxima seconds it gives up with ErroTrava.
    TravaImportacao(Transaction &tr, const std::function<void()> &aguardando = {},
                    int esperaMaxima = 600);
    ~TravaImportacao();   // lets go
    TravaImportacao(const TravaImportacao &) = delete;
    TravaImportacao &operator=(const TravaImportacao &) = delete;

    // Creates the lock's table and row where an older database lacks them.
    static void garantirTabela(Database &db);

private:
    Transaction m_trava;
};

class ErroTrava : public std::runtime_error
{
public:
    explicit ErroTrava(const QString &mensagem) : std::runtime_error(mensagem.toStdString()) {}
};
