/*
 * Shows a window for one crash report and lets the user send it, save it as a JSON bundle or close
 * it. A send runs uploadMinidump() on a worker thread and comes back through a QFutureWatcher:
 * uploadStarted() opens a modal progress dialog, and uploadFinished() closes it and relabels the
 * buttons. A save goes from saveClicked() through createMinidumpBundle(), which collects texts,
 * dump and files and hashes them in a fixed order, to the chosen file. Both paths call
 * updateMetaData(), the hook for subclasses, before they use the metadata.
 */
#include "MinidumpSenderDialog.h"

#include "FileContents.h"
#include "FileSave.h"
#include "Json.h"
#include "ReporterSettings.h"
#include "Resources.h"

#include <QCryptographicHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantList>
#include <QtConcurrent>

#include <cstdlib>
#include <limits>

namespace Oberline {
namespace Breakpad {

namespace {

const char kBuiltInLogo[] = ":/breakpad/images/OberlineLogo.bmp";

void showInformation(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

// Adds a text to the bundle and to its digest.
void addSigned(QVariantMap &bundle, QCryptographicHash &digest, const QString &key, const std::string &value)
{
    bundle.insert(key, QString::fromStdString(value));
    // Only the value is hashed, as raw bytes with no key or separator, so the order of the calls
    // decides the digest.
    digest.addData(value.data(), static_cast<int>(value.size()));
}

void feed(QCryptographicHash &digest, const QByteArray &bytes)
{
    digest.addData(bytes);
}

} // namespace

// A failure without error texts, such as an unreadable reply, gets a general message; otherwise
// each error becomes one line starting with " - ".
QString uploadOutcomeText(const MinidumpUploadResult &result)
{
    if (result.success)
        return QStringLiteral("We have successfully received the crash report. Thanks!");
    if (result.errors.empty())
        return QStringLiteral("The upload failed for an unknown reason. Please try again.");
    QString text = QStringLiteral("The upload failed with the following error(s):\n");
    for (const std::string &error : result.errors)
        text += QStringLiteral(" - ") + QString::fromStdString(error) + QStringLiteral("\n");
    return text;
}

MinidumpSenderDialog::MinidumpSenderDialog(const std::string &minidumpPath, const MinidumpMetaData &metadata)
    : MinidumpSenderDialog(minidumpPath, metadata, QString())
{
}

MinidumpSenderDialog::MinidumpSenderDialog(const std::string &minidumpPath, const MinidumpMetaData &metadata,
                                           const QString &logoPath)
    : QDialog(nullptr)
    , m_minidumpPath(minidumpPath)
    , metaData(metadata)
    , m_logoPath(logoPath)
{
    // Runs after the members are set, since the title needs the product name and the logo its
    // path.
    buildWindow();
}

void MinidumpSenderDialog::buildWindow()
{
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(
        QStringLiteral("%1 %2 Issue Reporter")
            .arg(QString::fromStdString(metaData.productName()), QString::fromStdString(metaData.productVersion())));

    auto *mainLayout = new QVBoxLayout(this);
    auto *upperBox = new QGroupBox(this);
    auto *lowerBox = new QGroupBox(this);
    mainLayout->addWidget(upperBox);
    mainLayout->addWidget(lowerBox);

    // A protected member, so a subclass can add its own widgets below the logo and the disclaimer.
    formLayout = new QVBoxLayout(upperBox);
    auto *logo = new QLabel(upperBox);
    // Called before the pixmap is loaded, because the built-in logo is a Qt resource path.
    initialiseResources();
    logo->setPixmap(QPixmap(m_logoPath.isEmpty() ? QString::fromLatin1(kBuiltInLogo) : m_logoPath));
    logo->setAlignment(Qt::AlignCenter);
    formLayout->addWidget(logo);
    auto *disclaimer = new QLabel(QStringLiteral("This report is for development purposes only and you will not be "
                                                 "contacted.\nFor support, please contact ")
                                      + Settings::supportAddress(),
                                  upperBox);
    formLayout->addWidget(disclaimer);

    auto *buttons = new QHBoxLayout(lowerBox);
    m_sendButton = new QPushButton(QStringLiteral("Send"), lowerBox);
    m_sendButton->setToolTip(
        QStringLiteral("Attempts to send the crash report to the Oberline. Requires internet connection."));
    m_dontSendButton = new QPushButton(QStringLiteral("Don't Send"), lowerBox);
    m_dontSendButton->setToolTip(QStringLiteral("Do not send the crash report to the Oberline. Closes the dialog."));
    auto *saveButton = new QPushButton(QStringLiteral("Save Report..."), lowerBox);
    saveButton->setToolTip(QStringLiteral(
        "Save the crash report offline as JSON. This can be submitted to the Oberline at a later date."));
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_dontSendButton);
    buttons->addWidget(saveButton);
    // accept() is virtual, so an override in a subclass runs when Send is clicked.
    connect(m_sendButton, &QPushButton::clicked, this, &MinidumpSenderDialog::accept);
    connect(m_dontSendButton, &QPushButton::clicked, this, &MinidumpSenderDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &MinidumpSenderDialog::saveClicked);
}

// Nothing to collect here; a subclass with input widgets overrides this to copy them into
// metaData.
void MinidumpSenderDialog::updateMetaData()
{
}

// Does not call QDialog::accept(), which would close the window before the outcome is known. It
// returns once the upload is handed to the worker; the outcome arrives in uploadFinished().
void MinidumpSenderDialog::accept()
{
    updateMetaData();

    // A minimum and maximum of 0 give a busy indicator, as the upload reports no progress.
    m_progressDialog = new QProgressDialog(QStringLiteral("Uploading crash report..."), QString(), 0, 0, this,
                                           Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_progressDialog->setWindowTitle(QStringLiteral("Uploading Crash Report"));
    m_progressDialog->setCancelButton(nullptr);
    // Shown through exec() when the upload starts, not by its own timer.
    m_progressDialog->setMinimumDuration(std::numeric_limits<int>::max());

    auto *watcher = new QFutureWatcher<MinidumpUploadResult>(this);
    // Connected before setFuture(), because signals of a future that starts or ends earlier could
    // otherwise be missed.
    connect(watcher, &QFutureWatcherBase::started, this, &MinidumpSenderDialog::uploadStarted);
    connect(watcher, &QFutureWatcherBase::finished, this, &MinidumpSenderDialog::uploadFinished);
    // The worker gets its own copies, so it does not touch members that the window may change or
    // destroy meanwhile.
    const std::string path = m_minidumpPath;
    const MinidumpMetaData copy = metaData;
    m_uploadFuture = QtConcurrent::run([path, copy] { return uploadMinidump(path, copy); });
    watcher->setFuture(m_uploadFuture);
}

void MinidumpSenderDialog::uploadStarted()
{
    // The upload may be over before this runs; its finished() then already
    // waits in the queue and ends the progress dialog at once.
    if (m_progressDialog && !m_uploadFuture.isFinished())
        m_progressDialog->exec();
}

void MinidumpSenderDialog::uploadFinished()
{
    // reset() hides the progress dialog, which ends the exec() loop that uploadStarted() may be
    // waiting in.
    if (m_progressDialog)
        m_progressDialog->reset();
    const MinidumpUploadResult result = m_uploadFuture.result();
    if (result.success) {
        // A report that was taken is not sent twice, and the second button now only closes the
        // window.
        m_sendButton->setEnabled(false);
        m_dontSendButton->setText(QStringLiteral("Close"));
        m_dontSendButton->setToolTip(QStringLiteral("Closes the dialog."));
        showInformation(this, QStringLiteral("Upload Succeeded"), uploadOutcomeText(result));
    } else {
        // Send stays enabled, so another click runs accept() again with freshly collected
        // metadata.
        m_sendButton->setText(QStringLiteral("Resend"));
        m_sendButton->setToolTip(
            QStringLiteral("Attempts to resend the crash report to the Oberline. Requires internet connection."));
        showInformation(this, QStringLiteral("Upload Failed"), uploadOutcomeText(result));
    }
}

void MinidumpSenderDialog::saveClicked()
{
    // baseName() stops at the first dot, so "/tmp/ab12.dmp" proposes "ab12".
    const QString proposed = QFileInfo(QString::fromStdString(m_minidumpPath)).baseName();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), proposed, QString());
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    saveMinidumpBundle(path);
}

// Building, serialising and writing each have their own message and stop the rest on failure, so
// no file is written unless the whole bundle was built.
void MinidumpSenderDialog::saveMinidumpBundle(const QString &path)
{
    bool success = false;
    std::string error;
    const QVariantMap bundle = createMinidumpBundle(success, error);
    if (!success) {
        showInformation(this, QStringLiteral("Save Failed"), QString::fromStdString(error));
        return;
    }
    const QByteArray text = Json::serialize(QVariant(bundle), success);
    if (!success) {
        showInformation(this, QStringLiteral("Save Failed"), QStringLiteral("Couldn't serialise crash report data."));
        return;
    }
    // The bundle holds the dump and the user's e-mail: readable by the user
    // alone from the moment it exists.
    const bool saved = Oberline::Base::SaveFile(
        path, [&text](QIODevice &file) { return file.write(text) == text.size(); }, nullptr,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!saved) {
        showInformation(this, QStringLiteral("Save Failed"),
                        QStringLiteral("Failed to save crash report bundle to '%1'").arg(path));
    }
}

// The digest takes the seven texts in the order below, then the dump's name and data, each field,
// each file and last the signature block. Whoever checks "sig" must feed the same bytes in the
// same order, so moving one of these steps changes the signature.
QVariantMap MinidumpSenderDialog::createMinidumpBundle(bool &success, std::string &error)
{
    // Set first, so that each early return reports failure.
    success = false;
    error.clear();
    updateMetaData();

    QVariantMap bundle;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    addSigned(bundle, digest, QStringLiteral("ObProductName"), metaData.productName());
    addSigned(bundle, digest, QStringLiteral("ObProductVersion"), metaData.productVersion());
    addSigned(bundle, digest, QStringLiteral("ObTargetOS"), metaData.targetOS());
    addSigned(bundle, digest, QStringLiteral("ObBuildDateTime"), metaData.buildDateTime());
    addSigned(bundle, digest, QStringLiteral("ObStartTime"), formatUtcTime(metaData.startTime()));
    addSigned(bundle, digest, QStringLiteral("ObStopTime"), formatUtcTime(metaData.stopTime()));
    const char *session = std::getenv("OB_SESSION_ID");
    // The key is present even when the variable is unset, with an empty text that adds nothing to
    // the digest.
    addSigned(bundle, digest, QStringLiteral("ObSessionID"), session ? std::string(session) : std::string());

    QByteArray contents;
    std::string reason;
    if (!readWholeFile(m_minidumpPath, contents, reason)) {
        error = "Couldn't read minidump file '" + m_minidumpPath + "'.";
        return QVariantMap();
    }
    const QString dumpName = QFileInfo(QString::fromStdString(m_minidumpPath)).fileName();
    // JSON has no binary type, so the dump travels as Base64, and the digest covers that text, not
    // the raw bytes.
    const QByteArray dumpData = contents.toBase64();
    QVariantMap minidump;
    minidump.insert(QStringLiteral("name"), dumpName);
    minidump.insert(QStringLiteral("data"), QString::fromLatin1(dumpData));
    feed(digest, dumpName.toUtf8());
    feed(digest, dumpData);
    bundle.insert(QStringLiteral("minidump"), minidump);

    QVariantMap fields;
    // The map is sorted by name, so the same fields reach the digest in the same order on each
    // run.
    for (const auto &field : metaData.fieldMetaData()) {
        fields.insert(QString::fromStdString(field.first), QString::fromStdString(field.second));
        feed(digest, QByteArray::fromStdString(field.first));
        feed(digest, QByteArray::fromStdString(field.second));
    }

    QVariantList files;
    for (const auto &file : metaData.fileMetaData()) {
        // A file item without a path is left out of both the bundle and the digest.
        if (file.second.empty())
            continue;
        if (!readWholeFile(file.second, contents, reason)) {
            error = "Couldn't read metadata file '" + file.second + "'.";
            return QVariantMap();
        }
        const QString fileName = QFileInfo(QString::fromStdString(file.second)).fileName();
        const QByteArray data = contents.toBase64();
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), QString::fromStdString(file.first));
        entry.insert(QStringLiteral("filename"), fileName);
        entry.insert(QStringLiteral("data"), QString::fromLatin1(data));
        feed(digest, QByteArray::fromStdString(file.first));
        feed(digest, fileName.toUtf8());
        feed(digest, data);
        files.append(entry);
    }
    bundle.insert(QStringLiteral("fields"), fields);
    bundle.insert(QStringLiteral("files"), files);

    // The block goes into the digest but not into the bundle. The 20 digest bytes then become 40
    // hex characters.
    feed(digest, Settings::bundleSignatureBlock());
    bundle.insert(QStringLiteral("sig"), QString::fromLatin1(digest.result().toHex()));
    success = true;
    return bundle;
}

} // namespace Breakpad
} // namespace Oberline
