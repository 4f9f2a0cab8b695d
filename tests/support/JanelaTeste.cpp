/*
 * Test helpers for windows. mostrarEEsperar shows a window and blocks until Qt reports it active
 * or only exposed. conferirCaixa compares a recorded message box field by field through
 * QTest::qCompare, so a mismatch is reported as a test failure.
 */
#include "JanelaTeste.h"

#include <QTest>

namespace JanelaTeste {

bool mostrarEEsperar(QWidget &janela, bool ativa)
{
    janela.show();
    if (ativa)
        janela.activateWindow();
    return ativa ? QTest::qWaitForWindowActive(&janela) : QTest::qWaitForWindowExposed(&janela);
}

void semControle(const QObject &pai, const QString &nome)
{
    qFatal("%s has no control named %s", qPrintable(pai.objectName()), qPrintable(nome));
}

bool conferirCaixa(const Mensagens::Caixa &caixa, const QString &titulo, const QString &texto,
                   Mensagens::Icone icone)
{
    return QTest::qCompare(caixa.titulo, titulo, "caixa.titulo", "titulo", __FILE__, __LINE__)
        && QTest::qCompare(caixa.texto, texto, "caixa.texto", "texto", __FILE__, __LINE__)
        && QTest::qCompare(int(caixa.icone), int(icone), "caixa.icone", "icone", __FILE__, __LINE__);
}

bool conferirCaixa(const QString &titulo, const QString &texto, Mensagens::Icone icone)
{
    // An empty record means ultima() has nothing to return, so the failure is raised here before
    // it is called.
    if (Mensagens::registro().isEmpty()) {
        QTest::qFail("no message box was shown", __FILE__, __LINE__);
        return false;
    }
    return conferirCaixa(Mensagens::ultima(), titulo, texto, icone);
}

}
