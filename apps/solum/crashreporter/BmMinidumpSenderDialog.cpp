/*
 * Extends the base minidump sender dialog with a form about the crash and turns the answers into
 * metadata for the report. The constructor builds the widgets and appends them to the layout
 * inherited from the base. Nothing typed there reaches the metadata until updateMetaData copies
 * the widgets' current state, so it has to run after the last edit. The option texts serve both as
 * labels and as the values stored, so rewording one also changes what is reported.
 */
#include "BmMinidumpSenderDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Brismo {

namespace {

// The prompt takes index 0 and a separator index 1, so real choices start at 2. A separator counts
// as an item but cannot be picked by the user. setChoice relies on the prompt being first.
QComboBox *promptedComboBox(const QString &prompt, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItem(prompt);
    box->addItems(items);
    box->insertSeparator(1);
    return box;
}

// Set while the combo box shows a real choice, otherwise cleared.
void setChoice(Oberline::Breakpad::MinidumpMetaData &metadata, const std::string &name, const QComboBox *box)
{
    // Index 0 is the prompt and -1 means no current item, so both clear the field. Removing it
    // also drops a value stored by an earlier call, after the user has gone back to the prompt.
    if (box->currentIndex() > 0)
        metadata.setFieldMetaDataItem(name, box->currentText().toStdString());
    else
        metadata.removeFieldMetaDataItem(name);
}

} // namespace

// The list is built on first use and lives until the process ends, so callers may hold on to the
// reference. The same goes for the three lists below.
const QStringList &BmMinidumpSenderDialog::areasOfWork()
{
    static const QStringList areas = {QStringLiteral("Canvas editor"),
                                      QStringLiteral("Repository browser"),
                                      QStringLiteral("Palettes and swatches"),
                                      QStringLiteral("Variation rules"),
                                      QStringLiteral("3D project editor"),
                                      QStringLiteral("Render dialog"),
                                      QStringLiteral("Export"),
                                      QStringLiteral("Python scripting"),
                                      QStringLiteral("Preferences")};
    return areas;
}

const QStringList &BmMinidumpSenderDialog::nodeTypes()
{
    static const QStringList kinds = {QStringLiteral("Sheet"),
                                      QStringLiteral("Group"),
                                      QStringLiteral("Multi-part item"),
                                      QStringLiteral("3D project item"),
                                      QStringLiteral("Image item"),
                                      QStringLiteral("Palette item"),
                                      QStringLiteral("Table item"),
                                      QStringLiteral("Text item"),
                                      QStringLiteral("Contact sheet"),
                                      QStringLiteral("Vector artwork"),
                                      QStringLiteral("Swatch"),
                                      QStringLiteral("Collection"),
                                      QStringLiteral("Look"),
                                      QStringLiteral("Light"),
                                      QStringLiteral("Material"),
                                      QStringLiteral("Filter"),
                                      QStringLiteral("Effect"),
                                      QStringLiteral("Other")};
    return kinds;
}

const QStringList &BmMinidumpSenderDialog::activities()
{
    static const QStringList activities
        = {QStringLiteral("Working in the user interface"), QStringLiteral("Analysis, including tracking"),
           QStringLiteral("Rendering"), QStringLiteral("Running a script")};
    return activities;
}

const QStringList &BmMinidumpSenderDialog::features()
{
    static const QStringList features = {QStringLiteral("Variations"),
                                         QStringLiteral("Variation rules"),
                                         QStringLiteral("Swatches"),
                                         QStringLiteral("Palettes"),
                                         QStringLiteral("Image export"),
                                         QStringLiteral("PDF export"),
                                         QStringLiteral("3D projects"),
                                         QStringLiteral("Looks"),
                                         QStringLiteral("Lights"),
                                         QStringLiteral("Batch render"),
                                         QStringLiteral("Python scripting"),
                                         QStringLiteral("Disk repositories"),
                                         QStringLiteral("Embedded resources")};
    return features;
}

