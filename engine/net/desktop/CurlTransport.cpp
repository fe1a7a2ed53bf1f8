// The desktop transport over libcurl (the only file that includes it): one worker thread drives
// every transfer through the multi interface, so a request costs the main thread only a queue
// push, and a server that never answers holds nothing but its own transfer, until its time-out.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpRequests.h"

namespace engine {
namespace {

struct Transfer {
    HttpRequest request;
    std::function<void(HttpReply)> done;
    std::string received;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Replies are small; a runaway one is cut off rather than filling memory.
    if (t->received.size() + size * count > (1u << 20)) return 0;
    t->received.append(data, size * count);
    return size * count;
}

class CurlTransport : public HttpTransport {
public:
    CurlTransport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        worker_ = std::thread([this] { run(); });
    }

    ~CurlTransport() override {
        stopping_ = true;
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void start(HttpRequest request, std::function<void(HttpReply)> done) override {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        t->done = std::move(done);
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(std::move(t));
        }
        curl_multi_wakeup(multi_);
    }

private:
    void begin(std::unique_ptr<Transfer> t) {
        CURL* easy = curl_easy_init();
        if (!easy) return finish(std::move(t), HttpReply{0, "", "no transfer could be made"});
        const HttpRequest& r = t->request;
        curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        if (r.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
            t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
        }
        for (const std::string& h : r.headers) t->headers = curl_slist_append(t->headers, h.c_str());
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(r.timeoutMs));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(r.timeoutMs, 4000)));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi_, easy);
        active_[easy] = std::move(t);
    }

    void finish(std::unique_ptr<Transfer> t, HttpReply reply) {
        if (t->headers) curl_slist_free_all(t->headers);
        t->done(std::move(reply));
    }

    void end(CURL* easy, CURLcode result) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active_.erase(it);
        HttpReply reply;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            reply.status = int(status);
            reply.body = std::move(t->received);
        } else {
            reply.error = t->error[0] ? t->error : curl_easy_strerror(result);
        }
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        finish(std::move(t), std::move(reply));
    }

    void run() {
        while (!stopping_) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex_);
                fresh.swap(queued_);
            }
            for (auto& t : fresh) begin(std::move(t));
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &left))
                if (m->msg == CURLMSG_DONE) end(m->easy_handle, m->data.result);
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Going away: every request still open ends without an answer.
        std::vector<std::unique_ptr<Transfer>> rest;
        {
            std::lock_guard lock(mutex_);
            rest.swap(queued_);
        }
        for (auto& [easy, t] : active_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            rest.push_back(std::move(t));
        }
        active_.clear();
        for (auto& t : rest) finish(std::move(t), HttpReply{0, "", "the game is closing"});
    }

    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> queued_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace engine
