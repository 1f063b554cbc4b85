#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Oberline {
namespace Breakpad {

// Serves crash handlers of client programs on a SOCK_SEQPACKET Unix socket in
// a private folder (mode 0700) under the user's runtime folder. Only peers of
// the same user are served. On a dump request it writes a minidump of the
// client, calls the dump callback and acknowledges; when a client's connection
// ends it calls the exit callback. Callbacks run on the server's own thread.
class CrashGenerationServer
{
public:
    struct ClientInfo
    {
        pid_t pid = 0;
        uid_t uid = 0;
    };

    using OnClientConnectedCallback = void (*)(void *context, const ClientInfo *client);
    using OnClientDumpRequestCallback = void (*)(void *context, const ClientInfo *client, const std::string *dumpPath);
    using OnClientExitedCallback = void (*)(void *context, const ClientInfo *client);
    using OnClientUploadRequestCallback = void (*)(void *context, uint32_t crashId);

    CrashGenerationServer(const std::string &pipeName, OnClientConnectedCallback connectCallback, void *connectContext,
                          OnClientDumpRequestCallback dumpCallback, void *dumpContext,
                          OnClientExitedCallback exitCallback, void *exitContext,
                          OnClientUploadRequestCallback uploadCallback, void *uploadContext, bool generateDumps,
                          const std::string &dumpPath);
    // Stops the thread and closes and removes the socket; no callback runs afterwards.
    ~CrashGenerationServer();

    CrashGenerationServer(const CrashGenerationServer &) = delete;
    CrashGenerationServer &operator=(const CrashGenerationServer &) = delete;

    // True when the socket is listening. False when it cannot be made or
    // another server already serves the same name.
    bool Start();

    const std::string &socketPath() const { return m_socketPath; }

private:
    // Clients served at once; more wait in the listen queue.
    static constexpr size_t kMaxClients = 4;
    static constexpr int kMaxDumpsPerConnection = 3;
    // How long the server stops accepting when it runs out of descriptors.
    static constexpr int kAcceptBackoffMs = 100;

    struct Client
    {
        int fd = -1;
        ClientInfo info;
        // The program and start of the process as it connected.
        std::string identity;
        int dumps = 0;
    };

    void serve();
    void handleMessage(Client &client);
    void stop();

    std::string m_pipeName;
    std::string m_socketPath;
    std::string m_lockPath;
    std::string m_dumpPath;
    bool m_generateDumps;
    OnClientConnectedCallback m_connectCallback;
    void *m_connectContext;
    OnClientDumpRequestCallback m_dumpCallback;
    void *m_dumpContext;
    OnClientExitedCallback m_exitCallback;
    void *m_exitContext;
    OnClientUploadRequestCallback m_uploadCallback;
    void *m_uploadContext;

    int m_listenFd = -1;
    int m_lockFd = -1;
    int m_wakeFd = -1;
    bool m_started = false;
    std::thread m_thread;
};

// The private folder for the sockets: created with mode 0700 when missing;
// refused when it is not a folder of this user or is open to others.
bool preparePrivateFolder(const std::string &folder, std::string &error);

} // namespace Breakpad
} // namespace Oberline
