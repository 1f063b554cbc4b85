/*
 * Runs the reporter process from its command line to its exit code. The constructor checks the
 * arguments and builds the server; run() starts it and blocks on the main thread's queue.
 * Meanwhile the static callbacks, on the server's thread, store the dump path and stop time in
 * ReporterState and post Quit when a client leaves. run() then reads that state back and handles
 * the dump. The server keeps running until the destructor, so shared data is still read through
 * ReporterState after the loop ends.
 */
#pragma once

#include "CrashGenerationServer.h"
#include "CrashReporterState.h"
#include "Exception.h"
#include "Log.h"
#include "MinidumpDirectory.h"
#include "MinidumpMetaData.h"
#include "MinidumpUpload.h"
#include "Resources.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

namespace Oberline {
namespace Breakpad {

// The reporter's own version; it names the socket together with the product.
constexpr char kReporterVersion[] = "2.2v3";

// Serves one client on the crash-dump socket and, once it has gone, shows the
// report dialog (interactive mode "1") or uploads the dump (mode "0").
template <class Dialog>
class CrashReporter
{
public:
    // Throws before any server exists unless there are exactly two arguments after the program
    // name. The socket is not opened here but in run().
    CrashReporter(const MinidumpMetaData &metadata, int argc, char **argv)
        : m_metadata(metadata)
        , m_callbackContext(new MinidumpMetaData *(&m_metadata))
        , m_argc(argc)
        , m_argv(argv)
    {
        if (argc != 3) {
            Exception exception;
            const std::string program = argc > 0 && argv && argv[0] ? argv[0] : "";
            exception << Base::ExceptionInfo<std::string>(
                "UserMessage", "Incorrect number of arguments (" + std::to_string(argc) + " provided)\nShould be "
                                   + program + " <minidump destination directory> <interactive mode>");
            OBERLINE_THROW(exception);
        }
        const std::string line(87, '-');
        OBERLINE_LOG(Log::Message, line);
        OBERLINE_LOG(Log::Message, "arg0: " << argv[0] << " (executable)");
        OBERLINE_LOG(Log::Message, "arg1: " << argv[1] << " (minidump destination directory)");
        OBERLINE_LOG(Log::Message, "arg2: " << argv[2] << " (interactive mode)");
        // atoi() stops at the first character that is not a digit, so "1x" is interactive too.
        // "no" also gives 0, but the exact comparison with "0" below keeps it from counting as
        // consent to upload.
        m_interactive = std::atoi(argv[2]) == 1;
        // Sending without asking needs the explicit word for it.
        m_uploadWithoutAsking = std::string(argv[2]) == "0";
        m_mode = argv[2];

        // For a product named "P" this gives "P.2.2v3.BreakPad". The socket path is derived from
        // it, so a client has to use the same name, and changing kReporterVersion changes the
        // socket.
        const std::string pipeName = m_metadata.productName() + "." + kReporterVersion + ".BreakPad";
        const std::string folder = minidumpDirectory(argv[1]);
        OBERLINE_LOG(Log::Message, line);
        OBERLINE_LOG(Log::Message, "Creating CrashGenerationServer");
        // The state is shared by the whole process. A Quit or a dump path left by an earlier
        // reporter would end run() at once or have an old dump reported, so this must come before
        // the server starts.
        ReporterState::reset();
        m_server.reset(new CrashGenerationServer(
            pipeName, &onClientConnectedCallback, nullptr, &onClientDumpRequestCallback, m_callbackContext.get(),
            &onClientExitedCallback, nullptr, &onClientUploadRequestCallback, nullptr, true, folder));
    }

    // Stops and joins the server thread while m_metadata and m_callbackContext, which its
    // callbacks use, still exist.
    ~CrashReporter() { m_server.reset(); }

    CrashReporter(const CrashReporter &) = delete;
    CrashReporter &operator=(const CrashReporter &) = delete;

