#pragma once
// One line per request: time, address, method, target, status, bytes sent and latency. Lines are
// gathered per serving thread and written out by one thread every few milliseconds, so logging
// costs a request no system call. Secrets never reach it: callers pass no header.
#include <cstdio>
#include <string_view>

namespace server {

class RequestLog {
public:
    /// Writes to `out` (not owned); flushes until `stop`.
    explicit RequestLog(std::FILE* out);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void line(std::string_view address, std::string_view method, std::string_view target, int status,
              std::size_t bytes, double latencyMs);
    /// Writes everything gathered so far.
    void flush();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace server