BmMinidumpSenderDialog::BmMinidumpSenderDialog(const std::string &minidumpPath,
                                               const Oberline::Breakpad::MinidumpMetaData &metadata)
    : MinidumpSenderDialog(minidumpPath, metadata)
{
    const QString dumpName = QFileInfo(QString::fromStdString(minidumpPath)).fileName();
    // Keeps the file name up to its first dot: "ab12.dmp" gives "ab12", and "ab.c.dmp" gives "ab".
    // updateMetaData sends this label's text as the reference, so changing what is shown changes
    // what is reported.
    referenceLabel = new QLabel(dumpName.section(QLatin1Char('.'), 0, 0), this);
    referenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    referenceLabel->setToolTip(QStringLiteral(
        "Unique reference that should be quoted if contacting the Oberline in response to this crash report."));

    emailEdit = new QLineEdit(this);

    areaOfWorkComboBox = promptedComboBox(QStringLiteral("What area were you working in?"), areasOfWork(), this);
    // Filled by hand rather than through promptedComboBox because it needs a second separator. The
    // prompt still sits at index 0, as setChoice expects.
    nodeTypeComboBox = new QComboBox(this);
    nodeTypeComboBox->addItem(QStringLiteral("What type of node were you working with?"));
    nodeTypeComboBox->addItems(nodeTypes());
    // Counted before the separators go in, because each one shifts the items after it. The prompt
    // and 18 types make 19; with the first separator in place, index 17 is "Filter", so the second
    // lands before the last three types: Filter, Effect and Other. A type appended to the list
    // would move that group along by one.
    const int countBeforeSeparators = nodeTypeComboBox->count();
    nodeTypeComboBox->insertSeparator(1);
    nodeTypeComboBox->insertSeparator(countBeforeSeparators - 2);
    doingWhatComboBox
        = promptedComboBox(QStringLiteral("What were you doing at the time of the crash?"), activities(), this);

    auto *featureBox = new QGroupBox(this);
    auto *featureGrid = new QGridLayout(featureBox);
    constexpr int kRowsPerColumn = 4;
    for (int i = 0; i < features().size(); ++i) {
        auto *box = new QCheckBox(features().at(i), featureBox);
        featureCheckBoxes.push_back(box);
        // Fills the grid column by column, four to a column. Feature 5, "PDF export", lands in row
        // 1 of column 1, and the thirteenth feature starts a fourth column.
        featureGrid->addWidget(box, i % kRowsPerColumn, i / kRowsPerColumn);
    }

    descriptionEdit = new QTextEdit(this);
    descriptionEdit->setToolTip(QStringLiteral(
        "Describing what you were doing just before the crash may provide The Oberline with useful information."));

    scriptPathEdit = new QLineEdit(this);
    // Read-only, so the path can change only through setFileToUpload. The field doubles as the
    // storage for the chosen path, which updateMetaData reads back.
    scriptPathEdit->setReadOnly(true);
    auto *browseButton = new QPushButton(QStringLiteral("Browse..."), this);
    auto *scriptRow = new QHBoxLayout;
    scriptRow->addWidget(scriptPathEdit);
    scriptRow->addWidget(browseButton);

    extraFieldsLayout = new QFormLayout;
    extraFieldsLayout->addRow(QStringLiteral("Reference:"), referenceLabel);
    extraFieldsLayout->addRow(QStringLiteral("Email:"), emailEdit);
    extraFieldsLayout->addRow(QString(), areaOfWorkComboBox);
    extraFieldsLayout->addRow(QString(), nodeTypeComboBox);
    extraFieldsLayout->addRow(QString(), doingWhatComboBox);
    extraFieldsLayout->addRow(QStringLiteral("Features:"), featureBox);
    extraFieldsLayout->addRow(QStringLiteral("Description (optional):"), descriptionEdit);
    extraFieldsLayout->addRow(new QLabel(QStringLiteral("Brismo Script:"), this), scriptRow);

    connect(browseButton, &QPushButton::clicked, this, &BmMinidumpSenderDialog::openFileBrowserForFileToUpload);
    // The base layout takes ownership of the nested one. The widgets in it are already children of
    // the dialog, or of the feature box inside it, so they are deleted along with the dialog.
    formLayout->addLayout(extraFieldsLayout);
}

void BmMinidumpSenderDialog::openFileBrowserForFileToUpload()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select File to Upload"));
    // Cancelling the file dialog returns an empty path, and a file chosen earlier is then kept.
    if (!path.isEmpty())
        setFileToUpload(path);
}

// Only records the path; the file is neither opened nor checked here.
void BmMinidumpSenderDialog::setFileToUpload(const QString &path)
{
    scriptPathEdit->setText(path);
}

// Can be called repeatedly, since each call overwrites the earlier values. The email, reference,
// description and script path are set even when empty, while the features and the three choices
// are removed when nothing is selected.
void BmMinidumpSenderDialog::updateMetaData()
{
    metaData.setFieldMetaDataItem("Email", emailEdit->text().toStdString());
    metaData.setFieldMetaDataItem("Reference", referenceLabel->text().toStdString());
    metaData.setFieldMetaDataItem("Description", descriptionEdit->toPlainText().toStdString());
    metaData.setFileMetaDataItem("AttachedScript", scriptPathEdit->text().toStdString());

    QString checked;
    for (const QCheckBox *box : featureCheckBoxes) {
        // Every checked name is followed by a space, so Variations and Looks together give
        // "Variations Looks " with the space at the end. The names follow the order of features(),
        // not the order of clicking.
        if (box->isChecked())
            checked += box->text() + QLatin1Char(' ');
    }
    // What the user has cleared again is no longer sent.
    if (!checked.isEmpty())
        metaData.setFieldMetaDataItem("Features", checked.toStdString());
    else
        metaData.removeFieldMetaDataItem("Features");
    setChoice(metaData, "AreaOfWork", areaOfWorkComboBox);
    setChoice(metaData, "NodeType", nodeTypeComboBox);
    setChoice(metaData, "DoingWhat", doingWhatComboBox);
}

} // namespace Brismo
