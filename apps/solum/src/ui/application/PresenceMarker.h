#pragma once

#include <QString>

namespace Hueloom {
namespace UI {

// Marks the process as present under a name for as long as it lives: a lock
// file in the user's runtime folder, held shared, never waited on.
class PresenceMarker
{
public:
    explicit PresenceMarker(const QString &name);
    ~PresenceMarker();

    PresenceMarker(const PresenceMarker &) = delete;
    PresenceMarker &operator=(const PresenceMarker &) = delete;

    QString path() const { return m_path; }
    bool isHeld() const { return m_fd >= 0; }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace UI
} // namespace Hueloom
