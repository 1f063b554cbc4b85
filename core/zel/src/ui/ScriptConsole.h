#pragma once

#include <QWidget>

class QTextEdit;

namespace Oberline {
namespace Zel {

// A text box with an "Evaluate" button; whoever evaluates scripts listens.
class ScriptConsole : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptConsole(QWidget *parent = nullptr);

    void setScript(const QString &text);

signals:
    void evaluateScript(const QString &script);

public slots:
    void evaluate();

private:
    QTextEdit *m_text;
};

} // namespace Zel
} // namespace Oberline
