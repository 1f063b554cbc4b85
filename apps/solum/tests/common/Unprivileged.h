#pragma once

#include <QString>

#include <functional>

namespace TestSupport {

// The unprivileged user and group the permission cases run as when the tests
// run as root (the traditional "nobody").
constexpr unsigned kUnprivilegedId = 65534;

// Runs `cases` where file permissions apply: directly for an ordinary user;
// as root, in a child process that first switches to kUnprivilegedId (group,
// then user), since root reads and writes everything. Failed expectations in
// the child fail the calling test. The cases must make their own files.
// As root the child's TMPDIR is a world-writable folder made for the run
// (its X authority is copied there too) and removed with all it holds when
// the child ends: the child leaves early, without its destructors. When no
// such folder can be made the test fails and says why.
void runUnprivileged(const std::function<void()> &cases);

// The first folder on the way down to `path` that the unprivileged user may
// not pass (a checkout below a "mktemp -d" folder, say); empty when the user
// reaches it.
QString closedToUnprivileged(const QString &path);

} // namespace TestSupport
