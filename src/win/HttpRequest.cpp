/*
 * Performs one blocking HTTP GET over WinHTTP and streams the body to the caller's sink in pieces.
 * HttpGet splits the address, opens session, connection and request in that order, and reads the
 * status before any body. The sink runs only for status 200; another status is returned with the
 * body unread. The handles close in reverse order on return, the request first.
 */
#include "win/HttpRequest.h"

#include <winhttp.h>

#include <memory>
#include <vector>

#include "win/WideText.h"

namespace quelmar {

namespace {

struct InternetCloser {
    void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// Callers return this directly, so the error code is read before their handles close, which could
// change it.
HttpResponse Failed() { return {GetLastError(), 0}; }

// The announced body length; 0 when the server sent none or one that is no number.
uint64_t ContentLength(HINTERNET request) {
    wchar_t text[32] = {};
    // The size is in bytes, not characters; a header too long for the buffer fails the query and
    // gives 0.
    DWORD size = sizeof text;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return 0;
    uint64_t length = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < L'0' || *p > L'9') return 0;
        // "120" builds up as 1, 12, 120, while "12a" gives 0 at the letter.
        length = length * 10 + uint64_t(*p - L'0');
    }
    return length;
}

}  // namespace

HttpResponse HttpGet(const std::string& address, DWORD timeoutMs, const HttpBodySink& sink) {
    const std::wstring url = ToWide(address);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A null pointer with a non-zero length asks WinHttpCrackUrl for a pointer into url instead of
    // a copy. So url must outlive parts, and the pieces are read by length because no NUL ends
    // them.
    parts.dwHostNameLength = DWORD(-1);
    parts.dwUrlPathLength = DWORD(-1);
    parts.dwExtraInfoLength = DWORD(-1);
    if (!WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &parts)) return Failed();
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    // The extra info starts at the question mark: "/a" and "?b=1" join to "/a?b=1".
    std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                        std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    InternetHandle session(WinHttpOpen(L"Quelmar", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return Failed();
    const int t = int(timeoutMs);
    // The four limits are for resolving, connecting, sending and receiving; none of them bounds
    // the whole download.
    if (!WinHttpSetTimeouts(session.get(), t, t, t, t)) return Failed();
    InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) return Failed();
    InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return Failed();
    // Waiting for the answer's headers has a time-out of its own (90 s unless set).
    DWORD responseTimeout = timeoutMs;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof responseTimeout);
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
        return Failed();
    if (!WinHttpReceiveResponse(request.get(), nullptr)) return Failed();

    HttpResponse response;
    DWORD size = sizeof response.Status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &response.Status, &size, WINHTTP_NO_HEADER_INDEX))
        return Failed();
    if (response.Status != HTTP_STATUS_OK) return response;

    const uint64_t total = ContentLength(request.get());
    uint64_t received = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), buffer.data(), DWORD(buffer.size()), &read)) {
            response.Error = GetLastError();
            return response;
        }
        // A successful read of zero bytes marks the end of the body.
        if (read == 0) return response;
        // Counted before the sink runs, so received includes the piece being handed over; total is
        // 0 when the length is unknown.
        received += read;
        if (!sink(std::string_view(buffer.data(), read), received, total)) {
            // The sink stops the download by returning false; Status remains 200, so only Error
            // tells this from a full body.
            response.Error = ERROR_CANCELLED;
            return response;
        }
    }
}

}  // namespace quelmar
