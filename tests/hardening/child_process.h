#pragma once

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

// Runs body in a forked child and gives back its exit code (or -1 when it died). Fault tests
// use it for what must not touch the test process itself: dropped privileges, a file-size limit.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The exit code of a child that could not set itself up; the test is then skipped.
inline constexpr int kChildCannotSetUp = 77;

// In a child: become an ordinary user when running as root, so that folder permissions
// apply (root writes through them).
inline bool DropRootPrivileges() {
    if (::geteuid() != 0) return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::geteuid() != 0;
}

// In a child: files may grow to at most bytes; a write beyond fails instead of killing us.
inline bool LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
