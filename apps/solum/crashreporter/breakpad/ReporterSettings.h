#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace Oberline {
namespace Breakpad {

// The reporter's settings, read afresh on every call. Keys (INI file of the
// user scope, organisation "Oberline", application "CrashReporterHueloom"):
//   "upload/address"           where reports go (https only)
//   "upload/timeoutSeconds"    connect and transfer time-out; 0 or less is the default
//   "report/supportAddress"    the support address shown in the report dialog
//   "report/signatureBlock"    Base64 of the block that keys a saved report's "sig"
namespace Settings {

constexpr int kDefaultUploadTimeoutSeconds = 60;

std::string uploadAddress();
int uploadTimeoutSeconds();
QString supportAddress();
QByteArray bundleSignatureBlock();
// The block used when the setting is absent.
QByteArray builtInSignatureBlock();

} // namespace Settings
} // namespace Breakpad
} // namespace Oberline
