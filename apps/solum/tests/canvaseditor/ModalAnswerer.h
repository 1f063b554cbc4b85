#pragma once

#include "FileDialogAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace CanvasEditorTest {

// Answers the modal dialogs that come up while it lives: message boxes with
// the given button, file dialogs with the given path (or cancelled when it
// is empty). Records what each box said.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok, const QString &file = QString())
        : button(button)
        , file(file)
    {
        connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        timer.start(20);
    }

    QMessageBox::StandardButton button;
    QString file;
    QStringList titles;
    QStringList texts;
    int fileDialogs = 0;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            titles << box->windowTitle();
            texts << box->text();
            if (QAbstractButton *chosen = box->button(button))
                chosen->click();
            else
                box->reject();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++fileDialogs;
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            HueloomTest::answerFileDialog(dialog, file);
        }
    }

    QTimer timer;
};

} // namespace CanvasEditorTest
