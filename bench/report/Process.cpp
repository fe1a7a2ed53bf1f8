#include "bench/report/Process.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

const StampedLine* ChildRun::find(const std::string& needle) const {
    for (const StampedLine& l : lines)
        if (l.text.find(needle) != std::string::npos) return &l;
    return nullptr;
}

ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    int out[2];
    if (argv.empty() || pipe(out) != 0) return run;
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::fprintf(stderr, "getaway_bench: cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    run.started = true;
    close(out[1]);
    auto msNow = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };

    std::string pending;
    char buffer[4096];
    bool open = true;
    while (open) {
        const double left = timeoutSeconds * 1000.0 - msNow();
        if (left <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, int(left) + 1) <= 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        const double at = msNow();
        pending.append(buffer, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back({at, pending.substr(0, nl)});
            pending.erase(0, nl + 1);
        }
    }
    if (!pending.empty()) run.lines.push_back({msNow(), pending});
    close(out[0]);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = msNow();
    run.peakRssKb = usage.ru_maxrss;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace bench
