#include "ScriptConsole.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Oberline {
namespace Zel {

ScriptConsole::ScriptConsole(QWidget *parent)
    : QWidget(parent)
    , m_text(new QTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_text);
    auto *button = new QPushButton(QStringLiteral("Evaluate"), this);
    layout->addWidget(button);
    connect(button, &QPushButton::pressed, this, &ScriptConsole::evaluate);
}

void ScriptConsole::setScript(const QString &text)
{
    m_text->setPlainText(text);
}

void ScriptConsole::evaluate()
{
    emit evaluateScript(m_text->toPlainText());
}

} // namespace Zel
} // namespace Oberline
