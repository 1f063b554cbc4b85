/*
 * Keeps a path edit, its icon and its prompt in step, and fills the edit from a file dialog on
 * request. The edit's text is the only store of the path. A change of text runs through
 * textChanged() to enableControls() and filenameChanged, while filenameSet marks a finished
 * choice: editing finished, a file picked or setFilename() called.
 */
#include "FilenameField.h"

#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Oberline {
namespace UI {

FilenameField::FilenameField(QWidget *parent, QFileDialog::FileMode fileMode, bool useNativeDialog)
    : QWidget(parent)
    , _useNativeDialog(useNativeDialog)
    , fileMode(fileMode)
{
    edit = new QLineEdit(this);
    edit->setFrame(false);
    iconLabel = new QLabel(this);
    iconLabel->setFixedWidth(24);
    chooseButton = new QPushButton(tr("Choose..."), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(edit, 0);
    layout->addWidget(iconLabel, 0);
    layout->addWidget(chooseButton, 0);

    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &FilenameField::textChanged);
    connect(chooseButton, &QPushButton::clicked, this, &FilenameField::openFileDialog);
    connect(edit, &QLineEdit::editingFinished, this, &FilenameField::filenameSet);
    // Needed by enableControls(), so it must exist before the text first changes.
    iconProvider = new QFileIconProvider;
    setFocusProxy(edit);
}

FilenameField::~FilenameField()
{
    // QFileIconProvider is no QObject, so no parent deletes it.
    delete iconProvider;
}

QString FilenameField::filename() const
{
    return edit->text();
}

// QLineEdit stays silent when the text is the same; the explicit calls refresh the icon and notify
// listeners even then.
void FilenameField::setFilename(const QString &name)
{
    edit->setText(name);
    enableControls();
    emit filenameChanged();
    emit filenameSet();
}

QString FilenameField::prompt() const
{
    return promptLabel ? promptLabel->text() : QString();
}

void FilenameField::setPrompt(const QString &text)
{
    if (!promptLabel) {
        // The label is a child of the edit and lies over it outside any layout, so it is placed
        // and resized by hand.
        promptLabel = new QLabel(text, edit);
        promptLabel->move(4, (edit->height() - promptLabel->height()) / 2);
    } else {
        promptLabel->setText(text);
        promptLabel->resize(promptLabel->sizeHint());
    }
    enableControls();
}

void FilenameField::textChanged()
{
    enableControls();
    emit filenameChanged();
}

void FilenameField::enableControls()
{
    const QString name = edit->text();
    // The prompt shows only while the edit is empty and unfocused, so it never covers typed text
    // or the cursor.
    if (promptLabel)
        promptLabel->setVisible(name.isEmpty() && !edit->hasFocus());
    iconLabel->setPixmap(iconProvider->icon(QFileInfo(name)).pixmap(20, 20));
}

bool FilenameField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        enableControls();
    // The event is only observed; returning true would keep the edit from handling its own focus
    // change.
    return false;
}

void FilenameField::openFileDialog()
{
    const bool hadFocus = edit->hasFocus();
    // Mutes clicked, so the button cannot open a second dialog while this one runs.
    chooseButton->blockSignals(true);
    const QString caption = tr("Choose...");
    if (_useNativeDialog) {
        QString chosen;
        switch (fileMode) {
        case QFileDialog::AnyFile:
            chosen = QFileDialog::getSaveFileName(this, caption, edit->text());
            break;
        case QFileDialog::ExistingFile:
            chosen = QFileDialog::getOpenFileName(this, caption, edit->text());
            break;
        // The field holds a single path, so only the first of several chosen files is kept.
        case QFileDialog::ExistingFiles: {
            const QStringList names = QFileDialog::getOpenFileNames(this, caption, edit->text());
            if (!names.isEmpty())
                chosen = names.first();
            break;
        }
        default:
            chosen = QFileDialog::getExistingDirectory(this, caption, edit->text(), QFileDialog::ShowDirsOnly);
            break;
        }
        // A cancelled native dialog returns a null string; the old path then stays and filenameSet
        // is not sent.
        if (!chosen.isNull()) {
            edit->setText(chosen);
            emit filenameSet();
        }
    } else {
        QFileDialog dialog(this, QString(), QString(), QString());
        dialog.setFileMode(fileMode);
        dialog.selectFile(edit->text());
        emit fileDialogShown(&dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            edit->setText(dialog.selectedFiles().first());
            emit filenameSet();
        }
    }
    chooseButton->blockSignals(false);
    // Focus returns to the edit only if it was there when the dialog opened.
    if (hadFocus)
        edit->setFocus(Qt::OtherFocusReason);
}

} // namespace UI
} // namespace Oberline
