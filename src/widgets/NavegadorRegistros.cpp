/*
 * Keeps a record count, a current index and beginning/end flags. abrir, trocar, irPara and
 * esvaziar set them from outside, the four moves change them step by step, and atualizarBotoes
 * turns the flags into the enabled state of the tied buttons. A move that cannot go further keeps
 * the index and only raises a flag, so at the last record proximo keeps returning true with the
 * same index.
 */
#include "widgets/NavegadorRegistros.h"

#include <QAbstractButton>

void NavegadorRegistros::abrir(int registros)
{
    m_registros = registros;
    // -1 marks no current record; an empty result is at both ends at once.
    m_atual = registros > 0 ? 0 : -1;
    m_bof = true;
    m_eof = registros == 0;
}

void NavegadorRegistros::trocar(int registros, int atual)
{
    m_registros = registros;
    m_atual = atual;
}

void NavegadorRegistros::irPara(int linha)
{
    m_atual = linha;
    m_bof = m_eof = false;
}

void NavegadorRegistros::esvaziar()
{
    m_registros = 0;
    m_atual = -1;
    m_bof = m_eof = true;
}

bool NavegadorRegistros::primeiro()
{
    if (m_registros == 0)
        return false;
    m_atual = 0;
    m_bof = true;
    m_eof = false;
    return true;
}

bool NavegadorRegistros::ultimo()
{
    if (m_registros == 0)
        return false;
    m_atual = m_registros - 1;
    m_eof = true;
    m_bof = false;
    return true;
}

bool NavegadorRegistros::proximo()
{
    if (m_registros == 0)
        return false;
    m_bof = m_eof = false;
    // At the last record the index stays and only the end flag is raised; the beginning flag is
    // cleared either way.
    if (m_atual + 1 < m_registros)
        ++m_atual;
    else
        m_eof = true;
    return true;
}

bool NavegadorRegistros::anterior()
{
    if (m_registros == 0)
        return false;
    m_bof = m_eof = false;
    if (m_atual > 0)
        --m_atual;
    else
        m_bof = true;
    return true;
}

void NavegadorRegistros::ligarBotoes(QAbstractButton *primeiro, QAbstractButton *anterior,
                                     QAbstractButton *proximo, QAbstractButton *ultimo)
{
    m_botoes[0] = primeiro;
    m_botoes[1] = anterior;
    m_botoes[2] = proximo;
    m_botoes[3] = ultimo;
}

void NavegadorRegistros::atualizarBotoes() const
{
    // Indexes follow ligarBotoes: 0 first, 1 previous, 2 next, 3 last.
    const bool ligado[4] = {!m_bof, !m_bof, !m_eof, !m_eof};
    for (int i = 0; i < 4; ++i)
        if (m_botoes[i])
            m_botoes[i]->setEnabled(ligado[i]);
}

void NavegadorRegistros::desligarBotoes() const
{
    for (QAbstractButton *b : m_botoes)
        if (b)
            b->setEnabled(false);
}
