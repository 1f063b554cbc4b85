#pragma once

// A test program's own disabled case run as a child that saves again and
// again, killed at a random moment once it has saved: what a user's machine
// does to the program in the middle of a save.

#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace KilledSaves {

// Runs `kills` children of the case `testName` (a "DISABLED_" case of this
// program) with `variable` set to `path`, each killed 0 to `maxDelayMs` ms
// after its first "saved " line (fixed seed), and calls `check` after each
// kill. Temporary files a killed child leaves go into `scratch`. Returns the
// saves the children reported; a child that never saves fails the test.
// HUELOOM_KILLED_SAVES in the environment sets another number of kills.
int killWhileSaving(const QString &testName, const char *variable, const QString &path, const QString &scratch,
                    int kills, unsigned seed, int maxDelayMs, const std::function<void()> &check);

} // namespace KilledSaves
