/*
 * Builds a frameless, read-only notice placed at its parent's position and preferred size. The
 * constructor leaves the dialog empty; setup() adds parent, size and contents, so it has to run
 * once before the window is shown.
 */
#include "AboutCopyrightWindow.h"

#include <QPainter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Hueloom {
namespace About {

AboutCopyrightWindow::AboutCopyrightWindow()
    : QDialog(nullptr)
{
}

void AboutCopyrightWindow::setup(QWidget *parent)
{
    if (parent) {
        // Changing the parent resets the window flags, so they are passed along; without
        // Qt::Dialog the window would be embedded in the parent.
        setParent(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        move(parent->pos());
        setFixedSize(parent->sizeHint());
    }
    auto *layout = new QVBoxLayout(this);
    auto *text = new QTextEdit(this);
    text->setReadOnly(true);
    text->setPlainText(tr("This program uses the Qt toolkit, copyright (C) The Qt Company Ltd and other "
                          "contributors, under the GNU Lesser General Public License version 3."));
    text->moveCursor(QTextCursor::Start);
    layout->addWidget(text);
    auto *close = new QPushButton(tr("Close"), this);
    connect(close, SIGNAL(clicked()), this, SLOT(closeButtonClicked()));
    layout->addWidget(close);
}

void AboutCopyrightWindow::closeButtonClicked()
{
    close();
}

void AboutCopyrightWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(30, 30, 30));
    // A one-pixel outline reaches one pixel beyond the size given to drawRect, so at width 400 the
    // - 1 makes it cover columns 0 to 399.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace About
} // namespace Hueloom
