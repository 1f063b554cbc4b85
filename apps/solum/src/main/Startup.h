#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

namespace Hueloom {
namespace UI {
class ApplicationController;
class ApplicationInstance;
} // namespace UI

namespace Main {

// The product version and the short one of the presence markers.
extern const char *const kProductVersion;
extern const char *const kShortVersion;
// The exit code without OpenGL 3.2 (a parent on Linux sees it modulo 256).
constexpr int kNoOpenGLExitCode = 320;
// Reads the QML sources from the "qml" folder beside the executable.
extern const char *const kQmlFolderOption;

// Qt's messages on the logger "UI.Qt".
void qtMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// True when this process is to go on starting; false when another instance
// took the command line over.
bool handOverToRunningInstance(UI::ApplicationInstance &guard, int argc, char **argv);

// Creates the library singletons, runs the event loop and destroys them
// again, in reverse order.
int run(UI::ApplicationController *controller, int argc, char **argv);

// The whole program.
int main(int argc, char **argv);

} // namespace Main
} // namespace Hueloom
