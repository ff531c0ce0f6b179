#include "backup/RegUtils.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "backup/RegText.h"
#include "win/RootKeys.h"
#include "system/Privileges.h"
#include "win/Handle.h"
#include "win/MainThreadCall.h"
#include "win/MessagePump.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// Subkey names are listed with room for this many characters.
constexpr DWORD kMaxSubKeyName = 1024;
// Output is written in pieces of about this size.
constexpr size_t kFlushSize = 1 << 20;

bool TryEnablePrivilege(const char* name) {
    try {
        return EnablePrivilege(name, true);
    } catch (const QuelmarError&) {
        return false;  // not held, or the token cannot be adjusted: the plain access is used
    }
}

uint32_t RootValue(HKEY root) { return uint32_t(reinterpret_cast<ULONG_PTR>(root)); }

// The predefined handles are sign-extended 32-bit values.
HKEY RootFromValue(uint32_t value) { return reinterpret_cast<HKEY>(ULONG_PTR(LONG(value))); }

// A key opened here, closed on destruction.
class OpenedKey {
public:
    OpenedKey() = default;
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    ~OpenedKey() { Close(); }
    HKEY* Put() { Close(); return &key_; }
    HKEY Get() const { return key_; }
    void Close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

// The names of a key's direct subkeys, in the registry's order; an enumeration error other than
// the normal end is the result. `expected` is the count the key reported: enumeration stops there
// without the extra call that would only report the end.
LONG ListSubKeyNames(HKEY key, std::vector<std::string>& names, DWORD expected = MAXDWORD) {
    char name[kMaxSubKeyName + 1];
    for (DWORD i = 0; i < expected; ++i) {
        DWORD length = sizeof name;
        const LONG rc = RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS) return rc;
        names.emplace_back(name, length);
    }
    return ERROR_SUCCESS;
}

// Wine opens HKLM\...\Perflib\009 as the HKEY_PERFORMANCE_TEXT pseudo-handle, on which every key
// query fails with ERROR_INVALID_HANDLE: its counter texts are made up on demand, not stored.
bool IsPerformanceTextHandle(HKEY key) {
    return key == HKEY_PERFORMANCE_TEXT || key == HKEY_PERFORMANCE_NLSTEXT || key == HKEY_PERFORMANCE_DATA;
}

// UTF-16LE units from bytes of any alignment; an odd last byte is dropped.
std::wstring Utf16Units(const void* bytes, size_t size) {
    std::wstring units(size / 2, L'\0');
    if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
    return units;
}

// Opens a key for reading, never creating it. With the backup privilege the key is opened with
// backup semantics, which reads keys whose security would refuse a plain read.
LONG OpenForReading(HKEY parent, const char* path, bool backupSemantics, OpenedKey& key) {
    if (backupSemantics) {
        const LONG rc = RegOpenKeyExA(parent, path, REG_OPTION_BACKUP_RESTORE, KEY_READ, key.Put());
        if (rc != ERROR_INVALID_PARAMETER) return rc;
        // A system that does not take the option on an open: the plain read below.
    }
    return RegOpenKeyExA(parent, path, 0, KEY_READ, key.Put());
}

// The .reg file being written: output collects in memory and goes out in large pieces; on
// failure the file is cut back to a remembered length.
class RegFileOutput {
public:
    DWORD Create(const std::string& fileName) {
        file_.Reset(CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        return file_ ? ERROR_SUCCESS : GetLastError();
    }

    bool IsOpen() const { return bool(file_); }
    std::string& Buffer() { return buffer_; }

    // Writes what has collected once there is enough of it.
    DWORD FlushIfFull() { return buffer_.size() >= kFlushSize ? Flush() : ERROR_SUCCESS; }

    DWORD Flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            const DWORD chunk = DWORD(std::min<size_t>(buffer_.size() - done, 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_.Get(), buffer_.data() + done, chunk, &written, nullptr)) return GetLastError();
            if (written == 0) return ERROR_WRITE_FAULT;
            done += written;
        }
        written_ += done;
        buffer_.clear();
        return ERROR_SUCCESS;
    }

    // The length of the file with everything collected so far.
    uint64_t Length() const { return written_ + buffer_.size(); }

    void CutBackTo(uint64_t length) {
        if (length >= written_) {
            buffer_.resize(size_t(length - written_));
            return;
        }
        buffer_.clear();
        LARGE_INTEGER position;
        position.QuadPart = LONGLONG(length);
        if (SetFilePointerEx(file_.Get(), position, nullptr, FILE_BEGIN) && SetEndOfFile(file_.Get()))
            written_ = length;
    }

