/*
 * Drives a filename field through its setter, its prompt label and its file dialogs, and checks
 * the text, icon and signals that follow. Opening a dialog blocks inside the click on the choose
 * button, so whatever answers it must be in place beforehand. answerDialog() does that by hooking
 * fileDialogShown, while the static dialog is closed by a timer looking for the active modal
 * widget. Signal spies are created after any preparatory setFilename() call, so they count just
 * the step under test.
 */
#include "FilenameField.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using Oberline::UI::FilenameField;

namespace {

// Creates an empty file, or empties an existing one. A failed ASSERT here leaves only this helper;
// the calling test carries on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Answers the next file dialog of `field`: picks `names` (none: cancels).
void answerDialog(FilenameField &field, const QStringList &names)
{
    QObject::connect(
        &field, &FilenameField::fileDialogShown, &field,
        [names](QFileDialog *dialog) {
            // A native dialog has no child widgets to search, so the name edit below is found only
            // in Qt's own dialog.
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            // Deferred until an event loop runs, because the dialog is not yet waiting for an
            // answer while the signal is being handled. With the dialog as context, the call is
            // dropped if the dialog goes first.
            QTimer::singleShot(0, dialog, [dialog, names] {
                if (names.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // Qt's dialog reads several names as quoted words, so a.txt and b.txt become
                // "a.txt" "b.txt". A single name goes in bare.
                QStringList quoted;
                for (const QString &name : names)
                    quoted << QLatin1Char('"') + name + QLatin1Char('"');
                // Relies on the object name Qt gives the edit inside its own dialog.
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                edit->setText(names.size() == 1 ? names.first() : quoted.join(QLatin1Char(' ')));
                // QFileDialog::accept() is protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            });
        },
        Qt::UniqueConnection);
}

} // namespace

TEST(FilenameField, SetFilenameReportsChangesAndCompletion)
{
    FilenameField field;
    QSignalSpy changed(&field, &FilenameField::filenameChanged);
    QSignalSpy set(&field, &FilenameField::filenameSet);
    EXPECT_TRUE(field.iconLabelWidget()->pixmap(Qt::ReturnByValue).isNull()) << "no icon before the first change";
    EXPECT_EQ(field.chooseButtonWidget()->text(), QStringLiteral("Choose..."));
    EXPECT_EQ(field.iconLabelWidget()->width(), 24);

    field.setFilename(QStringLiteral("/no/such/file.png"));
    EXPECT_EQ(changed.count(), 2) << "once through the edit, once directly";
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(field.filename(), QStringLiteral("/no/such/file.png")) << "not checked";
    // A missing file shows whatever the provider has for the name.
    const QPixmap missing = QFileIconProvider().icon(QFileInfo(QStringLiteral("/no/such/file.png"))).pixmap(20, 20);
    EXPECT_EQ(field.iconLabelWidget()->pixmap(Qt::ReturnByValue).isNull(), missing.isNull());

    // The same text again makes the edit silent, leaving just the direct signal: 2 + 1 = 3.
    // Completion is still reported each time, so that count goes from 1 to 2.
    field.setFilename(QStringLiteral("/no/such/file.png"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(set.count(), 2);

    QTemporaryDir folder;
    field.setFilename(folder.path());
    EXPECT_FALSE(field.iconLabelWidget()->pixmap(Qt::ReturnByValue).isNull()) << "a folder's icon";
}

TEST(FilenameField, PromptShowsOnlyWhileEmptyAndUnfocused)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new FilenameField(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    EXPECT_EQ(field->prompt(), QString());
    field->setPrompt(QStringLiteral("Output folder"));
    // Focus is only gained in an active window, so the window must be up before the focus checks.
    ASSERT_TRUE(CoreUITest::showAndWait(&window, true));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QLabel *prompt = field->promptLabelWidget();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->parentWidget(), field->lineEdit());
    EXPECT_TRUE(prompt->isVisible());
    CoreUITest::saveScreenshot(&window, QStringLiteral("FilenameFieldPrompt"));

    // Focus given to the field has to end up in its inner line edit, which is what the next check
    // reads.
    field->setFocus();
    QTRY_VERIFY(field->lineEdit()->hasFocus());
    EXPECT_FALSE(prompt->isVisible());
    // With text present, losing focus again must not bring the prompt back: both conditions have
    // to hold for it to show.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("/tmp"));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    EXPECT_FALSE(prompt->isVisible());
    CoreUITest::saveScreenshot(&window, QStringLiteral("FilenameField"));
    field->setPrompt(QStringLiteral("Folder"));
    EXPECT_EQ(field->prompt(), QStringLiteral("Folder"));
}

TEST(FilenameField, DialogChoicesAndCancels)
{
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("a.txt"));
    const QString b = folder.filePath(QStringLiteral("b.txt"));
    touch(a);
    touch(b);

    struct Case
    {
        const char *name;
        QFileDialog::FileMode mode;
        QStringList chosen;
        // For the third row this is a full path although bare names are chosen.
        QString expected; // empty: unchanged
    };
    const Case cases[] = {
        {"cancelled", QFileDialog::AnyFile, {}, QString()},
        {"one existing file", QFileDialog::ExistingFile, {a}, a},
        {"several files: the first is taken",
         QFileDialog::ExistingFiles,
         {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
         a},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        FilenameField field(nullptr, row.mode);
        // Gives the dialog its starting folder. The bare a.txt of the last row resolves to the
        // expected path only if the dialog opens here.
        field.setFilename(folder.path() + QStringLiteral("/"));
        QSignalSpy changed(&field, &FilenameField::filenameChanged);
        QSignalSpy set(&field, &FilenameField::filenameSet);
        QSignalSpy shown(&field, &FilenameField::fileDialogShown);
        answerDialog(field, row.chosen);
        // Returns after the dialog has been answered, so the results can be checked right away.
        QTest::mouseClick(field.chooseButtonWidget(), Qt::LeftButton);
        EXPECT_EQ(shown.count(), 1);
        if (row.expected.isEmpty()) {
            EXPECT_EQ(field.filename(), folder.path() + QStringLiteral("/"));
            EXPECT_EQ(changed.count(), 0);
            EXPECT_EQ(set.count(), 0);
        } else {
            EXPECT_EQ(field.filename(), row.expected);
            EXPECT_EQ(set.count(), 1);
            // Only a lower bound: the number of change signals on this path is left open, while
            // completion must come exactly once.
            EXPECT_GE(changed.count(), 1);
        }
    }
}

TEST(FilenameField, CancelledStaticDialogLeavesTheText)
{
    FilenameField field(nullptr, QFileDialog::Directory, true);
    EXPECT_TRUE(field.useNativeDialog());
    field.setFilename(QStringLiteral("/tmp"));
    QSignalSpy set(&field, &FilenameField::filenameSet);
    QTimer closer;
    // Runs in the dialog's own event loop while the click below is blocked. It repeats every 50
    // ms, so a dialog that appears after the first tick is still closed; a tick without a modal
    // widget does nothing.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(50);
    QTest::mouseClick(field.chooseButtonWidget(), Qt::LeftButton);
    closer.stop();
    EXPECT_EQ(field.filename(), QStringLiteral("/tmp"));
    EXPECT_EQ(set.count(), 0);
}
