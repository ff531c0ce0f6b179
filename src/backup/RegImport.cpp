#include "backup/RegImport.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "backup/RegFilePrivileges.h"
#include "backup/RegHash.h"
#include "backup/RegText.h"
#include "win/Handle.h"
#include "win/MainThreadCall.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"
#include "win/RootKeys.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// The predefined handles are sign-extended 32-bit values; the file's root names map to their low
// 32 bits.
uint32_t RootValue(HKEY root) { return uint32_t(reinterpret_cast<ULONG_PTR>(root)); }
HKEY RootFromValue(uint32_t value) { return reinterpret_cast<HKEY>(ULONG_PTR(LONG(value))); }

// The seven root names of the files and their handles, made once.
struct RootNameTable {
    RegHash Names{23};
    RootNameTable() {
        for (const RootKeyRow& row : kRootKeys) Names.Add(row.Name, RootValue(row.Root));
    }
};

const RegHash& RootNames() {
    static const RootNameTable table;
    return table.Names;
}

// UTF-16LE units from bytes of any alignment; an odd last byte is dropped.
std::wstring Utf16Units(const void* bytes, size_t size) {
    std::wstring units(size / 2, L'\0');
    if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
    return units;
}

// The registry side of an import: the current key and the operations of the file.
class RegistryImportSink final : public RegTextSink {
public:
    explicit RegistryImportSink(bool restoreSemantics) : restoreSemantics_(restoreSemantics) {}

    void CloseKey() override { current_.Close(); }

    uint32_t OpenKey(uint32_t root, std::string_view path) override {
        if (path.empty()) return uint32_t(current_.Open(RootFromValue(root), "", KEY_ALL_ACCESS));
        const DWORD options = restoreSemantics_ ? REG_OPTION_BACKUP_RESTORE : REG_OPTION_NON_VOLATILE;
        return uint32_t(current_.Create(RootFromValue(root), std::string(path), KEY_WRITE, options));
    }

    uint32_t DeleteKeyTree(uint32_t root, std::string_view path) override {
        return uint32_t(DeleteTree(RootFromValue(root), std::string(path)));
    }

    uint32_t SetValue(std::string_view name, uint32_t type, RegDataForm form, const uint8_t* data,
                      size_t size) override {
        if (form == RegDataForm::Raw) return Set(name, type, data, size);
        std::wstring units = Utf16Units(data, size);
        if (form == RegDataForm::WideText) {
            units.resize(std::wstring_view(units.c_str()).size());  // up to the first NUL unit
            const std::string text = FromWide(units);
            return Set(name, type, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
        }
        // The whole list at once, NULs included: a character made of two units survives.
        const std::string text = FromWide(units);
        return Set(name, type, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    uint32_t DeleteValue(std::string_view name) override {
        const LONG rc = current_.DeleteValue(std::string(name));
        return rc == ERROR_FILE_NOT_FOUND ? 0 : uint32_t(rc);
    }

private:
    uint32_t Set(std::string_view name, uint32_t type, const uint8_t* data, size_t size) {
        if (size > MAXDWORD) return ERROR_INVALID_PARAMETER;
        return uint32_t(current_.WriteRaw(std::string(name), type, data, DWORD(size)));
    }

    bool restoreSemantics_;
    RegKey current_;
};

// The whole file as text: ANSI as it stands, UTF-16LE (FF FE) converted to the code page up to
// its first NUL unit.
DWORD ReadRegFile(const std::string& fileName, std::string& text) {
    UniqueHandle file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return GetLastError();
    if (uint64_t(size.QuadPart) > text.max_size()) return ERROR_NOT_ENOUGH_MEMORY;
    text.resize(size_t(size.QuadPart));
    size_t done = 0;
    while (done < text.size()) {
        DWORD read = 0;
        const DWORD chunk = DWORD(std::min<size_t>(text.size() - done, 1u << 30));
        if (!ReadFile(file.Get(), text.data() + done, chunk, &read, nullptr)) return GetLastError();
        if (read == 0) break;  // the file shrank while it was read
        done += read;
    }
    text.resize(done);
    if (text.size() >= 2 && uint8_t(text[0]) == 0xFF && uint8_t(text[1]) == 0xFE) {
        std::wstring units = Utf16Units(text.data() + 2, text.size() - 2);
        units.resize(std::wstring_view(units.c_str()).size());
        text = FromWide(units);
    }
    return ERROR_SUCCESS;
}

}  // namespace

DWORD ImportRegFile(const std::string& fileName) {
    const bool restoreSemantics = EnableRegFilePrivileges().RestoreEnabled;
    if (IsMainThread()) ProcessMessages();
    std::string text;
    if (DWORD err = ReadRegFile(fileName, text)) return err;
    RegistryImportSink sink(restoreSemantics);
    return ParseRegText(text, RootNames(), sink);
}

}  // namespace quelmar