    // Returns -1 if the server cannot start, otherwise the parameter of the Quit message. The
    // outcome of the dialog or the upload does not affect the result.
    int run()
    {
        OBERLINE_LOG(Log::Message, "Starting CrashGenerationServer...");
        ThreadMessageQueue &queue = ReporterState::mainThreadQueue();
        if (!m_server->Start()) {
            OBERLINE_LOG(Log::Error, "failed to start");
            return -1;
        }
        OBERLINE_LOG(Log::Message, "\tsuccess!");

        int exitCode = 0;
        for (;;) {
            OBERLINE_LOG(Log::Message, "alive... ");
            // A message of another type is dropped and the wait resumes.
            const ThreadMessageQueue::Message message = queue.wait();
            if (message.type == ThreadMessageQueue::Quit) {
                OBERLINE_LOG(Log::Message, "Received windows pump quit message");
                exitCode = message.parameter;
                break;
            }
        }

        const std::string dumpPath = ReporterState::dumpPath();
        // An empty path means that the client left without a dump, so there is nothing to show or
        // send. When a client does both, its dump callback runs before its exit callback on the
        // same thread, so the path is in place before Quit arrives.
        if (!dumpPath.empty()) {
            // Another client may still be connected and have its stop time stamped right now,
            // hence a copy taken under the lock.
            const MinidumpMetaData metadata = ReporterState::copyOf(m_metadata);
            if (m_interactive) {
                // Tests run inside an application object of their own.
                std::unique_ptr<QApplication> application;
                if (!QCoreApplication::instance())
                    application.reset(new QApplication(m_argc, m_argv));
                initialiseResources();
                {
                    // The inner scope destroys the dialog before the application object, which Qt
                    // widgets need for as long as they live.
                    Dialog dialog(dumpPath, metadata);
                    dialog.exec();
                }
            } else if (m_uploadWithoutAsking) {
                uploadMinidump(dumpPath, metadata);
            } else {
                OBERLINE_LOG(Log::Message, "Interactive mode '" << m_mode << "' is neither 1 nor 0: the minidump '"
                                                                << dumpPath << "' is kept and not uploaded.");
            }
        }
        OBERLINE_LOG(Log::Message, "CrashGenerationServer shutting down");
        OBERLINE_LOG(Log::Message, "Exiting..." << exitCode);
        return exitCode;
    }

    bool interactive() const { return m_interactive; }

    static void onClientConnectedCallback(void *context, const CrashGenerationServer::ClientInfo *client)
    {
        OBERLINE_LOG(Log::Message, "Breakpad server onClientConnectedCallback");
        OBERLINE_LOG(Log::Message, "\tcontext     = " << context);
        OBERLINE_LOG(Log::Message, "\tclient_info = " << static_cast<const void *>(client));
        OBERLINE_LOG(Log::Message, "\tPID       = " << (client ? client->pid : 0));
    }

    // Runs on the server thread. The context is the pointer cell made in the constructor, not the
    // metadata itself. A null dumpPath is stored as an empty string, which run() treats as no
    // dump.
    static void onClientDumpRequestCallback(void *context, const CrashGenerationServer::ClientInfo *client,
                                            const std::string *dumpPath)
    {
        auto **metadata = static_cast<MinidumpMetaData **>(context);
        ReporterState::updateStopTime(metadata ? *metadata : nullptr);
        const std::string path = dumpPath ? *dumpPath : std::string();
        ReporterState::setDumpPath(path);
        OBERLINE_LOG(Log::Message, "Breakpad server onClientDumpRequestCallback");
        OBERLINE_LOG(Log::Message, "\tcontext     = " << context);
        OBERLINE_LOG(Log::Message, "\tclient_info = " << static_cast<const void *>(client));
        OBERLINE_LOG(Log::Message, "\tPID         = " << (client ? client->pid : 0));
        OBERLINE_LOG(Log::Message, "\tfile_path   = " << path);
    }

    static void onClientExitedCallback(void *context, const CrashGenerationServer::ClientInfo *client)
    {
        OBERLINE_LOG(Log::Message, "Breakpad server onClientExitedCallback");
        OBERLINE_LOG(Log::Message, "\tcontext     = " << context);
        OBERLINE_LOG(Log::Message, "\tclient_info = " << static_cast<const void *>(client));
        OBERLINE_LOG(Log::Message, "\t\tPID       = " << (client ? client->pid : 0));
        OBERLINE_LOG(Log::Message, "Exiting reporter since client has exited");
        // The first client to leave ends the wait in run(), with or without a dump, and gives exit
        // code 0.
        ReporterState::mainThreadQueue().post(ThreadMessageQueue::Quit, 0);
    }

    // Logs the request and nothing more; whether a dump is uploaded is decided by the mode in
    // run().
    static void onClientUploadRequestCallback(void *context, uint32_t crashId)
    {
        OBERLINE_LOG(Log::Message, "Breakpad server onClientUploadRequestCallback");
        OBERLINE_LOG(Log::Message, "\tcontext  = " << context);
        OBERLINE_LOG(Log::Message, "\tcrash_id = " << crashId);
    }

private:
    // Changed from the server thread through m_callbackContext, so once the server runs it is read
    // through ReporterState::copyOf().
    MinidumpMetaData m_metadata;
    bool m_interactive = true;
    bool m_uploadWithoutAsking = false;
    std::string m_mode;
    // Holds the address of this object's m_metadata, one reason why the class must not be copied.
    std::unique_ptr<MinidumpMetaData *> m_callbackContext;
    // QApplication keeps a reference to the count, so it has to be a member that outlives the
    // application object, not a local copy.
    int m_argc;
    char **m_argv;
    std::unique_ptr<CrashGenerationServer> m_server;
};

} // namespace Breakpad
} // namespace Oberline
