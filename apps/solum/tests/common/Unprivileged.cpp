#include "Unprivileged.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace TestSupport {

namespace {

void switchAndRun(const std::function<void()> &cases)
{
    // Supplementary groups first, then the group while still allowed, then the user.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) {
        std::fprintf(stderr, "cannot switch to user %u\n", kUnprivilegedId);
        std::_Exit(2);
    }
    // A child's own report is not printed: its failures go to stderr, which
    // the parent shows with the failed exit code.
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        cases();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult &result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        ++failed;
        std::fprintf(stderr, "%s:%d: as user %u: %s\n", result.file_name() ? result.file_name() : "?",
                     result.line_number(), kUnprivilegedId, result.message());
    }
    std::fflush(stderr);
    std::_Exit(failed ? 1 : 0);
}

// Whether every folder from the root down to `path` lets others pass.
bool othersCanReach(const QString &path)
{
    for (QString folder = QDir::cleanPath(path);; folder = QFileInfo(folder).path()) {
        struct stat status;
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return false;
        if (folder == QLatin1String("/"))
            return true;
    }
}

// A new folder, mode 1777, below the temporary folder or else below /tmp;
// empty with `reason` set when neither can be reached by other users.
QString makeSharedFolder(QString &reason)
{
    for (const QString &base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        if (!othersCanReach(base)) {
            reason += base + QStringLiteral(" cannot be reached by other users; ");
            continue;
        }
        QByteArray name = QFile::encodeName(base + QStringLiteral("/hueloom-unprivileged-XXXXXX"));
        if (!::mkdtemp(name.data())) {
            reason += base + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("; ");
            continue;
        }
        if (::chmod(name.constData(), 01777) != 0) {
            reason += QFile::decodeName(name) + QStringLiteral(": cannot be made world-writable; ");
            ::rmdir(name.constData());
            continue;
        }
        return QFile::decodeName(name);
    }
    return QString();
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value)
        : m_name(name)
        , m_had(std::getenv(name) != nullptr)
        , m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

void runUnprivileged(const std::function<void()> &cases)
{
    if (::geteuid() != 0) {
        cases();
        return;
    }
    QString reason;
    const QString shared = makeSharedFolder(reason);
    if (shared.isEmpty()) {
        ADD_FAILURE() << "cannot make a folder user " << kUnprivilegedId << " can write in: " << reason.toStdString();
        return;
    }
    {
        const ScopedVariable temporary("TMPDIR", shared);
        // The X server lets in whoever holds its cookie: a readable copy.
        std::unique_ptr<ScopedVariable> authority;
        const QString cookie = QFile::decodeName(qgetenv("XAUTHORITY"));
        if (!cookie.isEmpty() && QFile::exists(cookie)) {
            const QString copy = shared + QStringLiteral("/Xauthority");
            if (QFile::copy(cookie, copy)
                && QFile::setPermissions(copy,
                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
                authority.reset(new ScopedVariable("XAUTHORITY", copy));
        }
        // The child starts afresh and runs only this test up to here: no
        // threads of earlier tests are copied into it.
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        EXPECT_EXIT(switchAndRun(cases), ::testing::ExitedWithCode(0), "");
    }
    if (!QDir(shared).removeRecursively())
        ADD_FAILURE() << "cannot remove " << shared.toStdString();
}

QString closedToUnprivileged(const QString &path)
{
    QString folder = QFileInfo(path).absoluteFilePath();
    for (;;) {
        struct stat status;
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return folder;
        if (folder == QLatin1String("/"))
            return QString();
        folder = QFileInfo(folder).path();
    }
}

} // namespace TestSupport
