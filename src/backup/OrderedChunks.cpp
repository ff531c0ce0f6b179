/*
 * Joins the output of parts filled side by side into one stream in part order. Put queues chunks
 * under their part's number, Finish closes a part, and Take empties the part at head_ before
 * moving to the next. lock_ guards the shared state; chunkArrived_ wakes Take, writerMoved_ the
 * parts held back in Put.
 */
#include "backup/OrderedChunks.h"

#include "win/MainThreadCall.h"
#include "win/MessagePump.h"

namespace quelmar {

// The event stays set until a wait uses it up, so a chunk that arrives just before Take starts to
// wait is not missed.
OrderedChunks::OrderedChunks(size_t aheadLimit)
    : chunkArrived_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), aheadLimit_(aheadLimit) {}

size_t OrderedChunks::AddPart() {
    std::lock_guard<std::mutex> guard(lock_);
    parts_.emplace_back();
    return parts_.size() - 1;
}

void OrderedChunks::EndParts() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        partsEnded_ = true;
    }
    SetEvent(chunkArrived_.Get());
}

// The limit is tested before adding: at a limit of 100 a part holding 90 still accepts 50, then
// waits at 140 until its turn or Abandon. On false the chunk is left untouched.
bool OrderedChunks::Put(size_t part, std::string& chunk) {
    std::unique_lock<std::mutex> guard(lock_);
    // Ahead of the writer a part waits once it holds enough; the part being written never waits,
    // so the output always moves on.
    writerMoved_.wait(guard, [&] { return abandoned_ || part <= head_ || parts_[part].Bytes < aheadLimit_; });
    if (abandoned_) return false;
    Part& p = parts_[part];
    p.Bytes += chunk.size();
    p.Chunks.push_back(std::move(chunk));
    chunk.clear();
    guard.unlock();
    SetEvent(chunkArrived_.Get());
    return true;
}

void OrderedChunks::Finish(size_t part, DWORD error) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        parts_[part].Finished = true;
        parts_[part].Error = error;
    }
    SetEvent(chunkArrived_.Get());
}

bool OrderedChunks::Take(std::string& chunk, DWORD& error) {
    error = ERROR_SUCCESS;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            while (head_ < parts_.size()) {
                Part& p = parts_[head_];
                // Chunks come before the finished test, so what a part queued before its error is
                // still delivered.
                if (!p.Chunks.empty()) {
                    chunk = std::move(p.Chunks.front());
                    p.Chunks.pop_front();
                    p.Bytes -= chunk.size();
                    return true;
                }
                if (!p.Finished) break;
                if (p.Error != ERROR_SUCCESS) {
                    error = p.Error;
                    return false;
                }
                ++head_;
                writerMoved_.notify_all();
            }
            // Until EndParts, running out of parts only means waiting for another.
            if (head_ == parts_.size() && partsEnded_) return false;
        }
        if (IsMainThread()) WaitWithMessages(chunkArrived_.Get());
        else WaitForSingleObject(chunkArrived_.Get(), INFINITE);
    }
}

void OrderedChunks::Abandon() {
    std::lock_guard<std::mutex> guard(lock_);
    abandoned_ = true;
    writerMoved_.notify_all();
}

bool OrderedChunks::Abandoned() const {
    std::lock_guard<std::mutex> guard(lock_);
    return abandoned_;
}

}  // namespace quelmar
