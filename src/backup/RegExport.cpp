#include "backup/RegExport.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "backup/OrderedChunks.h"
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
// A tree written by several threads is cut into parts at most this many levels below its start key
// (and no deeper below a key with kBroadKey subkeys or more), and a part ahead of the one being written holds at most this much text before its thread waits.
constexpr int kSplitLevels = 3;
constexpr size_t kBroadKey = 64;
constexpr size_t kAheadLimit = 4 << 20;

// Wine opens HKLM\...\Perflib\009 as the HKEY_PERFORMANCE_TEXT pseudo-handle, on which every key
// query fails with ERROR_INVALID_HANDLE: its counter texts are made up on demand, not stored.
bool IsPerformanceTextHandle(HKEY key) {
    return key == HKEY_PERFORMANCE_TEXT || key == HKEY_PERFORMANCE_NLSTEXT || key == HKEY_PERFORMANCE_DATA;
}

// Where the key blocks go: text collects in a buffer and is handed on once there is enough.
class BlockOutput {
public:
    virtual ~BlockOutput() = default;
    std::string& Buffer() { return buffer_; }
    // Hands on what has collected once there is enough of it.
    virtual DWORD FlushIfFull() = 0;

protected:
    std::string buffer_;
};

// The .reg file being written: output collects in memory and goes out in large pieces; on
// failure the file is cut back to a remembered length.
class RegFileOutput final : public BlockOutput {
public:
    DWORD Create(const std::string& fileName) {
        file_.Reset(CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        return file_ ? ERROR_SUCCESS : GetLastError();
    }

    bool IsOpen() const { return bool(file_); }

    DWORD FlushIfFull() override { return buffer_.size() >= kFlushSize ? Flush() : ERROR_SUCCESS; }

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
    uint64_t written_ = 0;
};

// One part of a file written by several threads: its text goes to the writer in order.
class PartOutput final : public BlockOutput {
public:
    PartOutput(OrderedChunks& chunks, size_t part) : chunks_(chunks), part_(part) {}

    DWORD FlushIfFull() override { return buffer_.size() >= kFlushSize ? Hand() : ERROR_SUCCESS; }

    // Ends the part: the rest of its text, then its result.
    void Finish(DWORD result) {
        if (result == ERROR_SUCCESS && !buffer_.empty()) result = Hand();
        chunks_.Finish(part_, result);
    }

private:
    DWORD Hand() { return chunks_.Put(part_, buffer_) ? ERROR_SUCCESS : ERROR_CANCELLED; }

    OrderedChunks& chunks_;
    size_t part_;
};

// One export: the file, the key path of the block being written and the value buffers, reused from
// key to key (they only grow).
class RegExporter {
public:
    explicit RegExporter(bool backupSemantics, BlockOutput* out = nullptr) : out_(out), backupSemantics_(backupSemantics) {}

    void SetOutput(BlockOutput& out) { out_ = &out; }
    std::string& Path() { return path_; }

    LONG OpenForReading(RegKey& key, HKEY parent, const std::string& path) const {
        return backupSemantics_ ? key.OpenForBackup(parent, path) : key.Open(parent, path, KEY_READ);
    }

    // The block of one key: the key line, its values, then (withSubkeys) the blocks of its subkeys
    // in pre-order.
    DWORD WriteKeyBlock(const RegKey& key, int depth, bool withSubkeys = true) {
        if (DWORD err = out_->FlushIfFull()) return err;
        AppendRegKeyLine(out_->Buffer(), path_);
        RegKeyInfo info;
        LONG rc = key.QueryInfo(info);
        if (rc != ERROR_SUCCESS) return DWORD(rc);
        if (info.Values) {
            // The sizes are exact for the wide reading; a value that grows meanwhile grows them.
            if (value_.Buffer.size() < size_t(info.MaxValueDataSize) + 2) value_.Buffer.resize(size_t(info.MaxValueDataSize) + 2);
            if (value_.NameUnits.size() <= info.MaxValueNameLength) value_.NameUnits.resize(size_t(info.MaxValueNameLength) + 1);
            if (DWORD err = WriteValues(key, info.Values)) return err;
        }
        if (info.SubKeys == 0 || !withSubkeys) return ERROR_SUCCESS;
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
                AppendRegKeyLine(out_->Buffer(), path_);  // nothing to list; regedit writes it so too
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
            AppendRegValueLine(out_->Buffer(), name, type, reinterpret_cast<const uint8_t*>(text.data()), text.size());
            return;
        }
        // REG_EXPAND_SZ and REG_MULTI_SZ are written as their UTF-16LE, which is how they are
        // stored; everything else is bytes anyway.
        AppendRegValueLine(out_->Buffer(), name, type, stored, size);
    }

private:
    // `count` is the number the key reported: enumeration stops there, without the extra call
    // that would only report the end.
    DWORD WriteValues(const RegKey& key, DWORD count) {
        for (DWORD i = 0; i < count; ++i) {
            const LONG rc = key.EnumValue(i, value_);
            if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
            if (rc == ERROR_INVALID_PARAMETER) {
                out_->Buffer() += "@=\"\"\r\n";
                continue;
            }
            if (rc != ERROR_SUCCESS) return DWORD(rc);
            if (HasNulCharacter(value_.Name)) return ERROR_INVALID_NAME;
            WriteValueLine(value_.Name, value_.Type, value_.Buffer.data(), value_.Size);
        }
        return ERROR_SUCCESS;
    }

