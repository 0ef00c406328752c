// For the tests of files their user may not read. Root reads every file, so
// where the tests run as root, the process that meets the file first takes
// on the rights of an ordinary user: "nobody", or uid and gid 65534 where no
// such entry is listed.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/read_to_end.h"
#include "support/temp_dir.h"

namespace jabberix::test_support {

class UnprivilegedUser {
 public:
  /// Looked up in the test process, before any fork, where the name
  /// service may still be asked.
  UnprivilegedUser() : root_(geteuid() == 0) {
    if (!root_) return;
    if (const passwd* entry = getpwnam("nobody")) {
      uid_ = entry->pw_uid;
      gid_ = entry->pw_gid;
    }
  }

  /// Makes dir, which mkdtemp made for its owner alone, open for the user
  /// to pass through and read, as a home directory is; the files in it keep
  /// the modes the test gives them.
  void letIn(const TempDir& dir) const {
    if (root_ && chmod(dir.path().c_str(), 0755) != 0) throw std::runtime_error("cannot open " + dir.path());
  }

  /// In a child after fork, before exec: drops every group and becomes the
  /// user, or ends with status 127 and the reason on standard error.
  void become() const {
    if (!root_) return;
    if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0 || geteuid() == 0) {
      std::fprintf(stderr, "cannot become uid %u: %s\n", static_cast<unsigned>(uid_), std::strerror(errno));
      _exit(127);
    }
  }

  /// Why the user cannot start the program at this path (a folder on the way
  /// closed to others), or nothing when it can; always nothing for a test
  /// that is not run as root.
  std::optional<std::string> cannotRun(const std::string& program) const {
    if (!root_) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      become();
      _exit(access(program.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    return "uid " + std::to_string(uid_) + " cannot reach " + program + " (a folder on the way is closed to others)";
  }

  /// Runs work as the user and hands back what it returns: in a child of
  /// its own where the tests run as root, else in this process.
  std::string run(const std::function<std::string()>& work) const {
    if (!root_) return work();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      close(pipeFds[0]);
      become();
      // Nothing may unwind out of the child into the test runner's code.
      std::string result;
      try {
        result = work();
      } catch (...) {
        _exit(1);
      }
      for (std::size_t done = 0; done < result.size();) {
        const ssize_t n = write(pipeFds[1], result.data() + done, result.size() - done);
        if (n <= 0) _exit(1);
        done += static_cast<std::size_t>(n);
      }
      _exit(0);
    }
    close(pipeFds[1]);
    const std::string result = readToEnd(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("the unprivileged child failed: wait status " + std::to_string(status));
    return result;
  }

 private:
  bool root_;
  uid_t uid_ = 65534;
  gid_t gid_ = 65534;
};

}  // namespace jabberix::test_support
