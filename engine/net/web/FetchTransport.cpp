// The browser's transport: each request is one of the page's own fetches, answered on the main
// thread between frames (a page has no worker thread to wait on), so nothing waits and nothing
// needs a lock.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequests.h"

namespace engine {
namespace {

/// What one fetch keeps alive until its answer: the request's text and headers, which the
/// browser reads while it sends them, and the callback.
struct Exchange {
    HttpRequest request;
    std::function<void(HttpReply)> done;
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;
};

// Replies are small; a runaway one is refused rather than kept.
constexpr uint64_t kLargestReply = 1u << 20;

void finish(emscripten_fetch_t* fetch, bool transferred) {
    std::unique_ptr<Exchange> ex(static_cast<Exchange*>(fetch->userData));
    HttpReply reply;
    if (fetch->status != 0 && fetch->numBytes <= kLargestReply) {
        reply.status = fetch->status;
        if (fetch->data) reply.body.assign(fetch->data, size_t(fetch->numBytes));
    } else if (fetch->status != 0) {
        reply.error = "the reply is larger than " + std::to_string(kLargestReply) + " bytes";
    } else {
        // The browser says no more than this of a refused, blocked or timed-out request.
        reply.error = transferred ? "no answer" : std::string("no answer (") + fetch->statusText + ")";
    }
    emscripten_fetch_close(fetch);
    ex->done(std::move(reply));
}

void onSuccess(emscripten_fetch_t* fetch) { finish(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finish(fetch, false); }

class FetchTransport : public HttpTransport {
public:
    void start(HttpRequest request, std::function<void(HttpReply)> done) override {
        auto ex = std::make_unique<Exchange>();
        ex->request = std::move(request);
        ex->done = std::move(done);
        const HttpRequest& r = ex->request;
        for (const std::string& line : r.headers) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ') ++value;
            ex->headerText.push_back(line.substr(0, colon));
            ex->headerText.push_back(line.substr(value));
        }
        if (!r.body.empty()) {
            ex->headerText.push_back("Content-Type");
            ex->headerText.push_back("application/json");
        }
        for (const std::string& h : ex->headerText) ex->headerPointers.push_back(h.c_str());
        ex->headerPointers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = (unsigned long)(r.timeoutMs > 0 ? r.timeoutMs : 0);
        attr.requestHeaders = ex->headerPointers.data();
        if (!r.body.empty()) {
            attr.requestData = r.body.data();
            attr.requestDataSize = r.body.size();
        }
        attr.onsuccess = onSuccess;
        attr.onerror = onError;
        const std::string url = r.url;
        attr.userData = ex.release();
        emscripten_fetch(&attr, url.c_str());
    }
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace engine
