// OrderedChunks.h — pieces of one output made by several threads at once and taken by one writer
// in their order: the output is cut into numbered parts, each part is produced by one thread as a
// sequence of chunks, and the writer takes part 0's chunks, then part 1's, and so on. A producer
// ahead of the writer holds at most a bounded amount of text before it waits, so the memory in use
// stays bounded however large the output.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "win/Handle.h"

namespace quelmar {

class OrderedChunks {
public:
    // `aheadLimit`: the bytes a part that is not being written yet may hold before its producer
    // waits. Parts are added as the work is cut up; EndParts says there will be no more.
    explicit OrderedChunks(size_t aheadLimit);
    OrderedChunks(const OrderedChunks&) = delete;
    OrderedChunks& operator=(const OrderedChunks&) = delete;

    // Returns the new part's number.
    size_t AddPart();
    void EndParts();

    // Producer side. Put moves the chunk in (leaving it empty) and returns false once the writer
    // has given up (Abandon): the producer then stops. Finish ends a part, with 0 or the error
    // code that ends the whole output at that point.
    bool Put(size_t part, std::string& chunk);
    void Finish(size_t part, DWORD error);

    // Writer side. Take waits (serving the window messages on the main thread) for the next chunk
    // in order: true with a chunk, false at the end of the output or at the first part that
    // finished with an error (then `error` holds it).
    bool Take(std::string& chunk, DWORD& error);
    // Releases every waiting producer and refuses further chunks.
    void Abandon();
    bool Abandoned() const;

private:
    struct Part {
        std::deque<std::string> Chunks;
        size_t Bytes = 0;
        bool Finished = false;
        DWORD Error = ERROR_SUCCESS;
    };

    mutable std::mutex lock_;
    std::condition_variable writerMoved_;   // producers ahead wait on it
    UniqueHandle chunkArrived_;             // the writer waits on it
    std::deque<Part> parts_;                // grows; its elements stay where they are
    bool partsEnded_ = false;
    size_t head_ = 0;                       // the part being written
    size_t aheadLimit_;
    bool abandoned_ = false;
};

}  // namespace quelmar