    BlockOutput* out_;
    bool backupSemantics_;
    std::string path_;
    RegValueEntry value_;
};

// One part of a whole-tree export: a key's own block (key line and values), a key's whole block
// with every key below it, or the error that ends the file at that point.
struct ExportPart {
    enum Kind { OwnBlock, WholeBlock, Failed } What;
    const RegKey* Key = nullptr;   // OwnBlock: the key; WholeBlock: its parent (held by the split)
    std::string Name;              // WholeBlock: the key's name below its parent
    std::string Path;
    int Depth = 0;
    DWORD Error = ERROR_SUCCESS;
};

// The parts of one export in the order of the file: the split adds them while the workers take
// them, each part once.
class PartQueue {
public:
    explicit PartQueue(OrderedChunks& chunks) : chunks_(chunks) {}

    void Add(ExportPart part) {
        std::lock_guard<std::mutex> guard(lock_);
        chunks_.AddPart();   // numbered as this list is
        parts_.push_back(std::move(part));
        added_.notify_one();
    }
    // No more parts will come (or, with `stop`, none of the rest is wanted).
    void End(bool stop = false) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!ended_) chunks_.EndParts();
        ended_ = true;
        stopped_ = stopped_ || stop;
        added_.notify_all();
    }
    bool Stopped() const {
        std::lock_guard<std::mutex> guard(lock_);
        return stopped_;
    }
    // Waits for a part no one has taken; false once there is none left to take.
    bool Next(size_t& index, const ExportPart*& part) {
        std::unique_lock<std::mutex> guard(lock_);
        added_.wait(guard, [&] { return stopped_ || ended_ || taken_ < parts_.size(); });
        if (stopped_ || taken_ == parts_.size()) return false;
        index = taken_++;
        part = &parts_[index];
        return true;
    }

private:
    OrderedChunks& chunks_;
    mutable std::mutex lock_;
    std::condition_variable added_;
    std::deque<ExportPart> parts_;   // grows; its elements stay where they are
    size_t taken_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
};

// Cuts the tree below `key` into parts in the order of the file. A key above the cut gives its own
// block, and its subkeys are cut further while `levels` lasts and the key is narrow; below the
// cut each subkey is a whole block, opened by the worker that writes it. The keys above the cut
// are opened here, as the single-threaded walk opens them, and held in `held`. Returns false
// after a Failed part: nothing after it can be written.
bool SplitTree(const RegExporter& exporter, const RegKey& key, const std::string& path, int depth, int levels,
               PartQueue& parts, std::deque<RegKey>& held) {
    parts.Add({ExportPart::OwnBlock, &key, std::string(), path, depth});
    auto fail = [&](LONG rc) {
        parts.Add({ExportPart::Failed, nullptr, std::string(), std::string(), depth, DWORD(rc)});
        return false;
    };
    RegKeyInfo info;
    LONG rc = key.QueryInfo(info);
    if (rc != ERROR_SUCCESS) return fail(rc);
    if (info.SubKeys == 0) return true;
    std::vector<std::string> names;
    names.reserve(info.SubKeys);
    if ((rc = key.SubKeyNames(names, info.SubKeys)) != ERROR_SUCCESS) return fail(rc);
    // A broad key already gives parts enough; cutting into each of its many subkeys would only
    // open them one after another here.
    const bool cutBelow = levels > 1 && names.size() < kBroadKey;
    for (const std::string& sub : names) {
        if (parts.Stopped()) return false;
        if (sub.empty() || HasNulCharacter(sub) || depth >= kMaxRegKeyDepth) return fail(ERROR_INVALID_NAME);
        const std::string subPath = path + "\\" + sub;
        if (!cutBelow) {
            parts.Add({ExportPart::WholeBlock, &key, sub, subPath, depth + 1});
            continue;
        }
        RegKey& subKey = held.emplace_back();
        if ((rc = exporter.OpenForReading(subKey, key.Get(), sub)) != ERROR_SUCCESS) return fail(rc);
        if (IsPerformanceTextHandle(subKey.Get())) parts.Add({ExportPart::WholeBlock, &key, sub, subPath, depth + 1});
        else if (!SplitTree(exporter, subKey, subPath, depth + 1, levels - 1, parts, held)) return false;
    }
    return true;
}

// Writes one part with a worker's exporter into the output the exporter is set to.
DWORD WritePart(RegExporter& exporter, BlockOutput& out, const ExportPart& part) {
    exporter.Path() = part.Path;
    if (part.What == ExportPart::Failed) return part.Error;
    if (part.What == ExportPart::OwnBlock) return exporter.WriteKeyBlock(*part.Key, part.Depth, false);
    RegKey key;
    if (const LONG rc = exporter.OpenForReading(key, part.Key->Get(), part.Name); rc != ERROR_SUCCESS) return DWORD(rc);
    if (IsPerformanceTextHandle(key.Get())) {
        AppendRegKeyLine(out.Buffer(), part.Path);  // nothing to list; regedit writes it so too
        return ERROR_SUCCESS;
    }
    return exporter.WriteKeyBlock(key, part.Depth, true);
}