private:
    UniqueHandle file_;
    std::string buffer_;
    uint64_t written_ = 0;
};

// One export: the file, the key path of the block being written and buffers reused from key to
// key (they only grow).
class RegExporter {
public:
    explicit RegExporter(bool backupSemantics) : backupSemantics_(backupSemantics) {}

    RegFileOutput& Output() { return out_; }
    std::string& Path() { return path_; }

    // The block of one key: the key line, its values, then the blocks of its subkeys in pre-order.
    DWORD WriteKeyBlock(HKEY key) {
        if (DWORD err = out_.FlushIfFull()) return err;
        AppendRegKeyLine(out_.Buffer(), path_);
        DWORD subKeys = 0, values = 0, maxName = 0, maxData = 0;
        LONG rc = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                                   &maxName, &maxData, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) return DWORD(rc);
        if (values) {
            // The sizes are UTF-16 ones; a UTF-8 name takes up to 3 bytes per unit, and text data
            // that is longer in UTF-8 is met by growing the buffer (ERROR_MORE_DATA).
            Reserve(name_, size_t(maxName) * 3 + 1);
            Reserve(data_, size_t(maxData) + 1);
            if (DWORD err = WriteValues(key, values)) return err;
        }
        if (subKeys == 0) return ERROR_SUCCESS;
        // Names are collected first, so the enumeration of this key is never interleaved with
        // work below it.
        std::vector<std::string> names;
        names.reserve(subKeys);
        if ((rc = ListSubKeyNames(key, names, subKeys)) != ERROR_SUCCESS) return DWORD(rc);
        const size_t pathLength = path_.size();
        for (const std::string& sub : names) {
            OpenedKey subKey;
            rc = OpenForReading(key, sub.c_str(), backupSemantics_, subKey);
            if (rc != ERROR_SUCCESS) return DWORD(rc);
            path_ += '\\';
            path_ += sub;
            DWORD err = ERROR_SUCCESS;
            if (IsPerformanceTextHandle(subKey.Get()))
                AppendRegKeyLine(out_.Buffer(), path_);  // nothing to list; regedit writes it so too
            else
                err = WriteKeyBlock(subKey.Get());
            path_.resize(pathLength);
            if (err != ERROR_SUCCESS) return err;
        }
        return ERROR_SUCCESS;
    }

    // Reads one value with buffers that grow when the text is longer than reported.
    DWORD ReadValue(HKEY key, const std::string& valueName, DWORD& type, DWORD& size) {
        for (int attempt = 0;; ++attempt) {
            size = DWORD(data_.size());
            const LONG rc = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, data_.data(), &size);
            if (rc != ERROR_MORE_DATA || attempt == 8) return DWORD(rc);
            Reserve(data_, std::max<size_t>(size_t(size) + 1, data_.size() * 2));
        }
    }

    void WriteValueLine(std::string_view name, DWORD type, DWORD size) {
        if (type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
            // Both are stored as UTF-16 and written so; the code-page text is converted, not
            // widened byte by byte, so characters beyond Latin-1 come back as they were.
            const std::wstring wide =
                ToWide(std::string_view(reinterpret_cast<const char*>(data_.data()), size));
            AppendRegValueLine(out_.Buffer(), name, type, reinterpret_cast<const uint8_t*>(wide.data()),
                               wide.size() * sizeof(wchar_t));
            return;
        }
        AppendRegValueLine(out_.Buffer(), name, type, data_.data(), size);
    }

    template <class T>
    static void Reserve(std::vector<T>& buf, size_t size) {
        if (buf.size() < size) buf.resize(size);
    }

    std::vector<uint8_t>& Data() { return data_; }

