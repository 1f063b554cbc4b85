#pragma once

// Answers the message boxes and file dialogs that a call under test opens,
// and records what they said.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace SlxUiTest {

class ModalAnswerer
{
public:
    // button: what to press in each message box (Ok where it has none).
    explicit ModalAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : m_button(button)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    void setButton(QMessageBox::StandardButton button) { m_button = button; }
    // One button per message box in turn; the last answers the rest.
    void setButtons(QList<QMessageBox::StandardButton> buttons) { m_buttons = std::move(buttons); }
    // Other modal dialogs (file dialogs) are handed here; default: rejected.
    void setDialogHandler(std::function<void(QDialog *)> handler) { m_handler = std::move(handler); }

    QStringList titles;
    QStringList texts;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            titles << box->windowTitle();
            texts << box->text();
            if (!m_buttons.isEmpty())
                m_button = m_buttons.size() > 1 ? m_buttons.takeFirst() : m_buttons.first();
            QAbstractButton *button = box->button(m_button);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (button)
                button->click();
            else
                box->reject();
            return;
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            if (m_handler)
                m_handler(dialog);
            else
                dialog->reject();
        }
    }

    QMessageBox::StandardButton m_button;
    QList<QMessageBox::StandardButton> m_buttons;
    std::function<void(QDialog *)> m_handler;
    QTimer m_timer;
};

} // namespace SlxUiTest
