#include "ReporterSettings.h"

#include <QSettings>

#include <cstdint>

namespace Oberline {
namespace Breakpad {
namespace Settings {

namespace {

const char kDefaultUploadAddress[] = "https://crash-reports.example.invalid/submit";
const char kDefaultSupportAddress[] = "crash-support@example.invalid";
constexpr int kSignatureBlockSize = 2048;

QVariant setting(const QString &key, const QVariant &fallback = QVariant())
{
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Oberline"),
                          QStringLiteral("CrashReporterHueloom"));
    return store.value(key, fallback);
}

} // namespace

std::string uploadAddress()
{
    return setting(QStringLiteral("upload/address"), QString::fromLatin1(kDefaultUploadAddress))
        .toString()
        .toStdString();
}

int uploadTimeoutSeconds()
{
    bool ok = false;
    const int seconds = setting(QStringLiteral("upload/timeoutSeconds")).toInt(&ok);
    return ok && seconds > 0 ? seconds : kDefaultUploadTimeoutSeconds;
}

QString supportAddress()
{
    return setting(QStringLiteral("report/supportAddress"), QString::fromLatin1(kDefaultSupportAddress)).toString();
}

QByteArray bundleSignatureBlock()
{
    const QVariant stored = setting(QStringLiteral("report/signatureBlock"));
    if (stored.isValid()) {
        const QByteArray block = QByteArray::fromBase64(stored.toString().toLatin1());
        if (!block.isEmpty())
            return block;
    }
    return builtInSignatureBlock();
}

QByteArray builtInSignatureBlock()
{
    static const QByteArray block = [] {
        QByteArray bytes(kSignatureBlockSize, '\0');
        uint32_t state = 0x4f62u;
        for (int i = 0; i < kSignatureBlockSize; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return block;
}

} // namespace Settings
} // namespace Breakpad
} // namespace Oberline