private:
    // `count` is the number the key reported: enumeration stops there, without the extra call
    // that would only report the end.
    DWORD WriteValues(HKEY key, DWORD count) {
        int retries = 0;
        for (DWORD i = 0; i < count;) {
            DWORD nameLength = DWORD(name_.size()), size = DWORD(data_.size()), type = 0;
            const LONG rc = RegEnumValueA(key, i, name_.data(), &nameLength, nullptr, &type, data_.data(), &size);
            if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
            if (rc == ERROR_MORE_DATA && retries++ < 8) {
                // Which of the two was short is not reported reliably: grow both.
                Reserve(data_, std::max<size_t>(size_t(size) + 1, data_.size() * 2));
                Reserve(name_, name_.size() * 2);
                continue;
            }
            retries = 0;
            ++i;
            if (rc == ERROR_INVALID_PARAMETER) {
                out_.Buffer() += "@=\"\"\r\n";
                continue;
            }
            if (rc != ERROR_SUCCESS) return DWORD(rc);
            WriteValueLine(std::string_view(name_.data(), nameLength), type, size);
        }
        return ERROR_SUCCESS;
    }

    RegFileOutput out_;
    bool backupSemantics_;
    std::string path_;
    std::vector<char> name_;
    std::vector<uint8_t> data_;
};

// Creates the file and writes the header; then opens the start key and sets the key path.
// Returns 0, or the code that ends the export (the file then holds what was written).
DWORD BeginExport(RegExporter& exporter, const std::string& fileName, HKEY rootKey,
                  const std::string& subKey, bool useRegedit4Header, OpenedKey& startKey) {
    if (IsMainThread()) ProcessMessages();
    RegFileOutput& out = exporter.Output();
    if (DWORD err = out.Create(fileName)) return err;
    out.Buffer() = useRegedit4Header ? kRegedit4Header : kRegedit5Header;
    out.Buffer() += "\r\n";
    const std::string rootName = RootKeyToName(rootKey);
    if (rootName.empty()) return ERROR_INVALID_HANDLE;
    const LONG rc = OpenForReading(rootKey, subKey.c_str(), StartRegUtils().BackupPrivilegeEnabled, startKey);
    if (rc != ERROR_SUCCESS) return DWORD(rc);
    exporter.Path() = subKey.empty() ? rootName : rootName + "\\" + subKey;
    return ERROR_SUCCESS;
}

// Ends an export: a failure leaves the header line alone, a success gets the final empty line.
DWORD FinishExport(RegExporter& exporter, DWORD result, uint64_t headerLength) {
    RegFileOutput& out = exporter.Output();
    if (result == ERROR_SUCCESS) {
        out.Buffer() += "\r\n";
        result = out.Flush();
    }
    if (result != ERROR_SUCCESS) {
        out.CutBackTo(headerLength);
        out.Flush();  // the header alone; a failure here cannot be reported better than `result`
    }
    return result;
}

// The registry side of an import: the current key and the operations of the file.
class RegistryImportSink final : public RegTextSink {
public:
    explicit RegistryImportSink(bool restoreSemantics) : restoreSemantics_(restoreSemantics) {}

    void CloseKey() override { current_.Close(); }

    uint32_t OpenKey(uint32_t root, std::string_view path) override {
        if (path.empty()) return uint32_t(RegOpenKeyExA(RootFromValue(root), "", 0, KEY_ALL_ACCESS, current_.Put()));
        const DWORD options = restoreSemantics_ ? REG_OPTION_BACKUP_RESTORE : REG_OPTION_NON_VOLATILE;
        return uint32_t(RegCreateKeyExA(RootFromValue(root), path.data(), 0, nullptr, options, KEY_WRITE,
                                        nullptr, current_.Put(), nullptr));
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
        const LONG rc = RegDeleteValueA(current_.Get(), name.data());
        return rc == ERROR_FILE_NOT_FOUND ? 0 : uint32_t(rc);
    }

private:
    uint32_t Set(std::string_view name, uint32_t type, const uint8_t* data, size_t size) {
        if (size > MAXDWORD) return ERROR_INVALID_PARAMETER;
        return uint32_t(RegSetValueExA(current_.Get(), name.data(), 0, type, data, DWORD(size)));
    }

