#pragma once

class QAbstractButton;

// Walks an in-memory result the way a dataset is walked: a current record and the
// beginning/end flags that first / previous / next / last follow. Moving past either end
// keeps the record and raises the flag; the four buttons, once tied, are enabled from the
// flags (first and previous while not at the beginning, next and last while not at the end).
class NavegadorRegistros
{
public:
    // A new result: current is its first record (none when empty), at the beginning.
    void abrir(int registros);
    // The result changed under the current record (a record added or deleted); the flags stay.
    void trocar(int registros, int atual);
    // Moved to a record by other means (the grid): neither at the beginning nor at the end.
    void irPara(int linha);
    // Nothing left: no current record, at both ends.
    void esvaziar();

    // Each returns false, doing nothing, on an empty result.
    bool primeiro();
    bool anterior();
    bool proximo();
    bool ultimo();

    int atual() const { return m_atual; }
    int registros() const { return m_registros; }
    bool noInicio() const { return m_bof; }
    bool noFim() const { return m_eof; }

    void ligarBotoes(QAbstractButton *primeiro, QAbstractButton *anterior,
                     QAbstractButton *proximo, QAbstractButton *ultimo);
    // The tied buttons from the flags.
    void atualizarBotoes() const;
    // The tied buttons all off (a record being entered is not navigated).
    void desligarBotoes() const;

private:
    int m_registros = 0;
    int m_atual = -1;
    bool m_bof = true;
    bool m_eof = true;
    QAbstractButton *m_botoes[4] = {};
};
