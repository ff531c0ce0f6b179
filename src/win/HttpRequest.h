// HttpRequest.h — one HTTP or HTTPS GET through WinHTTP, with a time-out on every step: name
// lookup, connection, sending, waiting for the answer and each read. The body is handed to the
// caller piece by piece, and only for a 200 answer. Nothing here throws.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quelmar {

struct HttpResponse {
    DWORD Error = 0;    // the system's error code (WinHTTP's own for network faults); 0 on success
    DWORD Status = 0;   // the server's HTTP status, 0 when no answer came
};

// Takes the next piece of the body; `total` is the announced length, 0 when the server gave
// none. Returning false ends the transfer with ERROR_CANCELLED.
using HttpBodySink = std::function<bool(std::string_view piece, uint64_t received, uint64_t total)>;

HttpResponse HttpGet(const std::string& address, DWORD timeoutMs, const HttpBodySink& sink);

}  // namespace quelmar
