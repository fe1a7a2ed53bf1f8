/*
 * Starts children with fork and execv, reads their standard output through a pipe, and collects
 * exit status and peak memory with wait4. One loop records stamped lines until the pipe ends or
 * time runs out; the other waits for a ready line, samples /proc over a fixed span and then stops
 * the child. Both use poll with a limit, so a silent child cannot hold up the time checks, and
 * both reap the child after the loop, so no zombie remains.
 */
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
#include <fstream>
#include <set>
#include <sstream>

namespace bench {

namespace {

// Starts `argv` with `env` added and its standard output on a pipe: `out[0]` is ours to read,
// `out[1]` the child's end, still open here. -1 (nothing left open) when it cannot start.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out[2]) {
    if (argv.empty() || pipe(out) != 0) return -1;
    // Our buffered text goes out before the child can write to the stderr it shares with us.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // putenv keeps the pointer instead of copying; the strings in env stay alive until execv
        // replaces the process.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // Returns only on failure, and does not search PATH, so the first argument must be a path.
        execv(args[0], args.data());
        std::fprintf(stderr, "getaway_bench: cannot run %s: %s\n", args[0], std::strerror(errno));
        // Leaves without running the parent's exit handlers or flushing the stdio buffers copied
        // by fork. The caller sees a started run with exit code 127.
        _exit(127);
    }
    return pid;
}

}  // namespace

// The pointer leads into this run's own lines, so it is valid only while they are neither changed
// nor destroyed.
const StampedLine* ChildRun::find(const std::string& needle) const {
    for (const StampedLine& l : lines)
        if (l.text.find(needle) != std::string::npos) return &l;
    return nullptr;
}

ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    int out[2];
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(argv, env, out);
    if (pid < 0) return run;
    run.started = true;
    // While we held the write end open, read would never report the end of the output.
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
        // The added millisecond rounds up, so a remainder under 1 ms does not become a busy loop
        // of zero waits. A wait that ends without data goes back to the time check.
        if (poll(&p, 1, int(left) + 1) <= 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        const double at = msNow();
        pending.append(buffer, size_t(n));
        // A read may hold several lines or part of one. "ab\ncd" stores "ab" and keeps "cd" until
        // its newline arrives; a line carries the time of the read that completed it.
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back({at, pending.substr(0, nl)});
            pending.erase(0, nl + 1);
        }
    }
    // Keeps a last line that ended without a newline.
    if (!pending.empty()) run.lines.push_back({msNow(), pending});
    close(out[0]);

    int status = 0;
    rusage usage{};
    // Gives the usage of this child's run rather than a maximum over all children so far; on Linux
    // ru_maxrss is in kilobytes.
    wait4(pid, &status, 0, &usage);
    run.wallMs = msNow();
    run.peakRssKb = usage.ru_maxrss;
    // A child ended by a signal, including our SIGKILL, keeps the exit code -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

namespace {

/// User + system CPU seconds of every thread of `pid` so far; negative when it cannot be read.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last parenthesis is the right one, as the name itself may contain some; the fields begin
    // two characters after it.
    const size_t close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    // The kernel counts in clock ticks: 250 ticks at 100 per second are 2.5 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

/// Distinct shared-library files mapped into `pid`.
int librariesOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    // A library is usually mapped in several segments, one line each; the set counts its path
    // once.
    std::set<std::string> files;
    for (std::string line; std::getline(in, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const size_t base = path.rfind('/');
        const std::string name = path.substr(base + 1);
        // Accepts names such as "libx.so" and "libx.so.1". The length test comes first so that
        // size() - 3 cannot wrap below zero.
        if (name.size() > 3 && (name.find(".so.") != std::string::npos || name.compare(name.size() - 3, 3, ".so") == 0))
            files.insert(path);
    }
    return int(files.size());
}

}  // namespace

WatchedRun watchChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& readyLine, double seconds, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    WatchedRun run;
    int out[2];
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(argv, env, out);
    if (pid < 0) return run;
    close(out[1]);
    auto secondsSince = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };

    std::string pending;
    char buffer[4096];
    Clock::time_point readyAt;
    double cpuAtReady = 0;
    bool open = true, stopped = false;
    while (open) {
        // This limit covers only the wait for the ready line; afterwards the watched span sets the
        // pace.
        if (!run.ready && secondsSince(start) > timeoutSeconds) break;
        if (run.ready && !stopped && secondsSince(readyAt) >= seconds) {
            const double cpu = cpuSecondsOf(pid);
            // Measured anew because the loop may wake later than asked. CPU time going from 1.2 s
            // to 1.5 s over 3 s of wall time gives 10 %; several busy threads can pass 100 %.
            const double wall = secondsSince(readyAt);
            if (cpu >= 0) run.cpuPercent = 100.0 * (cpu - cpuAtReady) / wall;
            // Must be read before the signal below, since the mappings are gone once the process
            // exits.
            run.libraries = librariesOf(pid);
            kill(pid, SIGTERM);
            stopped = true;
        }
        if (stopped && secondsSince(readyAt) > seconds + 5) break;
        pollfd p{out[0], POLLIN, 0};
        // Waking every 20 ms lets the checks above run even when the child prints nothing.
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        pending.append(buffer, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            if (!run.ready && pending.substr(0, nl).find(readyLine) != std::string::npos) {
                run.ready = true;
                readyAt = Clock::now();
                cpuAtReady = cpuSecondsOf(pid);
            }
            pending.erase(0, nl + 1);
        }
    }
    // Still open means the loop gave up on time, either before the ready line or 5 s after
    // SIGTERM; the kill keeps wait4 from blocking.
    if (open) kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakRssKb = usage.ru_maxrss;
    // A child that closed its output before the span was over has no complete measurement, so it
    // does not count as ready.
    if (!stopped) run.ready = false;
    return run;
}

}  // namespace bench
