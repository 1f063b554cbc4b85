/*
 * Drives the crash report form through its widgets and checks the metadata items, layout and
 * window image that result. The fixture makes a temporary dump and one form for it, and a thin
 * subclass opens the form's protected widgets to the tests. Input goes into the widgets, then
 * updated() has the form copy it into its metadata, which the tests read back as field items and
 * file items. The tests upload nothing; they stop at the items a report would be built from.
 */
#include "TestSupport.h"

#include "BmMinidumpSenderDialog.h"
#include "breakpad/Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace CrashReporterTest;
using Oberline::Breakpad::MinidumpMetaData;

namespace {

// The using declarations only widen access, so the tests handle the very widgets the form reads
// its input from.
class FormProbe : public Brismo::BmMinidumpSenderDialog
{
public:
    using BmMinidumpSenderDialog::areaOfWorkComboBox;
    using BmMinidumpSenderDialog::BmMinidumpSenderDialog;
    using BmMinidumpSenderDialog::descriptionEdit;
    using BmMinidumpSenderDialog::doingWhatComboBox;
    using BmMinidumpSenderDialog::emailEdit;
    using BmMinidumpSenderDialog::extraFieldsLayout;
    using BmMinidumpSenderDialog::featureCheckBoxes;
    using BmMinidumpSenderDialog::nodeTypeComboBox;
    using BmMinidumpSenderDialog::referenceLabel;
    using BmMinidumpSenderDialog::scriptPathEdit;

    // Refreshes first, because widget input reaches the metadata only through updateMetaData().
    // The returned reference is to the form's own object, so a later call also changes what an
    // earlier caller still holds.
    const MinidumpMetaData &updated()
    {
        updateMetaData();
        return metaData;
    }
};

// QComboBox stores a separator as an item marked through this role. Separators therefore take up
// an index and are included in count(), and the indexes used in these tests allow for them.
bool isSeparator(const QComboBox *box, int index)
{
    return box->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
}

class ReportFormTest : public ::testing::Test
{
protected:
    ReportFormTest()
        : m_dumpPath(m_folder.filePath("8d2c6a4e-3f0b-4c1d-9e8a-7b6c5d4e3f2a.dmp").toStdString())
        , m_form(m_dumpPath, MinidumpMetaData("Hueloom", "2.2v3", "Linux", "2017-04-24T22:50:12"))
    {
        Oberline::Breakpad::initialiseResources();
        QFile dump(QString::fromStdString(m_dumpPath));
        dump.open(QIODevice::WriteOnly);
        dump.write("MDMP");
    }

    // Declaration order matters here: the dump path is derived from the folder, and the form is
    // built from the path. Destruction runs backwards, so the form goes while its folder and
    // settings still exist.
    IsolatedSettings m_settings;
    QTemporaryDir m_folder;
    std::string m_dumpPath;
    FormProbe m_form;
};

} // namespace

// Description, Email and Reference are present even when blank, while untouched combo boxes and
// check boxes add no key at all. The reference is the dump's file name without ".dmp". Whole
// collections are compared, so an unexpected extra item fails too.
TEST_F(ReportFormTest, EmptyFormSendsTheFixedItemsOnly)
{
    const MinidumpMetaData &metadata = m_form.updated();
    const MinidumpMetaData::Items fields
        = {{"Description", ""}, {"Email", ""}, {"Reference", "8d2c6a4e-3f0b-4c1d-9e8a-7b6c5d4e3f2a"}};
    EXPECT_EQ(metadata.fieldMetaData(), fields);
    EXPECT_EQ(metadata.fileMetaData(), (MinidumpMetaData::Items{{"AttachedScript", ""}}));
}

