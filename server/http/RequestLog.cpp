/*
 * Gathers log lines in one buffer per thread and has a background thread write them out in
 * batches. A line locks only its own thread's buffer, which it shares with nobody but a flush.
 * Flushing empties the buffers into one chunk and then writes that under a separate lock, so file
 * output holds up no logging thread. Lines of different threads may therefore land out of time
 * order.
 */
#include "server/http/RequestLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct RequestLog::Impl {
    struct Buffer {
        std::mutex mutex;
        std::string text;
    };
    std::FILE* out;
    std::mutex listMutex;
    std::vector<std::shared_ptr<Buffer>> buffers;
    std::mutex writeMutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread flusher;

    // Registers a buffer on a thread's first line, or when the thread turns to another log. The
    // list shares ownership, so lines outlive the thread that wrote them until they are flushed.
    Buffer& mine(RequestLog::Impl* owner) {
        thread_local std::shared_ptr<Buffer> buf;
        thread_local RequestLog::Impl* bufOwner = nullptr;
        if (!buf || bufOwner != owner) {
            buf = std::make_shared<Buffer>();
            bufOwner = owner;
            std::lock_guard lock(listMutex);
            buffers.push_back(buf);
        }
        return *buf;
    }

    void flushAll() {
        std::vector<std::shared_ptr<Buffer>> list;
        {
            // Only the list is copied under this lock, so a new thread can register while the
            // buffers are being emptied.
            std::lock_guard lock(listMutex);
            list = buffers;
        }
        std::string chunk;
        for (auto& b : list) {
            std::lock_guard lock(b->mutex);
            chunk += b->text;
            b->text.clear();
        }
        if (chunk.empty()) return;
        std::lock_guard lock(writeMutex);
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        std::fflush(out);
    }
};

RequestLog::RequestLog(std::FILE* out) : impl_(new Impl) {
    impl_->out = out;
    impl_->flusher = std::thread([this] {
        std::unique_lock lock(impl_->writeMutex);
        while (!impl_->stopping) {
            impl_->wake.wait_for(lock, std::chrono::milliseconds(50));
            // flushAll takes writeMutex itself, so holding it here would deadlock; it is taken
            // again before stopping is read.
            lock.unlock();
            impl_->flushAll();
            lock.lock();
        }
    });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(impl_->writeMutex);
        // Set under the mutex the flusher holds when it checks the flag. A notification that
        // arrives while it is flushing is lost, but the 50 ms timeout ends the wait anyway.
        impl_->stopping = true;
    }
    impl_->wake.notify_one();
    impl_->flusher.join();
    // Picks up lines added after the thread's last pass. No other thread may still be logging
    // here, since the buffers' list goes next.
    impl_->flushAll();
    delete impl_;
}

void RequestLog::flush() { impl_->flushAll(); }

void RequestLog::line(std::string_view address, std::string_view method, std::string_view target, int status,
                      std::size_t bytes, double latencyMs) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    char tail[96];
    std::snprintf(tail, sizeof tail, " %d %zu %.3fms\n", status, bytes, latencyMs);
    // The stamp and tail are formatted before the lock, which then covers only the appends.
    Impl::Buffer& b = impl_->mine(impl_);
    std::lock_guard lock(b.mutex);
    b.text.append(stamp).append(" ").append(address).append(" ").append(method).append(" ");
    // The target is printed as sent, with anything unprintable shown as '?'.
    for (char c : target.substr(0, 512)) b.text.push_back((c < 0x21 || c > 0x7e) ? '?' : c);
    b.text.append(tail);
}

}  // namespace server