    // Depth first; a key that does not exist is already deleted.
    static LONG DeleteTree(HKEY root, const std::string& path) {
        std::vector<std::string> names;
        {
            OpenedKey key;
            LONG rc = RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put());
            if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
            if (rc != ERROR_SUCCESS) return rc;
            if ((rc = ListSubKeyNames(key.Get(), names)) != ERROR_SUCCESS) return rc;
        }
        for (const std::string& name : names)
            if (LONG rc = DeleteTree(root, path + "\\" + name)) return rc;
        return RegDeleteKeyA(root, path.c_str());
    }

    bool restoreSemantics_;
    OpenedKey current_;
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

RegUtilsState::RegUtilsState() {
    BackupPrivilegeEnabled = TryEnablePrivilege("SeBackupPrivilege");
    RestorePrivilegeEnabled = TryEnablePrivilege("SeRestorePrivilege");
    for (const RootKeyRow& row : kRootKeys) RootNames.Add(row.Name, RootValue(row.Root));
}

const RegUtilsState& StartRegUtils() {
    static const RegUtilsState state;
    return state;
}

DWORD ExportKeyToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                      bool useRegedit4Header) {
    RegExporter exporter(StartRegUtils().BackupPrivilegeEnabled);
    OpenedKey startKey;
    DWORD result = BeginExport(exporter, fileName, rootKey, subKey, useRegedit4Header, startKey);
    if (!exporter.Output().IsOpen()) return result;
    const uint64_t headerLength = exporter.Output().Length();
    if (result == ERROR_SUCCESS) result = exporter.WriteKeyBlock(startKey.Get());
    startKey.Close();
    return FinishExport(exporter, result, headerLength);
}

DWORD ExportValueToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                        bool useRegedit4Header, const std::string& valueName) {
    RegExporter exporter(StartRegUtils().BackupPrivilegeEnabled);
    OpenedKey key;
    DWORD result = BeginExport(exporter, fileName, rootKey, subKey, useRegedit4Header, key);
    if (!exporter.Output().IsOpen()) return result;
    const uint64_t headerLength = exporter.Output().Length();
    DWORD maxData = 0;
    if (result == ERROR_SUCCESS) {
        AppendRegKeyLine(exporter.Output().Buffer(), exporter.Path());
        result = DWORD(RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, &maxData, nullptr, nullptr));
    }
    if (result == ERROR_SUCCESS) {
        RegExporter::Reserve(exporter.Data(), size_t(maxData) + 1);
        DWORD type = 0, size = 0;
        result = exporter.ReadValue(key.Get(), valueName, type, size);
        if (result == ERROR_SUCCESS) {
            exporter.WriteValueLine(valueName, type, size);
        } else if (valueName.empty() && result == ERROR_INVALID_PARAMETER) {
            exporter.Output().Buffer() += "@=\"\"\r\n";
            result = ERROR_SUCCESS;
        } else if (valueName.empty() && result == ERROR_FILE_NOT_FOUND) {
            result = ERROR_SUCCESS;  // the key has no default value: the key line alone
        }
    }
    key.Close();
    return FinishExport(exporter, result, headerLength);
}

DWORD ImportRegFile(const std::string& fileName) {
    const RegUtilsState& state = StartRegUtils();
    if (IsMainThread()) ProcessMessages();
    std::string text;
    if (DWORD err = ReadRegFile(fileName, text)) return err;
    RegistryImportSink sink(state.RestorePrivilegeEnabled);
    return ParseRegText(text, state.RootNames, sink);
}

}  // namespace quelmar
