/*
 * Tests the sender dialog from its window texts to the finished upload. The fixture writes a small
 * dump and a notes file into a temporary folder and describes them in metadata, from which each
 * test builds its own dialog. The dialog turns these into a bundle, a map with a signature over
 * its contents, which is either inspected directly or saved as JSON; sending is tested against a
 * local HTTPS server. Modal windows would stop a test, so handlers that answer them must be in
 * place before the action that opens them. Settings and environment variables are set per test,
 * because both influence the bundle.
 */
#include "TestSupport.h"

#include "breakpad/Json.h"
#include "breakpad/MinidumpSenderDialog.h"
#include "breakpad/ReporterSettings.h"
#include "breakpad/Resources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace CrashReporterTest;
using namespace Oberline::Breakpad;

namespace {

// A subclass that adds one input of its own through the hook.
class TestDialog : public MinidumpSenderDialog
{
public:
    using MinidumpSenderDialog::MinidumpSenderDialog;
    std::string input = "first";
    int hookCalls = 0;

    // Finds a button by its exact current text and returns null if there is none. Since the dialog
    // relabels buttons as an upload proceeds, the result also tells which state the dialog is in.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

protected:
    // Copies the input at the moment of the call, so a test can change it between two sends and
    // see which value was used. The counter shows how often the dialog asks for fresh input.
    void updateMetaData() override
    {
        ++hookCalls;
        metaData.setFieldMetaDataItem("Extra", input);
    }
};

struct SeenBox
{
    QString title;
    QString text;
};

// Answers message boxes with Ok and remembers what they said.
class MessageBoxes
{
public:
    MessageBoxes()
        : m_handler([this](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            // Title and text are copied before the click, since the click closes the box.
            seen.push_back({box->windowTitle(), box->text()});
            box->button(QMessageBox::Ok)->click();
            return true;
        })
    {
    }
    // Declared before the handler, whose callback writes into it, so that it is built earlier and
    // destroyed later.
    std::vector<SeenBox> seen;

private:
    ModalHandler m_handler;
};

class SenderDialogTest : public ::testing::Test
{
protected:
    SenderDialogTest()
        : m_session("OB_SESSION_ID", std::nullopt)
        , m_metadata("Hueloom", "2.2v3", "Linux", "2017-04-24T22:50:12")
    {
        initialiseResources();
        // The length is given because the contents include zero bytes, at which the constructor
        // would otherwise stop. 4 letters, 2 high bytes, 2 zeros and the 9 characters of "dump
        // body" make 17.
        m_dumpPath = writeFile("x.dmp", QByteArray("MDMP\x93\xa7\0\0dump body", 17));
        m_metadata.setFieldMetaDataItem("Email", "someone@example.invalid");
        m_metadata.setFileMetaDataItem("Notes", writeFile("notes.txt", "some notes"));
        // An item with an empty path stands for an attachment the user did not choose; the bundle
        // test expects it to be left out.
        m_metadata.setFileMetaDataItem("Nothing", "");
    }

