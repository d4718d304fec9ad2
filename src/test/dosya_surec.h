// Test fixture for code that writes files or replaces the process: runs a
// piece of a test in a child process (an exec ends it), reads a file whole
// and lists a folder.
//
// Thread-safety: fork from a test's own thread only.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace dokvara::test {

// Runs `f` in a child process and answers its exit status (-1 if it did not
// exit normally).
inline int cocukta(const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(f());
  int durum = 0;
  ::waitpid(pid, &durum, 0);
  return WIFEXITED(durum) ? WEXITSTATUS(durum) : -1;
}

// The whole content of file `p` (empty when it cannot be read).
inline std::string oku(const std::filesystem::path& p) {
  std::ifstream g(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(g), std::istreambuf_iterator<char>()};
}

// The names in folder `k`, sorted.
inline std::vector<std::string> klasordekiler(const std::filesystem::path& k) {
  std::vector<std::string> adlar;
  for (const auto& g : std::filesystem::directory_iterator(k)) adlar.push_back(g.path().filename().string());
  std::sort(adlar.begin(), adlar.end());
  return adlar;
}

}  // namespace dokvara::test
