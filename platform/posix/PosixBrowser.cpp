/*
 * Checks an address, starts the opener on it as a child process and keeps the child's pid until it
 * has ended. Exit statuses are collected without blocking, at the start of each open() or by a
 * direct reap(), so an opener that ends with a failure is reported only at one of those calls. A
 * failed start is reported at once.
 */
#include "platform/posix/PosixBrowser.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace platform {

bool isWebAddress(const std::string& url) {
  size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (scheme != "http" && scheme != "https") return false;
  // No host: "https://" alone, or a path, query or fragment right after it.
  size_t host = colon + 3;
  if (url.find_first_of("/?#\\", host) == host || url.size() == host) return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

void PosixBrowser::failed(const std::string& url) {
  if (onFailure) onFailure(url);
}

void PosixBrowser::reap() {
  std::vector<std::string> failures;
  std::erase_if(children_, [&](const Child& child) {
    int status;
    pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == child.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "bipit: %s found no browser for %s (status %d)\n", opener_.c_str(),
                   child.url.c_str(), WEXITSTATUS(status));
      failures.push_back(child.url);
    }
    // 0 means still running, so the child stays; an error means there is nothing to wait for, so
    // it is dropped rather than polled again.
    return r == child.pid || r < 0;
  });
  // Only now: the handler may open another address.
  for (const std::string& url : failures) failed(url);
}

void PosixBrowser::open(const std::string& url, const std::string&) {
  reap();
  if (!isWebAddress(url)) {
    std::fprintf(stderr, "bipit: not opening \"%s\": not a web address\n", url.c_str());
    return;
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The opener gets a clean signal state, whatever the game blocks or ignores.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string arg0 = opener_, arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid;
  // The error number is the return value, not errno, hence strerror(err) below.
  int err = posix_spawnp(&pid, opener_.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    std::fprintf(stderr, "bipit: cannot start %s for %s: %s\n", opener_.c_str(), url.c_str(),
                 std::strerror(err));
    failed(url);
    return;
  }
  children_.push_back({pid, url});
}

}  // namespace platform
