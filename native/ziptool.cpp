// ziptool — the portable ZIP writer and reader on the host's files, for the interoperability test
// (tests/native/zip-interop.sh) and the ZIP benchmark (bench/zip.sh):
//   ziptool write ARCHIVE FOLDER     every file below FOLDER (and empty folders), names relative to it
//   ziptool test ARCHIVE             reads and checks every member, writes nothing
//   ziptool extract ARCHIVE FOLDER   every member below FOLDER
//   ziptool list ARCHIVE             one name a line
// Exit code 0 on success; 1 with the error on stderr.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "backup/ZipError.h"
#include "backup/ZipReader.h"
#include "backup/ZipStreams.h"
#include "backup/ZipWriter.h"

using namespace quelmar;
namespace fs = std::filesystem;

namespace {

// Reads errno, so it has to be called straight after the system call that failed, before anything
// else can change it.
[[noreturn]] void Fail(const std::string& file) { throw ZipError(file, std::strerror(errno)); }

// Owns one open descriptor. The constructor throws when open fails, and the destructor then does
// not run, so close is called only on a descriptor that was really opened.
class Fd {
public:
    Fd(const std::string& path, int flags) : path_(path), fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd_ < 0) Fail(path);
    }
    ~Fd() { ::close(fd_); }
    int Get() const { return fd_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::string& path) : fd_(path, O_RDONLY) {
        struct stat st {};
        if (fstat(fd_.Get(), &st) != 0) Fail(path);
        size_ = uint64_t(st.st_size);
    }
    uint64_t Size() const override { return size_; }
    // Repeats pread because one call may return less than was asked. A result below count
    // therefore means the end of the file: with 100 bytes in the file, 20 asked for at offset 90
    // give 10, then 0, and the method returns 10.
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = pread(fd_.Get(), static_cast<char*>(buffer) + done, count - done, off_t(offset + done));
            if (n < 0) Fail(fd_.Path());
            if (n == 0) break;
            done += size_t(n);
        }
        return done;
    }

private:
    Fd fd_;
    uint64_t size_ = 0;
};

// Buffered, as the Windows sink is, so that the figures compare like with like.
class FileSink final : public ArchiveSink {
public:
    explicit FileSink(const std::string& path) : fd_(path, O_WRONLY | O_CREAT | O_TRUNC) {}
    ~FileSink() override = default;
    // position_ counts the buffered bytes too, so the buffer's place in the file starts at
    // position_ - buffer_.size().
    void Write(const void* data, size_t size) override {
        buffer_.append(static_cast<const char*>(data), size);
        position_ += size;
        if (buffer_.size() >= (1u << 20)) Flush();
    }
    uint64_t Position() const override { return position_; }
    // Flushes first, because the range may still be in the buffer, and a later flush would put the
    // old bytes over the patch. pwrite takes its own offset, so the append position stays where it
    // was.
    void WriteAt(uint64_t offset, const void* data, size_t size) override {
        Flush();
        if (pwrite(fd_.Get(), data, size, off_t(offset)) != ssize_t(size)) Fail(fd_.Path());
    }
    // The buffer has to be emptied before position_ changes, or the next Flush would work out a
    // wrong start for the bytes left in it.
    void Truncate(uint64_t size) override {
        Flush();
        if (ftruncate(fd_.Get(), off_t(size)) != 0) Fail(fd_.Path());
        position_ = size;
    }
    // With position_ at 1,048,600 and 24 bytes buffered, the write goes to offset 1,048,576. The
    // destructor does not flush, so the owner has to call this after the last Write.
    void Flush() {
        const uint64_t at = position_ - buffer_.size();
        if (!buffer_.empty() && pwrite(fd_.Get(), buffer_.data(), buffer_.size(), off_t(at)) != ssize_t(buffer_.size()))
            Fail(fd_.Path());
        buffer_.clear();
    }

private:
    Fd fd_;
    std::string buffer_;
    uint64_t position_ = 0;
};

class FileWriter final : public ByteSink {
public:
    explicit FileWriter(const std::string& path) : fd_(path, O_WRONLY | O_CREAT | O_TRUNC) {}
    void Write(const void* data, size_t size) override {
        if (::write(fd_.Get(), data, size) != ssize_t(size)) Fail(fd_.Path());
    }

private:
    Fd fd_;
};

// Gives local time with the offsets of tm undone: tm_year 124 and tm_mon 2 become 2024 and 3. A
// failed stat yields a default DosDateTime instead of an error.
DosDateTime Modified(const fs::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    struct tm t {};
    localtime_r(&st.st_mtime, &t);
    return MakeDosDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

void Write(const std::string& archive, const fs::path& folder) {
    // The paths are collected before the archive is created, so a new archive placed inside the
    // folder does not become its own member. Sorting makes the member order independent of the
    // order in which the directory is read.
    std::vector<fs::path> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end());
    FileSink out(archive);
    ZipWriter writer(out, archive);
    for (const fs::path& p : entries) {
        const std::string name = p.lexically_relative(folder).generic_string();
        if (fs::is_directory(p)) {
            // A folder with content needs no member of its own, since the names below it carry its
            // path.
            if (fs::is_empty(p)) writer.AddFolder(name, Modified(p));
            continue;
        }
        FileSource content(p.string());
        writer.AddFile(name, content, Modified(p));
    }
    writer.Finish();
    // Whatever Finish writes also goes through the sink's buffer, so the flush comes last.
    out.Flush();
}

void Extract(ZipReader& reader, const fs::path& folder) {
    for (const ZipMember& m : reader.Members()) {
        // Joining a path with an absolute one yields the absolute one alone, so the root is
        // dropped first: "/a/b" lands in a/b below the folder.
        const fs::path target = folder / fs::path(m.Name).relative_path();
        if (m.IsFolder) {
            fs::create_directories(target);
            continue;
        }
        // Write stores no member for a folder that has content, so the parents have to be made
        // from the file's own name.
        fs::create_directories(target.parent_path());
        FileWriter out(target.string());
        reader.Extract(m, out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // With fewer than two arguments the command stays empty, matches no branch and ends at the
    // usage text with exit code 2.
    const std::string command = argc > 2 ? argv[1] : "";
    try {
        if (command == "write" && argc == 4) {
            Write(argv[2], argv[3]);
            return 0;
        }
        if ((command == "test" || command == "list") && argc == 3) {
            FileSource archive(argv[2]);
            ZipReader reader(archive, argv[2]);
            if (command == "test") reader.Test();
            for (const ZipMember& m : reader.Members())
                if (command == "list") std::printf("%s\n", m.Name.c_str());
            return 0;
        }
        if (command == "extract" && argc == 4) {
            FileSource archive(argv[2]);
            ZipReader reader(archive, argv[2]);
            Extract(reader, argv[3]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ziptool: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: ziptool write|extract ARCHIVE FOLDER, ziptool test|list ARCHIVE\n");
    return 2;
}
