#include "server/http/Server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "server/http/Api.h"
#include "server/http/RequestLog.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::uint32_t kHeaderLimit = 8192;
// A connection keeps its reply buffer from answer to answer up to this size; a larger one (a
// rare long page) is given back, so that many kept connections cost little memory.
constexpr std::size_t kKeptReplyBuffer = 32 * 1024;

// Connections that ended since the memory they held was last given back.
std::atomic<int> gClosedSessions{0};

class Session : public std::enable_shared_from_this<Session> {
public:
    ~Session() { gClosedSessions.fetch_add(1, std::memory_order_relaxed); }

    Session(tcp::socket socket, Api& api, RequestLog& log, const ServerOptions& options)
        : stream_(std::move(socket)), api_(api), log_(log), options_(options) {
        beast::error_code ec;
        auto ep = stream_.socket().remote_endpoint(ec);
        address_ = ec ? "?" : ep.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    void start() {
        asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this(), true));
    }

private:
    void read(bool first) {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kMaxSubmitBody);
        // A kept connection may idle; once a request has begun it must arrive in full in time.
        stream_.expires_after(first ? options_.readTimeout : options_.idleTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code ec, std::size_t) {
        if (ec) return fail(ec);
        started_ = std::chrono::steady_clock::now();
        const auto& head = parser_->get();
        // A body framed any other way than chunked or by its length cannot be read safely (a
        // proxy before the service may frame it otherwise): refused before anything is read.
        if (const std::size_t codings = head.count(http::field::transfer_encoding); codings > 0) {
            const auto it = head.find(http::field::transfer_encoding);
            if (codings > 1 || !beast::iequals(beast::string_view(it->value()), "chunked"))
                return refuse(400, "bad_transfer_encoding", "the only Transfer-Encoding taken is chunked");
        }
        // Every address but a submission takes a small body: the parser's limit was the larger
        // one while the header was read, since it checks a stated length as the header ends.
        const std::size_t limit = bodyLimitFor(std::string_view(head.target().data(), head.target().size()));
        if (const auto length = parser_->content_length(); length && *length > limit) return fail(http::error::body_limit);
        parser_->body_limit(limit);
        stream_.expires_after(options_.readTimeout);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void fail(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse(413, "body_too_large", "the body is larger than this address takes");
        if (ec == http::error::header_limit) return refuse(431, "headers_too_large", "the headers are too large");
        if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
            return close();
        if (ec.category() == http::make_error_code(http::error::bad_target).category())
            return refuse(400, "bad_request", "the request is not well-formed HTTP");
        close();
    }

    void refuse(int status, const char* code, const char* message) {
        keepAlive_ = false;
        started_ = std::chrono::steady_clock::now();
        method_ = "-";
        target_ = "-";
        Response r{status, "application/json",
                   std::string("{\"error\":\"") + code + "\",\"message\":\"" + message + "\"}"};
        send(std::move(r));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) return fail(ec);
        auto& msg = parser_->get();
        keepAlive_ = msg.keep_alive();
        version_ = msg.version();
        if (options_.emptyFloor) return send(Response{200, "text/plain", ""});
        method_ = std::string(msg.method_string());
        target_ = std::string(msg.target());
        Request req;
        req.method = method_;
        req.target = target_;
        req.body = std::move(msg.body());
        if (auto it = msg.find(http::field::authorization); it != msg.end()) req.authorization = std::string(it->value());
        if (auto it = msg.find(http::field::origin); it != msg.end()) req.origin = std::string(it->value());
        req.address = address_;
        auto self = shared_from_this();
        auto exec = stream_.get_executor();
        req.resume = [exec](std::function<void()> work) { asio::post(exec, std::move(work)); };
        req.replyBuffer = &replyBuffer_;
        api_.handle(req, [self, exec](Response r) {
            asio::dispatch(exec, [self, r = std::move(r)]() mutable { self->send(std::move(r)); });
        });
    }

    void send(Response r) {
        auto res = std::make_shared<http::response<http::string_body>>(http::status(r.status), version_ ? version_ : 11);
        res->set(http::field::server, "getaway-leaderboard");
        res->set(http::field::content_type, r.contentType);
        res->set(http::field::cache_control, "no-store");
        if (r.retryAfter > 0) res->set(http::field::retry_after, std::to_string(r.retryAfter));
        for (const auto& [name, value] : r.headers) res->set(name, value);
        const std::size_t bodyBytes = r.body.size();
        res->body() = std::move(r.body);
        res->keep_alive(keepAlive_);
        res->prepare_payload();
        if (method_ == "HEAD") {
            // The length GET would send, and no body.
            res->body().clear();
            res->content_length(bodyBytes);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
        if (!options_.emptyFloor) log_.line(address_, method_, target_, r.status, bodyBytes, ms);
        stream_.expires_after(options_.readTimeout);
        http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            // The body's storage goes back to the connection for its next answer.
            if (res->body().capacity() <= kKeptReplyBuffer) self->replyBuffer_ = std::move(res->body());
            if (ec || !res->keep_alive()) return self->close();
            self->read(false);
        });
    }

    // Closes our side, then reads and drops whatever the client still sends until it closes
    // too (or a second passes): closing with unread bytes would reset the connection and could
    // lose a refusal the client has not read yet.
    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.expires_after(std::chrono::seconds(1));
        drain();
    }

    void drain() {
        stream_.async_read_some(asio::buffer(drained_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->stream_.close();
            self->drain();
        });
    }

    beast::tcp_stream stream_;
    // At most one request's headers and body (and a little of the next one's): a connection's
    // read buffer never grows past that, however the client sends.
    beast::flat_buffer buffer_{kHeaderLimit + kMaxBody + 4096};
    std::array<char, 512> drained_;  // what a closing client still sends, read and dropped
    std::optional<http::request_parser<http::string_body>> parser_;
    Api& api_;
    RequestLog& log_;
    const ServerOptions& options_;
    std::string address_;
    std::string replyBuffer_;
    std::string method_, target_;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace

