// WebAddress.h — which texts from the registry the program hands to the shell to open: only web
// and mail addresses. Anything else an installer wrote there (a path, a command) would be run.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

// True for an http, https or mailto address without control characters.
bool IsOpenableWebAddress(std::string_view text);

// True for an http or https address without control characters.
bool IsHttpAddress(std::string_view text);

// The host of an http or https address in lower case, without user, port or a final dot
// ("https://user@Update.Example.com.:8080/x" -> "update.example.com"); "" for anything else.
std::string WebAddressHost(std::string_view text);

}  // namespace quelmar