    // Returns the full path. The data is flushed when the QFile goes out of scope, so callers can
    // read the file at once.
    std::string writeFile(const QString &name, const QByteArray &contents)
    {
        QFile file(m_folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return file.fileName().toStdString();
    }

    // Uses an expectation because the ASSERT macros need a function returning void. After a
    // failure the test goes on with whatever map came back.
    QVariantMap bundle(TestDialog &dialog)
    {
        bool success = false;
        std::string error;
        const QVariantMap result = dialog.createMinidumpBundle(success, error);
        EXPECT_TRUE(success) << error;
        return result;
    }

    IsolatedSettings m_settings;
    ScopedEnvironment m_session;
    QTemporaryDir m_folder;
    std::string m_dumpPath;
    MinidumpMetaData m_metadata;
};

} // namespace

// A result counts as a success until told otherwise. A failure without error texts gets the
// general message, and with them one " - " line per error, each ending in a newline.
TEST(SenderDialogText, UploadOutcomes)
{
    MinidumpUploadResult success;
    MinidumpUploadResult unknown;
    unknown.success = false;
    MinidumpUploadResult two;
    two.success = false;
    two.errors = {"a", "b"};
    EXPECT_EQ(uploadOutcomeText(success), "We have successfully received the crash report. Thanks!");
    EXPECT_EQ(uploadOutcomeText(unknown), "The upload failed for an unknown reason. Please try again.");
    EXPECT_EQ(uploadOutcomeText(two), "The upload failed with the following error(s):\n - a\n - b\n");
}

TEST_F(SenderDialogTest, WindowShowsProductLogoDisclaimerAndButtons)
{
    // Set before the dialog is built, because the address is expected in a label created with the
    // window.
    m_settings.set("report/supportAddress", "help@example.invalid");
    TestDialog dialog(m_dumpPath, m_metadata);
    EXPECT_EQ(dialog.windowTitle(), "Hueloom 2.2v3 Issue Reporter");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    bool logo = false;
    bool disclaimer = false;
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        // Labels holding only text return a null pixmap, so the size check applies just to labels
        // that show a picture.
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        if (!pixmap.isNull()) {
            logo = true;
            EXPECT_EQ(pixmap.size(), QSize(55, 55));
        }
        if (label->text()
            == "This report is for development purposes only and you will not be contacted.\n"
               "For support, please contact help@example.invalid")
            disclaimer = true;
    }
    EXPECT_TRUE(logo);
    EXPECT_TRUE(disclaimer);
    ASSERT_NE(dialog.button("Send"), nullptr);
    ASSERT_NE(dialog.button("Don't Send"), nullptr);
    ASSERT_NE(dialog.button("Save Report..."), nullptr);
    EXPECT_EQ(dialog.button("Don't Send")->toolTip(),
              "Do not send the crash report to the Oberline. Closes the dialog.");
}

// Checks the bundle piece by piece, then recomputes the signature independently from those pieces.
// A change to the order or form of the signed data has to be made in both places.
TEST_F(SenderDialogTest, BundleHoldsTheReportAndItsSignature)
{
    TestDialog dialog(m_dumpPath, m_metadata);
    const QVariantMap result = bundle(dialog);
    // Building the bundle runs the hook once, which is how "Extra" gets into the fields below
    // without the test setting it.
    EXPECT_EQ(dialog.hookCalls, 1);

    // QVariantMap sorts its keys by character code, so the capitalised names come before the
    // lower-case ones. The session ID is present, though empty, when the variable is not set.
    EXPECT_EQ(result.keys(),
              (QStringList{"ObBuildDateTime", "ObProductName", "ObProductVersion", "ObSessionID", "ObStartTime",
                           "ObStopTime", "ObTargetOS", "fields", "files", "minidump", "sig"}));
    EXPECT_EQ(result.value("ObSessionID"), QVariant(QString("")));
    EXPECT_EQ(result.value("ObStartTime").toString().toStdString(), formatUtcTime(m_metadata.startTime()));
    const QVariantMap minidump = result.value("minidump").toMap();
    EXPECT_EQ(minidump.value("name"), QVariant(QString("x.dmp")));
    EXPECT_EQ(QByteArray::fromBase64(minidump.value("data").toString().toLatin1()),
              QByteArray("MDMP\x93\xa7\0\0dump body", 17));
    EXPECT_EQ(result.value("fields").toMap(),
              (QVariantMap{{"Email", QString("someone@example.invalid")}, {"Extra", QString("first")}}));
    const QVariantList files = result.value("files").toList();
    // Two file items were set, but the one with the empty path is skipped.
    ASSERT_EQ(files.size(), 1);
    const QVariantMap notes = files[0].toMap();
    EXPECT_EQ(notes.value("name"), QVariant(QString("Notes")));
    EXPECT_EQ(notes.value("filename"), QVariant(QString("notes.txt")));
    EXPECT_EQ(QByteArray::fromBase64(notes.value("data").toByteArray()), "some notes");

    // The recipe: the texts in order, the dump, the fields, the files, then the key block.
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const char *key :
         {"ObProductName", "ObProductVersion", "ObTargetOS", "ObBuildDateTime", "ObStartTime", "ObStopTime"})
        digest.addData(result.value(key).toString().toUtf8());
    digest.addData("x.dmp");
    // The digest takes the base64 text as it stands in the bundle, not the raw bytes of the dump.
    // The same goes for the attached file.
    digest.addData(minidump.value("data").toString().toLatin1());
    // Names and values are joined without separators, in key order: "Email" and its value, then
    // "Extra" and "first". The empty session ID adds no bytes, so it does not appear in this
    // recipe.
    digest.addData("Emailsomeone@example.invalidExtrafirst");
    digest.addData("Notesnotes.txt");
    digest.addData(notes.value("data").toString().toLatin1());
    digest.addData(Settings::builtInSignatureBlock());
    const QString sig = result.value("sig").toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(sig).hasMatch()) << sig.toStdString();
    // The 20 bytes of a SHA-1 digest give 40 hex digits, in lower case as toHex() writes them.
    EXPECT_EQ(sig, QString::fromLatin1(digest.result().toHex()));

    bool written = false;
    const QByteArray text = Json::serialize(QVariant(result), written);
    ASSERT_TRUE(written);
    // The key order must survive writing: the JSON text lists the keys in the order of the map.
    EXPECT_LT(text.indexOf("\"ObBuildDateTime\""), text.indexOf("\"ObTargetOS\""));
    EXPECT_LT(text.indexOf("\"files\""), text.indexOf("\"minidump\""));
    EXPECT_LT(text.indexOf("\"minidump\""), text.indexOf("\"sig\""));
}

