// A small HTTP server of the update tests on 127.0.0.1 (a free port), run on a thread of the test
// program: each path gets a canned answer, a slow one in pieces, or none at all (the connection
// is held open and never answered). Every request is recorded. Nothing leaves the machine.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelmar::test {

class LocalHttpServer {
public:
    struct Reply {
        int Status = 200;
        std::string Body;
        bool Silent = false;     // never answer
        int Pieces = 1;          // the body in this many pieces...
        DWORD PieceDelayMs = 0;  // ...with this pause before each
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return listener_ != INVALID_SOCKET; }
    // "http://127.0.0.1:<port>/"
    std::string BaseAddress() const;
    // The answer for a path ("/update.dat"); paths without one get a 404 page.
    void Set(const std::string& path, Reply reply);
    // The paths requested so far, in order.
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Answer(SOCKET connection);

    WSADATA wsa_{};
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::vector<SOCKET> held_;
    std::thread thread_;
};

}  // namespace quelmar::test