TEST_F(ReportFormTest, FormLayoutAndVocabulary)
{
    QFormLayout *layout = m_form.extraFieldsLayout;
    // An assertion, because the loop below indexes the eight expected labels by row.
    ASSERT_EQ(layout->rowCount(), 8);
    const QStringList labels
        = {"Reference:", "Email:", "", "", "", "Features:", "Description (optional):", "Brismo Script:"};
    for (int row = 0; row < layout->rowCount(); ++row) {
        SCOPED_TRACE(row);
        QLayoutItem *label = layout->itemAt(row, QFormLayout::LabelRole);
        // A row without a label item, or with something other than a QLabel there, counts as an
        // empty caption. That is what rows 2 to 4 expect.
        const auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
        EXPECT_EQ(text ? text->text() : QString(), labels[row]);
    }
    EXPECT_EQ(layout->itemAt(2, QFormLayout::FieldRole)->widget(), m_form.areaOfWorkComboBox);
    EXPECT_EQ(layout->itemAt(4, QFormLayout::FieldRole)->widget(), m_form.doingWhatComboBox);

    struct Row
    {
        const char *name;
        QComboBox *box;
        const char *prompt;
        int choices;
        std::vector<int> separators;
    };
    const Row rows[] = {
        {"area", m_form.areaOfWorkComboBox, "What area were you working in?", 9, {1}},
        {"node type", m_form.nodeTypeComboBox, "What type of node were you working with?", 18, {1, 17}},
        {"activity", m_form.doingWhatComboBox, "What were you doing at the time of the crash?", 4, {1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.box->itemText(0), row.prompt);
        // Prompt, choices and separators together make up the count. For the node types that is 1
        // + 18 + 2 = 21 items, for the activities 1 + 4 + 1 = 6.
        EXPECT_EQ(row.box->count(), 1 + row.choices + static_cast<int>(row.separators.size()));
        std::vector<int> separators;
        for (int i = 0; i < row.box->count(); ++i) {
            if (isSeparator(row.box, i))
                separators.push_back(i);
        }
        EXPECT_EQ(separators, row.separators);
        EXPECT_EQ(row.box->currentIndex(), 0);
    }
    // The second separator of the node kinds stands before the last three.
    EXPECT_EQ(m_form.nodeTypeComboBox->count() - 1 - 17, 3);

    ASSERT_EQ(m_form.featureCheckBoxes.size(), 13u);
    auto *grid = qobject_cast<QGridLayout *>(m_form.featureCheckBoxes[0]->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        // If a check box is not in this grid, indexOf() gives -1 and getItemPosition() leaves
        // these values alone, so the row stays -1 and the comparison fails.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(m_form.featureCheckBoxes[i]), &row, &column, &rowSpan, &columnSpan);
        // The grid fills downwards, four boxes to a column: box 5 sits at row 1, column 1, and box
        // 12 at row 0, column 3.
        EXPECT_EQ(row, i % 4);
        EXPECT_EQ(column, i / 4);
        EXPECT_FALSE(m_form.featureCheckBoxes[i]->isChecked());
    }

    EXPECT_EQ(m_form.referenceLabel->text(), "8d2c6a4e-3f0b-4c1d-9e8a-7b6c5d4e3f2a");
    EXPECT_TRUE(m_form.referenceLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(m_form.referenceLabel->textInteractionFlags() & Qt::TextEditable);
    EXPECT_TRUE(m_form.scriptPathEdit->isReadOnly());
}

// Fills the form, reads the items, then takes part of the input back and reads again. The second
// half guards against values from an earlier update staying in the metadata when a report is sent
// once more.
TEST_F(ReportFormTest, FilledFormBecomesItemsAndClearedInputIsNoLongerSent)
{
    m_form.show();
    QTest::keyClicks(m_form.emailEdit, "me@example.invalid");
    QTest::keyClicks(m_form.scriptPathEdit, "typed"); // read-only: ignored
    // The literal is split after \x9c because a hex escape takes in every hex digit that follows,
    // and the E of "Export" is one.
    m_form.descriptionEdit->setPlainText(QString::fromUtf8("Clicked \xe2\x80\x9c"
                                                           "Export\xe2\x80\x9d"));
    QCheckBox *third = m_form.featureCheckBoxes[2];
    QCheckBox *first = m_form.featureCheckBoxes[0];
    // The click goes near the left edge because a check box reacts only on its indicator and text,
    // not on empty space the layout may add. The third box is clicked before the first on purpose:
    // the expected text follows box order, not click order.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(5, third->height() / 2));
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, first->height() / 2));
    // Index 2 is the first real choice, after the prompt at 0 and the separator at 1, hence
    // areasOfWork().at(0) below. Index 5 in the activity box is likewise its fourth and last
    // choice.
    choose(m_form.areaOfWorkComboBox, 2);
    choose(m_form.doingWhatComboBox, 5);
    m_form.setFileToUpload(m_folder.filePath("script.py"));

    const MinidumpMetaData::Items &fields = m_form.updated().fieldMetaData();
    EXPECT_EQ(fields.at("Email"), "me@example.invalid");
    EXPECT_EQ(fields.at("Description"), "Clicked \xe2\x80\x9c"
                                        "Export\xe2\x80\x9d");
    EXPECT_EQ(fields.at("Features"), (first->text() + " " + third->text() + " ").toStdString());
    EXPECT_EQ(fields.at("AreaOfWork"), Brismo::BmMinidumpSenderDialog::areasOfWork().at(0).toStdString());
    EXPECT_EQ(fields.at("DoingWhat"), "Running a script");
    // A box left on its prompt yields no item, rather than one holding the prompt text.
    EXPECT_EQ(fields.count("NodeType"), 0u);
    EXPECT_EQ(m_form.updated().fileMetaData().at("AttachedScript"), m_folder.filePath("script.py").toStdString());

    // The user changes their mind before resending.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(5, third->height() / 2));
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, first->height() / 2));
    choose(m_form.areaOfWorkComboBox, 0);
    m_form.emailEdit->clear();
    const MinidumpMetaData::Items &after = m_form.updated().fieldMetaData();
    // Choices and text behave differently when taken back: unchecked features and a box returned
    // to its prompt lose their key, while a cleared e-mail keeps its key with an empty value.
    EXPECT_EQ(after.count("Features"), 0u);
    EXPECT_EQ(after.count("AreaOfWork"), 0u);
    EXPECT_EQ(after.at("Email"), "");
    EXPECT_EQ(after.at("DoingWhat"), "Running a script");
}