TEST_F(SenderDialogTest, SignatureFollowsEveryInput)
{
    // Builds a new dialog for each call, so nothing carries over from one signature to the next.
    const auto signature = [this](const MinidumpMetaData &metadata, const std::string &dump) {
        TestDialog dialog(dump, metadata);
        return bundle(dialog).value("sig").toString();
    };
    const QString base = signature(m_metadata, m_dumpPath);
    // Equal input must give an equal signature, otherwise the inequalities below would prove
    // nothing.
    EXPECT_EQ(signature(m_metadata, m_dumpPath), base);
    {
        // A variable set to an empty string signs the same as one that is not set.
        ScopedEnvironment empty("OB_SESSION_ID", std::string());
        EXPECT_EQ(signature(m_metadata, m_dumpPath), base);
    }

    struct Row
    {
        const char *name;
        std::function<void(MinidumpMetaData &, std::string &)> change;
    };
    const Row rows[] = {
        {"product name",
         [](MinidumpMetaData &m, std::string &) {
             m = MinidumpMetaData("Hueloom!", m.productVersion(), m.targetOS(), m.buildDateTime());
         }},
        {"field value", [](MinidumpMetaData &m, std::string &) { m.setFieldMetaDataItem("Email", "other"); }},
        {"field name",
         [](MinidumpMetaData &m, std::string &) {
             // The value stays the same and the name loses one letter, so the signed text changes
             // from "Emailsomeone" to "Emaisomeone" at its start. This shows that names are signed
             // as well as values.
             m.removeFieldMetaDataItem("Email");
             m.setFieldMetaDataItem("Emai", "someone@example.invalid");
         }},
        {"attached file",
         [this](MinidumpMetaData &m, std::string &) {
             // The contents are identical to the first notes file, so only the file name can make
             // the difference.
             m.setFileMetaDataItem("Notes", writeFile("notes2.txt", "some notes"));
         }},
        {"dump contents",
         [this](MinidumpMetaData &, std::string &dump) {
             // The file goes into another folder to keep the name x.dmp. The signed name is then
             // unchanged, and the difference comes from the contents alone.
             QDir(m_folder.path()).mkdir("other");
             dump = writeFile("other/x.dmp", "MDMP");
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MinidumpMetaData changed = m_metadata;
        std::string dump = m_dumpPath;
        row.change(changed, dump);
        EXPECT_NE(signature(changed, dump), base);
    }
    {
        SCOPED_TRACE("session");
        ScopedEnvironment session("OB_SESSION_ID", std::string("s-1"));
        EXPECT_NE(signature(m_metadata, m_dumpPath), base);
    }
    {
        SCOPED_TRACE("signature block setting");
        // The setting holds the key block as base64. It stays in force until the test ends, so a
        // comparison with base added after this one would see the other key.
        m_settings.set("report/signatureBlock", QString::fromLatin1(QByteArray("another key").toBase64()));
        EXPECT_NE(signature(m_metadata, m_dumpPath), base);
    }
}

// Each row makes one file unreadable and takes it through both routes: building the bundle
// directly, where the error comes back as text, and saving, where the same text must appear in a
// message box.
TEST_F(SenderDialogTest, UnreadableFilesFailTheBundle)
{
    const std::string missingDump = m_folder.filePath("gone.dmp").toStdString();
    const std::string missingNotes = m_folder.filePath("gone.txt").toStdString();
    MinidumpMetaData missingFile = m_metadata;
    missingFile.setFileMetaDataItem("Notes", missingNotes);
    struct Row
    {
        const char *name;
        std::string dump;
        MinidumpMetaData metadata;
        std::string error;
    };
    const Row rows[] = {
        {"dump", missingDump, m_metadata, "Couldn't read minidump file '" + missingDump + "'."},
        {"attached file", m_dumpPath, missingFile, "Couldn't read metadata file '" + missingNotes + "'."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TestDialog dialog(row.dump, row.metadata);
        // Starts as true so that the check proves the call itself reports the failure.
        bool success = true;
        std::string error;
        dialog.createMinidumpBundle(success, error);
        EXPECT_FALSE(success);
        EXPECT_EQ(error, row.error);

        const QString target = m_folder.filePath("bundle.json");
        // Created anew for each row, so the count below starts from zero.
        MessageBoxes boxes;
        dialog.saveMinidumpBundle(target);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, "Save Failed");
        EXPECT_EQ(boxes.seen[0].text.toStdString(), row.error);
        // The bundle fails before anything is written, so not even an empty file may be left
        // behind. Both rows use the same target, which makes this matter for the next one too.
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(SenderDialogTest, SaveWritesTheBundleAsJson)
{
    TestDialog dialog(m_dumpPath, m_metadata);
    const QString target = m_folder.filePath("report");
    dialog.saveMinidumpBundle(target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool success = false;
    const QVariantMap saved = Json::parse(QString::fromUtf8(file.readAll()), success).toMap();
    ASSERT_TRUE(success);
    // Parsing the saved text gives back the same map as building the bundle again, so nothing is
    // lost in JSON and a second build from the same dialog does not differ.
    EXPECT_EQ(saved, bundle(dialog));

    // The dump and the e-mail are for the user alone, also where the target
    // existed with wider permissions.
    const QString shared = m_folder.filePath("shared.json");
    {
        // Creates the file with mode 0644 first, and the block closes it before the dialog saves
        // over it. A mode applied only when a file is created would leave this one readable by
        // others.
        QFile old(shared);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther));
    }
    dialog.saveMinidumpBundle(shared);
    for (const QString &path : {target, shared}) {
        // The keyword struct is needed because a function named stat exists too and hides the type
        // name.
        struct stat status
        { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        // The mask keeps the permission bits and drops the file type, which st_mode also holds.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << path.toStdString();
    }

    MessageBoxes boxes;
    // The parent folder does not exist, so opening the file fails whatever rights the test runs
    // with.
    const QString unwritable = m_folder.filePath("no/such/folder/report.json");
    dialog.saveMinidumpBundle(unwritable);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Save Failed");
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Failed to save crash report bundle to '%1'").arg(unwritable));
}

TEST_F(SenderDialogTest, SaveButtonProposesTheDumpNameAndCancelWritesNothing)
{
    TestDialog dialog(m_dumpPath, m_metadata);
    dialog.show();
    const QStringList before = QDir(m_folder.path()).entryList(QDir::Files);
    QString caption;
    QString proposed;
    bool cancel = true;
    ModalHandler fileDialogs([&](QWidget *modal) {
        auto *fileDialog = qobject_cast<QFileDialog *>(modal);
        if (!fileDialog)
            return false;
        caption = fileDialog->windowTitle();
        // value(0) gives an empty string if nothing is selected, where at(0) would not be allowed.
        proposed = fileDialog->selectedFiles().value(0);
        if (cancel) {
            fileDialog->reject();
        } else {
            chooseInFileDialog(fileDialog, m_folder.filePath("chosen"));
        }
        return true;
    });
    QTest::mouseClick(dialog.button("Save Report..."), Qt::LeftButton);
    EXPECT_EQ(caption, "Save File");
    // The proposal is the dump's file name without its extension: x.dmp becomes x.
    EXPECT_EQ(QFileInfo(proposed).fileName(), "x");
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), before);

    cancel = false;
    QTest::mouseClick(dialog.button("Save Report..."), Qt::LeftButton);
    // The report lands under exactly the name the user picked; no ".json" is added.
    EXPECT_TRUE(QFile::exists(m_folder.filePath("chosen")));
    EXPECT_FALSE(QFile::exists(m_folder.filePath("chosen.json")));
}

// Follows one dialog through a rejected upload and a successful resend. The server and the
// environment are declared before the dialog, so they are still there when it is destroyed.
TEST_F(SenderDialogTest, SendAndResendReachTheServiceWithTheHookInput)
{
    TestHttpsServer server;
    ScopedEnvironment address("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", server.url().toStdString());
    ScopedEnvironment trust("CURL_CA_BUNDLE", fixturePath("ca.pem").toStdString());
    CapturedLog log;
    server.setReplies({{200, "{\"errors\":[\"a\",\"b\"]}", TestReply::Normal}});

    TestDialog dialog(m_dumpPath, m_metadata);
    dialog.show();
    MessageBoxes boxes;
    QTest::mouseClick(dialog.button("Send"), Qt::LeftButton);
    // The upload finishes after the click has returned, so the test waits for the message box
    // instead of checking at once.
    ASSERT_TRUE(waitUntil([&] { return boxes.seen.size() == 1; }));
    EXPECT_EQ(boxes.seen[0].title, "Upload Failed");
    EXPECT_EQ(boxes.seen[0].text, "The upload failed with the following error(s):\n - a\n - b\n");
    // A reply with status 200 that lists errors still counts as a failed upload, and one press of
    // Send leads to three requests here.
    EXPECT_EQ(server.requests().size(), 3u);
    // Looked up again by its new label, since the text changes from "Send" once the upload has
    // failed.
    QPushButton *resend = dialog.button("Resend");
    ASSERT_NE(resend, nullptr);
    EXPECT_TRUE(resend->isEnabled());
    EXPECT_EQ(resend->toolTip(), "Attempts to resend the crash report to the Oberline. Requires internet connection.");
    EXPECT_NE(dialog.button("Don't Send"), nullptr);

    server.setReplies({{200, "{\"errors\":[]}", TestReply::Normal}});
    // Changed after the first send, so finding this value in the last request proves that a resend
    // collects the input again.
    dialog.input = "changed";
    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return boxes.seen.size() == 2; }));
    EXPECT_EQ(boxes.seen[1].title, "Upload Succeeded");
    EXPECT_EQ(boxes.seen[1].text, "We have successfully received the crash report. Thanks!");
    EXPECT_FALSE(resend->isEnabled());
    QPushButton *close = dialog.button("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), "Closes the dialog.");

    const std::vector<TestRequest> requests = server.requests();
    // Three requests from the failed send and one from the successful resend.
    ASSERT_EQ(requests.size(), 4u);
    QByteArray extra;
    for (const TestPart &part : requests.back().parts()) {
        if (part.name == "Extra")
            extra = part.data;
    }
    EXPECT_EQ(extra, "changed");
    // The hook runs once per press of the button, not once per request: two calls against four
    // requests.
    EXPECT_EQ(dialog.hookCalls, 2);

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // The result is Rejected even after a successful upload, so it does not tell a caller whether
    // the report arrived.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
