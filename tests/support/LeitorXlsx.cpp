/*
 * Reads an XLSX package back through minizip's unzip API. The first worksheet, the styles part and
 * the shared strings are each inflated into memory and then parsed with QXmlStreamReader. Shared
 * strings become an index-ordered list, and styles map each cellXfs position to a number format
 * code. Each <c> element of the sheet becomes a Celula keyed by its reference.
 */
#include "LeitorXlsx.h"

#include <QFile>
#include <QVector>
#include <QXmlStreamReader>

#include <unzip.h>

namespace {

QByteArray parte(unzFile zip, const char *nome)
{
    // A part that is missing from the archive, or cannot be opened, yields an empty array, which
    // the XML loops below read as nothing.
    if (unzLocateFile(zip, nome, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    QByteArray dados;
    char buffer[65536];
    int n;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        dados.append(buffer, n);
    unzCloseCurrentFile(zip);
    return dados;
}

// Text of <t> elements under the current element, until it closes.
QString textoAte(QXmlStreamReader &x, const QString &fim)
{
    QString t;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            t += x.readElementText();
        else if (x.isEndElement() && x.name() == fim)
            break;
    }
    return t;
}

}

namespace LeitorXlsx {

QHash<QString, Celula> ler(const QString &arquivo)
{
    QHash<QString, Celula> celulas;
    unzFile zip = unzOpen(QFile::encodeName(arquivo).constData());
    if (!zip)
        return celulas;
    const QByteArray folha = parte(zip, "xl/worksheets/sheet1.xml");
    const QByteArray estilos = parte(zip, "xl/styles.xml");
    const QByteArray compartilhadas = parte(zip, "xl/sharedStrings.xml");
    unzClose(zip);

    QStringList textos;
    // Each <si> position is the index that a cell of type "s" stores in its <v>. Rich-text runs
    // are joined, since textoAte gathers every <t> inside.
    for (QXmlStreamReader x(compartilhadas); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            textos << textoAte(x, QStringLiteral("si"));
    }

    QHash<int, QString> codigos{{0, {}}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
                                {14, "dd/mm/yyyy"}};
    QVector<int> formatoDoEstilo;
    bool emCellXfs = false;
    for (QXmlStreamReader x(estilos); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
            codigos.insert(x.attributes().value("numFmtId").toInt(),
                           x.attributes().value("formatCode").toString());
        else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
            emCellXfs = true;
        else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
            emCellXfs = false;
        else if (emCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
            formatoDoEstilo << x.attributes().value("numFmtId").toInt();
    }

    for (QXmlStreamReader x(folha); !x.atEnd();) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("c"))
            continue;
        const QString ref = x.attributes().value("r").toString();
        const QString t = x.attributes().value("t").toString();
        const int s = x.attributes().value("s").toInt();
        Celula c;
        // A missing s reads as 0, an index past the list gives format id 0, and an unknown id
        // gives "", that is General. For example, s="3", whose fourth cellXfs entry has numFmtId
        // 14, gets "dd/mm/yyyy" unless styles.xml redefines 14.
        c.formato = codigos.value(formatoDoEstilo.value(s));
        QString v;
        if (t == QLatin1String("inlineStr")) {
            v = textoAte(x, QStringLiteral("c"));
        } else {
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v"))
                    v = x.readElementText();
                else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
        }
        if (t == QLatin1String("s")) {
            c.tipo = QStringLiteral("s");
            // v holds the shared-string index; an index out of range gives empty text.
            c.valor = textos.value(v.toInt());
        } else if (t == QLatin1String("inlineStr") || t == QLatin1String("str")) {
            c.tipo = QStringLiteral("s");
            c.valor = v;
        } else {
            c.tipo = QStringLiteral("n");
            c.valor = v;
        }
        celulas.insert(ref, c);
    }
    return celulas;
}

}
