// For tests: runs the built program with arguments and bytes on standard
// input, in a session of its own (so it has no controlling terminal and a
// pause at the end of its input goes on at once), and collects its standard
// output, standard error and exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace jabberix::test_support {

struct BinaryRun {
  int status = -1;  ///< the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline BinaryRun runBinary(const std::vector<std::string>& arguments, const std::string& standardInput = "") {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "jabberix-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path dir = pattern;
  const std::string in = (dir / "in").string(), out = (dir / "out").string(), err = (dir / "err").string();
  std::ofstream(in, std::ios::binary) << standardInput;

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::vector<std::string> words = {JABBERIX_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  BinaryRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, JABBERIX_BINARY, &files, &attributes, argv.data(), environ) == 0) {
    int wstatus = 0;
    pid_t done = 0;
    do {
      done = waitpid(pid, &wstatus, 0);
    } while (done < 0 && errno == EINTR);
    if (done == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  run.out = readWholeFile(out);
  run.err = readWholeFile(err);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return run;
}

}  // namespace jabberix::test_support