struct HttpServer::Impl {
    Impl(Api& a, RequestLog& l, ServerOptions o)
        : api(a), log(l), options(std::move(o)),
          threads(options.threads > 0 ? options.threads : int(std::max(1u, std::thread::hardware_concurrency()))),
          ioc(threads), acceptor(asio::make_strand(ioc)), signals(ioc, SIGINT, SIGTERM) {
        const tcp::endpoint ep(asio::ip::make_address(options.host), options.port);
        acceptor.open(ep.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(ep);
        acceptor.listen(asio::socket_base::max_listen_connections);
        signals.async_wait([this](beast::error_code, int) { ioc.stop(); });
        accept();
        trimLater();
    }
    // Thousands of connections that come and go leave their buffers to the allocator, which
    // keeps the freed pages; once a second after connections ended they go back to the system,
    // so the service's size returns to what its board needs.
    void trimLater() {
        trimTimer.expires_after(std::chrono::seconds(1));
        trimTimer.async_wait([this](beast::error_code ec) {
            if (ec) return;
            if (gClosedSessions.exchange(0, std::memory_order_relaxed) > 0) malloc_trim(0);
            trimLater();
        });
    }
    void accept() {
        acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (!ec) std::make_shared<Session>(std::move(socket), api, log, options)->start();
            if (acceptor.is_open()) accept();
        });
    }
    Api& api;
    RequestLog& log;
    ServerOptions options;
    int threads;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer trimTimer{ioc};
};

HttpServer::HttpServer(Api& api, RequestLog& log, ServerOptions options)
    : impl_(std::make_unique<Impl>(api, log, std::move(options))) {}

HttpServer::~HttpServer() = default;

uint16_t HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::run() {
    std::vector<std::thread> pool;
    for (int i = 1; i < impl_->threads; ++i) pool.emplace_back([this] { impl_->ioc.run(); });
    impl_->ioc.run();
    for (auto& t : pool) t.join();
}

void HttpServer::stop() { impl_->ioc.stop(); }

void HttpServer::post(std::function<void()> work) { asio::post(impl_->ioc, std::move(work)); }

}  // namespace server
