/*
 * Declares a path field whose dialog step can be replaced, as openFileDialog() is virtual. The
 * child widgets are handed out for styling and wiring, but remain owned by the field.
 */
#pragma once

#include <QFileDialog>
#include <QWidget>

class QFileIconProvider;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Oberline {
namespace UI {

// A compact row for a file or folder path: a frameless edit, the file's icon
// and a "Choose..." button. The path is not checked.
class FilenameField : public QWidget
{
    Q_OBJECT
public:
    explicit FilenameField(QWidget *parent = nullptr, QFileDialog::FileMode fileMode = QFileDialog::AnyFile,
                           bool useNativeDialog = false);
    ~FilenameField() override;

    QString filename() const;
    void setFilename(const QString &name);
    QString prompt() const;
    void setPrompt(const QString &text);
    bool useNativeDialog() const { return _useNativeDialog; }
    void setUseNativeDialog(bool on) { _useNativeDialog = on; }

    QLineEdit *lineEdit() const { return edit; }
    QLabel *iconLabelWidget() const { return iconLabel; }
    QPushButton *chooseButtonWidget() const { return chooseButton; }
    // Null until setPrompt() is first called.
    QLabel *promptLabelWidget() const { return promptLabel; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Sent only for the non-native dialog, just before it runs, so a slot can still adjust it. The
    // dialog is a local object; don't keep the pointer.
    void fileDialogShown(QFileDialog *dialog);
    void filenameChanged();
    void filenameSet();

protected slots:
    virtual void openFileDialog();
    void textChanged();
    void enableControls();

private:
    bool _useNativeDialog;
    QLabel *iconLabel;
    QLabel *promptLabel = nullptr;
    QLineEdit *edit;
    QPushButton *chooseButton;
    // Owned by the field and deleted in its destructor.
    QFileIconProvider *iconProvider;
    // Fixed at construction; also selects which native dialog opens.
    QFileDialog::FileMode fileMode;
};

} // namespace UI
} // namespace Oberline
