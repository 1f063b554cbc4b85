#pragma once

#include "MinidumpMetaData.h"
#include "MinidumpUpload.h"

#include <QDialog>
#include <QFuture>
#include <QString>
#include <QVariantMap>

#include <string>

class QProgressDialog;
class QPushButton;
class QVBoxLayout;

namespace Oberline {
namespace Breakpad {

// The window in which the user sends, resends, discards or saves one crash report.
class MinidumpSenderDialog : public QDialog
{
    Q_OBJECT

public:
    MinidumpSenderDialog(const std::string &minidumpPath, const MinidumpMetaData &metadata);
    // An empty logo path means the built-in logo.
    MinidumpSenderDialog(const std::string &minidumpPath, const MinidumpMetaData &metadata, const QString &logoPath);

    // Starts a send; the dialog stays open.
    void accept() override;

    // The report as a signed bundle; on failure `success` is false and `error` says why.
    QVariantMap createMinidumpBundle(bool &success, std::string &error);

    const MinidumpMetaData &metadata() const { return metaData; }
    const std::string &minidumpPath() const { return m_minidumpPath; }

public slots:
    void uploadStarted();
    void uploadFinished();
    void saveClicked();
    void saveMinidumpBundle(const QString &path);

protected:
    // Called first by every send and every bundle build, so that a
    // subclass's inputs are in the metadata before either uses it.
    virtual void updateMetaData();

    std::string m_minidumpPath;
    MinidumpMetaData metaData;
    QString m_logoPath;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_dontSendButton = nullptr;
    QVBoxLayout *formLayout = nullptr;
    QProgressDialog *m_progressDialog = nullptr;
    QFuture<MinidumpUploadResult> m_uploadFuture;

private:
    void buildWindow();
};

// The text shown after a finished send.
QString uploadOutcomeText(const MinidumpUploadResult &result);

} // namespace Breakpad
} // namespace Oberline
