#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace QuickTest {

// Answers the next modal message box with its default button and keeps its
// text, so that helpers that warn the user can run inside a test.
class MessageBoxCatcher
{
public:
    MessageBoxCatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                titles.append(box->windowTitle());
                box->accept();
            }
        });
        m_timer.start();
    }

    QStringList texts;
    QStringList titles;

private:
    QTimer m_timer;
};

} // namespace QuickTest
