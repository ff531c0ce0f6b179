// FileSignature.h — the Authenticode signature of a file: verified by the system's trust service
// (WinVerifyTrust with the Authenticode policy), and the name of the one who signed it.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

struct FileSignature {
    LONG Trust = 0;       // WinVerifyTrust's result: 0 when the signature verifies
    std::string Signer;   // the signing certificate's simple name; "" without a signature
};

// Asks the trust service about the file; no window is shown and nothing is fetched from the network.
FileSignature ReadFileSignature(const std::string& fileName);

// True only when the file's signature verifies and was made by `installerSigner` (the name as the
// certificate gives it, letter for letter). An empty expected name matches nothing.
bool VerifyInstallerSignature(const std::string& fileName, const std::string& installerSigner);

}  // namespace quelmar
