#include "system/FileSignature.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "win/WideText.h"

namespace quelmar {

namespace {

std::string CertificateName(PCCERT_CONTEXT certificate) {
    const DWORD n = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (n <= 1) return "";
    std::wstring name(n, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), n);
    name.resize(n - 1);
    return FromWide(name);
}

// The signer's name from the trust service's own state, so it is the signature that was verified.
std::string SignerName(HANDLE stateData) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    if (!provider) return "";
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert) return "";
    return CertificateName(signer->pasCertChain[0].pCert);
}

}  // namespace

FileSignature ReadFileSignature(const std::string& fileName) {
    const std::wstring path = ToWide(fileName);
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    // Checks that would reach the network (revocation lists, missing issuers) stay off: the
    // installer was just fetched and its check must not hang on a slow line.
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    FileSignature signature;
    signature.Trust = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (signature.Trust == 0) signature.Signer = SignerName(data.hWVTStateData);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return signature;
}

bool VerifyInstallerSignature(const std::string& fileName, const std::string& installerSigner) {
    if (installerSigner.empty()) return false;
    const FileSignature signature = ReadFileSignature(fileName);
    return signature.Trust == 0 && signature.Signer == installerSigner;
}

}  // namespace quelmar
