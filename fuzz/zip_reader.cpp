// Fuzzes the ZIP reader: any input is opened and tested as an archive; it must either be refused
// with a ZipError or give members whose names are safe to extract and whose contents never exceed
// their declared sizes. The same input, written as a member by the writer, must read back exactly;
// that side runs for one input in eight only, since every deflate start costs half a megabyte of
// fresh memory and would slow the reader's fuzzing down sevenfold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "backup/ZipError.h"
#include "backup/ZipNames.h"
#include "backup/ZipReader.h"
#include "backup/ZipStreams.h"
#include "backup/ZipWriter.h"
#include "base/ByteReader.h"

using namespace quelmar;

namespace {

void ReadAnything(const uint8_t* data, size_t size) {
    MemoryByteSource source({data, size});
    try {
        ZipReader reader(source, "fuzz.zip");
        for (const ZipMember& m : reader.Members()) {
            CHECK(ZipNameProblem(m.Name).empty());
            DiscardingSink sink;
            try {
                reader.Extract(m, sink);
                CHECK(sink.Written() == m.UncompressedSize);
            } catch (const ZipError&) {
                CHECK(sink.Written() <= m.UncompressedSize);
            }
        }
    } catch (const ZipError&) {
    }
}

void RoundTrip(const uint8_t* data, size_t size) {
    MemorySink out;
    MemoryByteSource content({data, size});
    ZipWriter writer(out, "fuzz.zip");
    writer.AddFile("dir/f.reg", content);
    writer.Finish();
    MemoryByteSource archive({reinterpret_cast<const uint8_t*>(out.Bytes().data()), out.Bytes().size()});
    ZipReader reader(archive, "fuzz.zip");
    CHECK(reader.Members().size() == 1 && reader.Members()[0].Name == "dir/f.reg");
    MemorySink back;
    reader.Extract(reader.Members()[0], back);
    CHECK(back.Bytes() == std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAnything(data, size);
    if (size > 0 && data[size - 1] % 8 == 0) RoundTrip(data, size);
    return 0;
}
