#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

// A read-only view of a text file held as lines, in a fixed-pitch font, with both
// scroll bars and no wrapping. Only the lines in sight are painted, so a file of
// hundreds of thousands of lines shows at once.
class FileView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit FileView(QWidget *parent = nullptr);

    void setLines(QStringList lines);
    const QStringList &lines() const { return m_lines; }
    void clear();
    int lineCount() const { return int(m_lines.size()); }

    // The first line in sight (0-based) and how many fit in the viewport.
    int firstVisibleLine() const;
    int visibleLineCount() const;
    void scrollToLine(int line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void atualizarBarras();
    int alturaLinha() const;
    qreal larguraCaractere() const;

    QStringList m_lines;
    qsizetype m_maiorLinha = 0;
};
