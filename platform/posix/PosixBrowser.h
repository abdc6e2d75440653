#pragma once
// Opens web addresses in the desktop's browser through its opener program
// (xdg-open), started directly, without a shell, and never waited for.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// True for an http or https address free of control characters: the only
// kind handed to the opener.
bool isWebAddress(const std::string& url);

class PosixBrowser final : public Browser {
 public:
  explicit PosixBrowser(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  // The window name is meaningless to a desktop browser.
  void open(const std::string& url, const std::string& target) override;

  // Openers started and not yet reaped.
  size_t running() const { return children_.size(); }
  // Reaps the openers that have ended; never blocks.
  void reap();

  // Called with the address when no browser could be started for it: the
  // opener is missing, or it ended with a failure (xdg-open does when it finds
  // no browser). Left empty, a line on standard error is all.
  std::function<void(const std::string& url)> onFailure;

 private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  void failed(const std::string& url);

  std::string opener_;
  std::vector<Child> children_;
};

}  // namespace platform
