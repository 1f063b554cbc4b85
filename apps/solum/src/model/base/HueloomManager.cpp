/*
 * Reports the built-in version numbers and fetches the latest published version over the network.
 * latestVersion makes a blocking call out of an asynchronous request with a local event loop and a
 * timer, then passes a bounded part of the body to parseVersionReply. A failed request gives an
 * empty list, while a reply that arrives gives three numbers whatever it contains.
 */
#include "model/base/HueloomManager.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace Hueloom {

namespace {

const char kVersionUrlVariable[] = "ObProductVerUrl";
const char kDefaultVersionUrl[]
    = "https://versions.hueloom.invalid/api/products/by-f2-code/hulm/current-version-number/";
const qint64 kMaxReplyBytes = 128;

} // namespace

HueloomManager::HueloomManager()
{
    // Deleted directly by DestroySingleton(), never through its count: the
    // reference it holds on itself keeps others' temporary pointers from
    // deleting it.
    incReferences();
}

HueloomManager::~HueloomManager() = default;

QList<int> HueloomManager::currentVersion() const
{
    return {kVersionMajor, kVersionMinor, kVersionRelease};
}

int HueloomManager::currentBuild() const
{
    return kVersionBuildNumber;
}

QList<int> HueloomManager::parseVersionReply(const QByteArray &body)
{
    QByteArray bytes = body.left(kMaxReplyBytes).trimmed();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QString text = QString::fromLatin1(bytes);
    // Pieces past the third are ignored and absent ones become 0: "12.3" gives [12, 3, 0] and
    // "1.2v3.4" gives [1, 2, 3].
    static const QRegularExpression separators(QStringLiteral("[\\.vV]"));
    const QStringList pieces = text.split(separators, Qt::KeepEmptyParts);
    QList<int> version;
    for (int i = 0; i < 3; ++i) {
        // An empty or non-numeric piece counts as 0.
        version.append(i < pieces.size() ? pieces.at(i).toInt(nullptr, 10) : 0);
    }
    return version;
}

QList<int> HueloomManager::latestVersion() const
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A variable that is set replaces the default address, even when its value is empty.
    const QString address = environment.contains(QLatin1String(kVersionUrlVariable))
                                ? environment.value(QLatin1String(kVersionUrlVariable))
                                : QString::fromLatin1(kDefaultVersionUrl);
    const QUrl url(address, QUrl::TolerantMode);

    QEventLoop loop;
    QNetworkAccessManager manager;
    QObject::connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);

    // Aborting makes the reply finish with an error, which ends the loop.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    timeout.start(kLatestVersionTimeoutMs);

    // A finished signal sent before exec cannot end a loop started afterwards, so a reply that is
    // already complete skips the loop.
    if (!reply->isFinished())
        loop.exec();
    timeout.stop();
    if (!reply->isFinished())
        reply->abort();

    QList<int> result;
    if (reply->error() == QNetworkReply::NoError)
        result = parseVersionReply(reply->read(kMaxReplyBytes));
    // Deleted before the manager on the stack, which is its parent, goes out of scope.
    delete reply;
    return result;
}

} // namespace Hueloom
