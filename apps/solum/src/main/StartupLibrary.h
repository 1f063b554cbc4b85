#pragma once

// The start-up and shut-down of the model library that every program of
// ours runs, the program with windows and the script runner alike. Each
// program adds only what is its own at the places ProgramParts names.

#include <QStringList>

#include <log4cplus/logger.h>

#include <functional>
#include <string>

namespace Hueloom {
namespace Startup {

// The organisation and application names that select the user's settings.
extern const char *const kOrganisationName;
extern const char *const kOrganisationDomain;
extern const char *const kApplicationName;

// The "main" logger, and the creation and destruction order written to it
// at DEBUG as "Creating X" and "Destroying X".
log4cplus::Logger mainLogger();
void trace(const char *verb, const char *name);

template <typename T>
void create(const char *name)
{
    trace("Creating", name);
    T::CreateSingleton();
}

template <typename T>
void destroy(const char *name)
{
    trace("Destroying", name);
    T::DestroySingleton();
}

// What a program adds to the library's start-up, each called at its place
// when set.
struct ProgramParts
{
    // After the texture manager, before the mipmap provider.
    std::function<void()> afterCoreSingletons;
    // After the consolidator, before the resource types.
    std::function<void()> afterCanvasSingletons;
    // After the built-in resource types, before the repository manager.
    std::function<void()> afterResourceTypes;
    // After the repository definitions are loaded, before the effects.
    std::function<void()> afterRepositories;

    // First of all at shut-down, with every singleton still alive.
    std::function<void()> beforeShutDown;
    // After the consolidator has gone, before the repositories go.
    std::function<void()> afterConsolidator;
};

// Before the application object and any thread: the model types for Qt's
// meta types, the library's process-wide set-up and the environment.
void prepareProcess();
// Logging from "logger.properties" in the folder the program was called
// from, else from the given configuration.
void configureLogging(const char *argv0, const std::string &builtInConfiguration);
// The folder of the program as it was called, resolved against the working
// folder at start.
std::string calledFolder(const char *argv0);
// Once the application object exists: the names of the user's settings.
void setApplicationNames();
// The GL context provider and the calling thread's context; false when that
// context lacks OpenGL 3.2. The contexts of the library's worker threads and
// of the program's own (programWorkerContexts) are made beside it at once.
bool createGLContext(int programWorkerContexts = 0);

// The singletons in their order, the resource types, Python, the
// repositories, the effects and the settings' resources.
void start(const ProgramParts &parts);
// The same steps backwards, the GL context provider last but for the
// managers that need none.
void shutDown(const ProgramParts &parts);

// What is set up now, one entry a line: the living singletons, the resource
// types, the effects, Python and the meta types of the model. Two programs
// with the same start-up list the same.
QStringList inventory();
// Logs the inventory on "main" at DEBUG as "Library started: ..." lines.
void logInventory();

} // namespace Startup
} // namespace Hueloom
