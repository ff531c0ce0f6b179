// Download.h — fetching a file or a short text from a web address. A download succeeds only when
// the server answers 200 with a body: an error page (a 404, a proxy's notice) never becomes a
// file or a text of the program. Every request gives up after a few seconds without progress.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quelmar {

// How long a request may wait for each step (connecting, the answer, the next piece of the body).
inline constexpr unsigned kDownloadTimeoutMs = 5000;

// Bytes received so far and the announced total (0 when the server gave none).
using DownloadProgress = std::function<void(uint64_t progress, uint64_t progressMax)>;

// Downloads the address into fileName, replacing it. True on success; on failure no file is left
// behind. `cancel`, when set, ends the transfer at the next piece. Never throws.
bool DownloadToFile(const std::string& address, const std::string& fileName, const DownloadProgress& progress = {},
                    const std::atomic<bool>* cancel = nullptr);

// The body as text, when it is no longer than maxBytes; nothing on any failure. Never throws.
std::optional<std::string> DownloadText(const std::string& address, size_t maxBytes,
                                        const std::atomic<bool>* cancel = nullptr);

}  // namespace quelmar
