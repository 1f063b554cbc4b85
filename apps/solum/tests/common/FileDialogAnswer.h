#pragma once

// Answers an open file dialog with one file, from a test.
//
// QFileDialog::selectFile leaves the name field alone while that field has
// the focus, and whether it has it when a test answers depends on how fast
// the window manager activates the dialog: under load the dialog then
// accepted its default name. Writing the field itself does not race.

#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>

namespace HueloomTest {

inline void answerFileDialog(QFileDialog *dialog, const QString &file)
{
    dialog->selectFile(file);
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(file);
    else if (auto *any = dialog->findChild<QLineEdit *>())
        any->setText(file);
    QMetaObject::invokeMethod(dialog, "accept");
}

} // namespace HueloomTest
