#pragma once

#include "breakpad/MinidumpSenderDialog.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace Brismo {

// The report dialog with a form for a contact, a description, the work the
// user was doing and one file to attach.
class BmMinidumpSenderDialog : public Oberline::Breakpad::MinidumpSenderDialog
{
    Q_OBJECT

public:
    BmMinidumpSenderDialog(const std::string &minidumpPath, const Oberline::Breakpad::MinidumpMetaData &metadata);

    static const QStringList &areasOfWork();
    static const QStringList &nodeTypes();
    static const QStringList &activities();
    static const QStringList &features();

public slots:
    void openFileBrowserForFileToUpload();
    void setFileToUpload(const QString &path);

protected:
    void updateMetaData() override;

    QFormLayout *extraFieldsLayout = nullptr;
    QLineEdit *emailEdit = nullptr;
    QLabel *referenceLabel = nullptr;
    QTextEdit *descriptionEdit = nullptr;
    QLineEdit *scriptPathEdit = nullptr;
    std::vector<QCheckBox *> featureCheckBoxes;
    QComboBox *areaOfWorkComboBox = nullptr;
    QComboBox *nodeTypeComboBox = nullptr;
    QComboBox *doingWhatComboBox = nullptr;
};

} // namespace Brismo