TEST_F(ReportFormTest, BrowsingForTheFileKeepsThePathWhenCancelled)
{
    m_form.show();
    m_form.setFileToUpload("/earlier/choice.py");
    const QString chosen = m_folder.filePath("chosen.py");
    // Opening for writing creates the file, so the path picked in the dialog exists. The temporary
    // QFile closes it again at the end of the statement.
    QFile(chosen).open(QIODevice::WriteOnly);
    bool cancel = true;
    QString caption;
    // Returning false leaves a modal window that is not a file dialog unanswered. The lambda
    // captures by reference, so changing cancel between the two clicks changes the answer given.
    ModalHandler fileDialogs([&](QWidget *modal) {
        auto *fileDialog = qobject_cast<QFileDialog *>(modal);
        if (!fileDialog)
            return false;
        caption = fileDialog->windowTitle();
        if (cancel) {
            fileDialog->reject();
        } else {
            chooseInFileDialog(fileDialog, chosen);
        }
        return true;
    });
    QPushButton *browse = nullptr;
    for (QPushButton *button : m_form.findChildren<QPushButton *>()) {
        if (button->text() == "Browse...")
            browse = button;
    }
    ASSERT_NE(browse, nullptr);
    QTest::mouseClick(browse, Qt::LeftButton);
    // The results are read straight after the click, which relies on the click returning only once
    // the file dialog has been answered.
    EXPECT_EQ(caption, "Select File to Upload");
    EXPECT_EQ(m_form.scriptPathEdit->text(), "/earlier/choice.py");
    cancel = false;
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(m_form.scriptPathEdit->text(), chosen);
}

TEST_F(ReportFormTest, Screenshot)
{
    m_form.emailEdit->setText("me@example.invalid");
    m_form.descriptionEdit->setPlainText("Exporting the third variation of a sheet.");
    m_form.featureCheckBoxes[0]->setChecked(true);
    m_form.featureCheckBoxes[5]->setChecked(true);
    m_form.areaOfWorkComboBox->setCurrentIndex(2);
    m_form.show();
    // The window has to be on screen before it is grabbed, so that the picture shows the finished
    // layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    const QPixmap shot = m_form.grab();
    const QString path = outputPath("crash-report-dialog.png");
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(QFile(path).size(), 0);
}
