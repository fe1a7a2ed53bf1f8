/*
 * Runs the leaderboard binary as a child process and talks to it over loopback with blocking
 * sockets. The constructor forks, then reads the child's first line of output to learn the port,
 * so every later call has a listening service to connect to. Joining and submitting are built on
 * the general request, while raw bytes take their own path without an HTTP library. The process id
 * marks a live child: stopping or killing it also waits for it to be reaped.
 */
#include "leaderboard/Service.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

namespace lbtest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::string binary() { return LEADERBOARD_BINARY; }

TempDir::TempDir() {
    std::random_device rd;
    // The random number and the process id keep test processes running side by side out of each
    // other's folders.
    path = std::filesystem::temp_directory_path() / ("getaway-lb-" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which matters in a destructor; a
    // folder that cannot be removed is left behind.
    std::filesystem::remove_all(path, ec);
}

Service::Service(std::vector<std::string> args, const std::filesystem::path& logFile) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    // The fixed arguments go in front, so the binary's path becomes argv[0] and the caller's
    // options follow.
    args.insert(args.begin(), {binary(), "--port", "0", "--log", logFile.string()});
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or the read below would never see end of
    // file when the child dies before printing a line.
    close(out[1]);
    // The service prints "listening on http://127.0.0.1:PORT (...)" once it accepts.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on", 0) != 0 || colon == std::string::npos) {
        // A constructor that throws gets no destructor call, so the child has to be ended and
        // reaped here.
        kill9();
        throw std::runtime_error("the service did not start: " + line);
    }
    // stoul stops at the first non-digit: from "40123 (...)" it takes 40123.
    port_ = unsigned(std::stoul(line.substr(colon + 1)));
}

Service::~Service() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Waiting means the process has exited, and its port is closed, before the destructor
        // returns.
        waitpid(pid_, &status, 0);
    }
}

void Service::kill9() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a process id that has been reaped and may be reused;
    // port_ keeps its old value.
    pid_ = -1;
}

Reply Service::request(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& token, const Headers& extra) const {
    asio::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port_)));
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) req.set(http::field::content_type, "application/json");
    // Set after the standard headers, so an extra of the same name replaces the one above.
    for (const auto& [name, value] : extra) req.set(name, value);
    req.body() = body;
    req.keep_alive(false);
    // Derives Content-Length from the body, so it has to follow the body's assignment.
    req.prepare_payload();
    http::write(socket, req);
    beast::flat_buffer buf;
    // An answer to HEAD has the headers of a body that does not follow.
    http::response_parser<http::string_body> parser;
    if (method == "HEAD") parser.skip(true);
    http::read(socket, buf, parser);
    const http::response<http::string_body>& res = parser.get();
    Reply r;
    r.status = int(res.result_int());
    r.body = res.body();
    if (auto it = res.find(http::field::content_type); it != res.end()) r.contentType = std::string(it->value());
    if (auto it = res.find(http::field::retry_after); it != res.end()) r.retryAfter = std::string(it->value());
    for (const auto& f : res) {
        std::string name(f.name_string());
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        // When a header repeats, the last value is the one kept.
        r.headers[name] = std::string(f.value());
    }
    return r;
}

std::string Service::raw(const std::string& bytes) const {
    asio::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port_)));
    boost::system::error_code ec;
    // A write error is not fatal, because the server may answer and close before taking all the
    // bytes; the loop below still collects what it sent.
    asio::write(socket, asio::buffer(bytes), ec);
    std::string got;
    char buf[4096];
    for (;;) {
        const std::size_t n = socket.read_some(asio::buffer(buf), ec);
        if (ec) break;
        got.append(buf, n);
    }
    return got;
}

Player Service::join() const {
    Reply r = request("POST", "/v1/players");
    // Anything but 201 throws, so no test goes on with empty credentials.
    if (r.status != 201) throw std::runtime_error("register: " + r.body);
    json j = r.parsed();
    return {j["id"].get<std::string>(), j["token"].get<std::string>()};
}

Reply Service::submit(const Player& p, const json& form) const {
    // The status is handed back unjudged, which lets a test expect a refusal.
    return request("POST", "/v1/players/" + p.id + "/progress", form.dump(), p.token);
}

}  // namespace lbtest
