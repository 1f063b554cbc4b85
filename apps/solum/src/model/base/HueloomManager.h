#pragma once

#include "model/base/Object.h"
#include "model/base/Singleton.h"
#include "model/base/Version.h"

#include <QList>

namespace Hueloom {

// Tells the library's version and asks the product-version service for the
// latest published one.
class HueloomManager : public Object, public Singleton<HueloomManager>
{
    Q_OBJECT
    Q_PROPERTY(QList<int> currentVersion READ currentVersion)
    Q_PROPERTY(int currentBuild READ currentBuild)
    Q_PROPERTY(QList<int> latestVersion READ latestVersion)

public:
    // A reply that has not arrived by then counts as failed, so the check
    // can never hang its caller.
    static constexpr int kLatestVersionTimeoutMs = 5000;

    HueloomManager();
    ~HueloomManager() override;

    QList<int> currentVersion() const;
    int currentBuild() const;

    // Blocks in a nested event loop until the service answers; [major, minor,
    // release], or empty when the request fails or times out.
    QList<int> latestVersion() const;

    // Splits a reply body into [major, minor, release].
    static QList<int> parseVersionReply(const QByteArray &body);
};

} // namespace Hueloom