// Creates the file and writes the header; then opens the start key and sets the key path.
// Returns 0, or the code that ends the export (the file then holds what was written).
DWORD BeginExport(RegExporter& exporter, RegFileOutput& out, const std::string& fileName, HKEY rootKey,
                  const std::string& subKey, bool useRegedit4Header, RegKey& startKey) {
    if (IsMainThread()) ProcessMessages();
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
DWORD FinishExport(RegFileOutput& out, DWORD result, uint64_t headerLength) {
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

// The blocks of the tree below the open start key, written by `workers` threads part by part while
// the calling thread writes their text to the file in order: the same bytes as one thread writes.
// Under Wine each registry call is a trip to the server; with several threads asking, the server
// and the text work of the callers overlap. The first worker cuts the tree into parts before it
// takes parts itself.
DWORD WriteTreeOnThreads(RegExporter& splitter, RegFileOutput& out, const RegKey& startKey, bool backupSemantics,
                         unsigned workers) {
    OrderedChunks chunks(kAheadLimit);
    PartQueue parts(chunks);
    std::deque<RegKey> held;   // the keys above the cut; closed once every worker has ended
    const std::string startPath = splitter.Path();
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            if (w == 0) {
                SplitTree(splitter, startKey, startPath, 0, kSplitLevels, parts, held);
                parts.End();
            }
            RegExporter exporter(backupSemantics);
            size_t index;
            const ExportPart* part;
            while (parts.Next(index, part)) {
                PartOutput output(chunks, index);
                exporter.SetOutput(output);
                output.Finish(WritePart(exporter, output, *part));
            }
        });
    }
    DWORD result = ERROR_SUCCESS;
    std::string chunk;
    DWORD partError = ERROR_SUCCESS;
    while (chunks.Take(chunk, partError)) {
        if (out.Buffer().empty()) out.Buffer().swap(chunk);
        else out.Buffer() += chunk;
        if ((result = out.FlushIfFull()) != ERROR_SUCCESS) break;
    }
    if (result == ERROR_SUCCESS) result = partError;
    // A failure leaves parts unwritten: the split and the workers stop.
    parts.End(true);
    chunks.Abandon();
    for (std::thread& t : threads) t.join();
    return result;
}

}  // namespace

DWORD ExportKeyToFileOnThreads(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                               bool useRegedit4Header, unsigned workers) {
    const bool backupSemantics = EnableRegFilePrivileges().BackupEnabled;
    RegFileOutput out;
    RegExporter exporter(backupSemantics, &out);
    RegKey startKey;
    DWORD result = BeginExport(exporter, out, fileName, rootKey, subKey, useRegedit4Header, startKey);
    if (!out.IsOpen()) return result;
    const uint64_t headerLength = out.Length();
    if (result == ERROR_SUCCESS) {
        result = workers == 0 ? exporter.WriteKeyBlock(startKey, 0)
                              : WriteTreeOnThreads(exporter, out, startKey, backupSemantics, workers);
    }
    startKey.Close();
    return FinishExport(out, result, headerLength);
}

DWORD ExportKeyToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                      bool useRegedit4Header) {
    // A whole root is large enough to pay for the threads; a key found by a scan seldom is. One
    // worker per core beside the writing thread: no more threads than cores plus one.
    const unsigned workers = subKey.empty() ? std::max(1u, std::thread::hardware_concurrency()) : 0;
    return ExportKeyToFileOnThreads(fileName, rootKey, subKey, useRegedit4Header, workers);
}

DWORD ExportValueToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                        bool useRegedit4Header, const std::string& valueName) {
    RegFileOutput out;
    RegExporter exporter(EnableRegFilePrivileges().BackupEnabled, &out);
    RegKey key;
    DWORD result = BeginExport(exporter, out, fileName, rootKey, subKey, useRegedit4Header, key);
    if (!out.IsOpen()) return result;
    const uint64_t headerLength = out.Length();
    if (result == ERROR_SUCCESS) {
        AppendRegKeyLine(out.Buffer(), exporter.Path());
        DWORD type = 0;
        std::vector<uint8_t> data;
        result = DWORD(key.ReadStored(valueName, type, data));
        if (result == ERROR_SUCCESS) {
            exporter.WriteValueLine(valueName, type, data.data(), data.size());
        } else if (valueName.empty() && result == ERROR_INVALID_PARAMETER) {
            out.Buffer() += "@=\"\"\r\n";
            result = ERROR_SUCCESS;
        } else if (valueName.empty() && result == ERROR_FILE_NOT_FOUND) {
            result = ERROR_SUCCESS;  // the key has no default value: the key line alone
        }
    }
    key.Close();
    return FinishExport(out, result, headerLength);
}

}  // namespace quelmar
