#include "backup/RegExport.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "backup/RegFilePrivileges.h"
#include "backup/RegText.h"
#include "win/Handle.h"
#include "win/MainThreadCall.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"
#include "win/RootKeys.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// Output is written in pieces of about this size.
constexpr size_t kFlushSize = 1 << 20;

// Wine opens HKLM\...\Perflib\009 as the HKEY_PERFORMANCE_TEXT pseudo-handle, on which every key
// query fails with ERROR_INVALID_HANDLE: its counter texts are made up on demand, not stored.
bool IsPerformanceTextHandle(HKEY key) {
    return key == HKEY_PERFORMANCE_TEXT || key == HKEY_PERFORMANCE_NLSTEXT || key == HKEY_PERFORMANCE_DATA;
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

// One export: the file, the key path of the block being written and the value buffers, reused from
// key to key (they only grow).
class RegExporter {
public:
    RegExporter() : backupSemantics_(EnableRegFilePrivileges().BackupEnabled) {}

    RegFileOutput& Output() { return out_; }
    std::string& Path() { return path_; }

    LONG OpenForReading(RegKey& key, HKEY parent, const std::string& path) const {
        return backupSemantics_ ? key.OpenForBackup(parent, path) : key.Open(parent, path, KEY_READ);
    }

    // The block of one key: the key line, its values, then the blocks of its subkeys in pre-order.
    DWORD WriteKeyBlock(const RegKey& key, int depth) {
        if (DWORD err = out_.FlushIfFull()) return err;
        AppendRegKeyLine(out_.Buffer(), path_);
        RegKeyInfo info;
        LONG rc = key.QueryInfo(info);
        if (rc != ERROR_SUCCESS) return DWORD(rc);
        if (info.Values) {
            // The sizes are exact for the wide reading; a value that grows meanwhile grows them.
            if (value_.Buffer.size() < size_t(info.MaxValueDataSize) + 2) value_.Buffer.resize(size_t(info.MaxValueDataSize) + 2);
            if (value_.NameUnits.size() <= info.MaxValueNameLength) value_.NameUnits.resize(size_t(info.MaxValueNameLength) + 1);
            if (DWORD err = WriteValues(key, info.Values)) return err;
        }
        if (info.SubKeys == 0) return ERROR_SUCCESS;
        // Names are collected first, so the enumeration of this key is never interleaved with
        // work below it.
        std::vector<std::string> names;
        names.reserve(info.SubKeys);
        if ((rc = key.SubKeyNames(names, info.SubKeys)) != ERROR_SUCCESS) return DWORD(rc);
        const size_t pathLength = path_.size();
        for (const std::string& sub : names) {
            // A name that cannot be written so that it reads back as the same key is no part of a
            // faithful copy: the export fails rather than write another key.
            if (sub.empty() || HasNulCharacter(sub) || depth >= kMaxRegKeyDepth) return ERROR_INVALID_NAME;
            RegKey subKey;
            rc = OpenForReading(subKey, key.Get(), sub);
            if (rc != ERROR_SUCCESS) return DWORD(rc);
            path_ += '\\';
            path_ += sub;
            DWORD err = ERROR_SUCCESS;
            if (IsPerformanceTextHandle(subKey.Get()))
                AppendRegKeyLine(out_.Buffer(), path_);  // nothing to list; regedit writes it so too
            else
                err = WriteKeyBlock(subKey, depth + 1);
            path_.resize(pathLength);
            if (err != ERROR_SUCCESS) return err;
        }
        return ERROR_SUCCESS;
    }

    // `stored`: the data as the registry stores it.
    void WriteValueLine(std::string_view name, DWORD type, const uint8_t* stored, size_t size) {
        if (type == REG_SZ) {
            // Written as the program's text, up to its first NUL.
            size_t units = 0;
            while (units < size / 2 && (stored[2 * units] | stored[2 * units + 1])) ++units;
            std::wstring wide(units, L'\0');
            if (units) std::memcpy(wide.data(), stored, units * 2);
            const std::string text = FromWide(wide);
            AppendRegValueLine(out_.Buffer(), name, type, reinterpret_cast<const uint8_t*>(text.data()), text.size());
            return;
        }
        // REG_EXPAND_SZ and REG_MULTI_SZ are written as their UTF-16LE, which is how they are
        // stored; everything else is bytes anyway.
        AppendRegValueLine(out_.Buffer(), name, type, stored, size);
    }

private:
    // `count` is the number the key reported: enumeration stops there, without the extra call
    // that would only report the end.
    DWORD WriteValues(const RegKey& key, DWORD count) {
        for (DWORD i = 0; i < count; ++i) {
            const LONG rc = key.EnumValue(i, value_);
            if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
            if (rc == ERROR_INVALID_PARAMETER) {
                out_.Buffer() += "@=\"\"\r\n";
                continue;
            }
            if (rc != ERROR_SUCCESS) return DWORD(rc);
            if (HasNulCharacter(value_.Name)) return ERROR_INVALID_NAME;
            WriteValueLine(value_.Name, value_.Type, value_.Buffer.data(), value_.Size);
        }
        return ERROR_SUCCESS;
    }

    RegFileOutput out_;
    bool backupSemantics_;
    std::string path_;
    RegValueEntry value_;
};

// Creates the file and writes the header; then opens the start key and sets the key path.
// Returns 0, or the code that ends the export (the file then holds what was written).
DWORD BeginExport(RegExporter& exporter, const std::string& fileName, HKEY rootKey, const std::string& subKey,
                  bool useRegedit4Header, RegKey& startKey) {
    if (IsMainThread()) ProcessMessages();
    RegFileOutput& out = exporter.Output();
    if (DWORD err = out.Create(fileName)) return err;
    out.Buffer() = useRegedit4Header ? kRegedit4Header : kRegedit5Header;
    out.Buffer() += "\r\n";
    const std::string rootName = RootKeyToName(rootKey);
    if (rootName.empty()) return ERROR_INVALID_HANDLE;
    const LONG rc = exporter.OpenForReading(startKey, rootKey, subKey);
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

}  // namespace

DWORD ExportKeyToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                      bool useRegedit4Header) {
    RegExporter exporter;
    RegKey startKey;
    DWORD result = BeginExport(exporter, fileName, rootKey, subKey, useRegedit4Header, startKey);
    if (!exporter.Output().IsOpen()) return result;
    const uint64_t headerLength = exporter.Output().Length();
    if (result == ERROR_SUCCESS) result = exporter.WriteKeyBlock(startKey, 0);
    startKey.Close();
    return FinishExport(exporter, result, headerLength);
}

DWORD ExportValueToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                        bool useRegedit4Header, const std::string& valueName) {
    RegExporter exporter;
    RegKey key;
    DWORD result = BeginExport(exporter, fileName, rootKey, subKey, useRegedit4Header, key);
    if (!exporter.Output().IsOpen()) return result;
    const uint64_t headerLength = exporter.Output().Length();
    if (result == ERROR_SUCCESS) {
        AppendRegKeyLine(exporter.Output().Buffer(), exporter.Path());
        DWORD type = 0;
        std::vector<uint8_t> data;
        result = DWORD(key.ReadStored(valueName, type, data));
        if (result == ERROR_SUCCESS) {
            exporter.WriteValueLine(valueName, type, data.data(), data.size());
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

}  // namespace quelmar
