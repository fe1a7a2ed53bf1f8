// The desktop transport over libcurl (the only file that includes it): one worker thread drives
// every transfer through the multi interface, so a request costs the main thread only a queue
// push, and a server that never answers holds nothing but its own transfer, until its time-out.
//
// libcurl is opened (dlopen) with the first request, and the worker starts then: libcurl brings
// some 25 libraries of its own (TLS, Kerberos, LDAP, SSH, ...), which a run that sends nothing
// (a menu left standing, a game played offline) neither maps nor pays for at start-up, when the
// dynamic linker would search them for every symbol of the OpenGL driver it loads.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/net/HttpRequests.h"

namespace engine {
namespace {

/// The functions of libcurl the transport calls, looked up in the library once it is opened.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    /// Opens libcurl and finds every function; false with `error` when it cannot. The library
    /// stays loaded to the end of the process (its worker may still be closing down at exit).
    bool load(std::string& error) {
        void* lib = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            const char* why = dlerror();
            error = std::string("libcurl cannot be loaded (") + (why ? why : "libcurl.so.4 not found") + ")";
            return false;
        }
        bool all = true;
        auto find = [&](auto& fn, const char* symbol) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
            if (!fn) {
                all = false;
                error = std::string("libcurl has no ") + symbol + " (a libcurl older than 7.68)";
            }
        };
        find(global_init, "curl_global_init");
        find(global_cleanup, "curl_global_cleanup");
        find(easy_init, "curl_easy_init");
        find(easy_setopt, "curl_easy_setopt");
        find(easy_getinfo, "curl_easy_getinfo");
        find(easy_cleanup, "curl_easy_cleanup");
        find(easy_strerror, "curl_easy_strerror");
        find(multi_init, "curl_multi_init");
        find(multi_add_handle, "curl_multi_add_handle");
        find(multi_remove_handle, "curl_multi_remove_handle");
        find(multi_perform, "curl_multi_perform");
        find(multi_info_read, "curl_multi_info_read");
        find(multi_poll, "curl_multi_poll");
        find(multi_wakeup, "curl_multi_wakeup");
        find(multi_cleanup, "curl_multi_cleanup");
        find(slist_append, "curl_slist_append");
        find(slist_free_all, "curl_slist_free_all");
        return all;
    }
};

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
    ~CurlTransport() override {
        if (!multi_) return;
        stopping_ = true;
        curl_.multi_wakeup(multi_);
        worker_.join();
        curl_.multi_cleanup(multi_);
        curl_.global_cleanup();
    }

    void start(HttpRequest request, std::function<void(HttpReply)> done) override {
        if (!multi_ && !open()) return done(HttpReply{0, "", unavailable_});
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        t->done = std::move(done);
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(std::move(t));
        }
        curl_.multi_wakeup(multi_);
    }

private:
    /// With the first request (on the main thread): opens libcurl and starts the worker. A
    /// library that cannot be had is looked for once; every reply then says why.
    bool open() {
        if (!unavailable_.empty()) return false;
        std::string error;
        if (!curl_.load(error)) {
            unavailable_ = error;
            return false;
        }
        curl_.global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_.multi_init();
        if (!multi_) {
            unavailable_ = "libcurl could not start";
            curl_.global_cleanup();
            return false;
        }
        worker_ = std::thread([this] { run(); });
        return true;
    }

    void begin(std::unique_ptr<Transfer> t) {
        CURL* easy = curl_.easy_init();
        if (!easy) return finish(std::move(t), HttpReply{0, "", "no transfer could be made"});
        const HttpRequest& r = t->request;
        curl_.easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        if (r.method == "POST") {
            curl_.easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_.easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
            t->headers = curl_.slist_append(t->headers, "Content-Type: application/json");
        }
        for (const std::string& h : r.headers) t->headers = curl_.slist_append(t->headers, h.c_str());
        t->headers = curl_.slist_append(t->headers, "Expect:");
        curl_.easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        curl_.easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(r.timeoutMs));
        curl_.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(r.timeoutMs, 4000)));
        curl_.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_.easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_.easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_.easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
        curl_.easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        curl_.multi_add_handle(multi_, easy);
        active_[easy] = std::move(t);
    }

    void finish(std::unique_ptr<Transfer> t, HttpReply reply) {
        if (t->headers) curl_.slist_free_all(t->headers);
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
            curl_.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            reply.status = int(status);
            reply.body = std::move(t->received);
        } else {
            reply.error = t->error[0] ? t->error : curl_.easy_strerror(result);
        }
        curl_.multi_remove_handle(multi_, easy);
        curl_.easy_cleanup(easy);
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
            curl_.multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* m = curl_.multi_info_read(multi_, &left))
                if (m->msg == CURLMSG_DONE) end(m->easy_handle, m->data.result);
            curl_.multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Going away: every request still open ends without an answer.
        std::vector<std::unique_ptr<Transfer>> rest;
        {
            std::lock_guard lock(mutex_);
            rest.swap(queued_);
        }
        for (auto& [easy, t] : active_) {
            curl_.multi_remove_handle(multi_, easy);
            curl_.easy_cleanup(easy);
            rest.push_back(std::move(t));
        }
        active_.clear();
        for (auto& t : rest) finish(std::move(t), HttpReply{0, "", "the game is closing"});
    }

    CurlApi curl_;
    std::string unavailable_;  ///< why no request can be sent, once that is known
    CURLM* multi_ = nullptr;    ///< set once libcurl is open and the worker runs
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> queued_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace engine
