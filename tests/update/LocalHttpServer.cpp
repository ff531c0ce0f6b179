/*
 * Serves canned replies over HTTP on the loopback address, so that download code can be tested
 * without a network. The constructor opens the socket and starts one thread, which accepts a
 * connection, reads its request, notes the path and sends the reply set for it, or a 404.
 * Connections are answered one at a time, so a slow reply holds up the next. The test's thread and
 * the server's share the replies and noted paths under one mutex.
 */
#include "LocalHttpServer.h"

#include <ws2tcpip.h>

namespace quelmar::test {

namespace {

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
    }
    return "Status";
}

void SendAll(SOCKET s, const char* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, so the loop goes on from where it stopped. An error
        // ends it quietly, as when the client has closed the connection.
        const int n = send(s, data, int(size), 0);
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    if (WSAStartup(MAKEWORD(2, 2), &wsa_) != 0) return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below tells which, for BaseAddress.
    address.sin_port = 0;
    int size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    // Joined before the sockets are closed, as the thread still uses them.
    if (thread_.joinable()) thread_.join();
    for (SOCKET s : held_) closesocket(s);
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    WSACleanup();
}

std::string LocalHttpServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void LocalHttpServer::Set(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<std::string> LocalHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LocalHttpServer::Run() {
    while (!stop_) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener_, &ready);
        // 50 ms, so that an idle thread soon notices `stop_`.
        timeval wait{0, 50 * 1000};
        if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
        const SOCKET connection = accept(listener_, nullptr, nullptr);
        if (connection != INVALID_SOCKET) Answer(connection);
    }
}

void LocalHttpServer::Answer(SOCKET connection) {
    // In milliseconds. A client that connects and sends nothing would otherwise block the thread,
    // and the destructor with it.
    DWORD readTimeout = 5000;
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&readTimeout), sizeof readTimeout);
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 64 * 1024) {
        const int n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, size_t(n));
    }
    // "GET /path HTTP/1.1"
    const size_t start = request.find(' ') + 1, end = request.find(' ', start);
    // Without a space, find gives npos, and adding 1 wraps `start` to 0: the path is then empty.
    const std::string path = start > 0 && end != std::string::npos ? request.substr(start, end - start) : "";
    Reply reply{404, "<html><body><h1>404 Not Found</h1></body></html>"};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(path);
        const auto found = replies_.find(path);
        if (found != replies_.end()) reply = found->second;
        if (reply.Silent) {
            // Left open and unanswered, so the client waits; the destructor closes it.
            held_.push_back(connection);
            return;
        }
    }
    const std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) +
                             "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n\r\n";
    SendAll(connection, head.data(), head.size());
    const size_t pieces = size_t(reply.Pieces > 0 ? reply.Pieces : 1);
    // Rounded up: 10 bytes in 3 pieces go as 4, 4 and 2. An empty body gives 0, but then the loop
    // never runs.
    const size_t pieceSize = (reply.Body.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < reply.Body.size() && !stop_; at += pieceSize) {
        if (reply.PieceDelayMs) Sleep(reply.PieceDelayMs);
        SendAll(connection, reply.Body.data() + at, std::min(pieceSize, reply.Body.size() - at));
    }
    shutdown(connection, SD_SEND);
    closesocket(connection);
}

}  // namespace quelmar::test
