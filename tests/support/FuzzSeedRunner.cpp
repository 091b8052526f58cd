// Runs a fuzz target's entry point over the seed files of directories, each
// file in a child process of its own, without libFuzzer: every seed must
// pass (a finding aborts). Exits with 1 when a seed does not (each such seed
// is named), or when a directory holds no seed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Whether the entry point returns on the seed at `path`; a child process
// runs it.
bool Passes(const std::string &path) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return false;
  }
  if (child == 0) {
    std::ifstream in(path, std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) _exit(2);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(seed.data()), seed.size());
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR...\n", argv[0]);
    return 2;
  }
  int wrong = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::string> seeds;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(argv[i], error))
      if (entry.is_regular_file()) seeds.push_back(entry.path().string());
    std::sort(seeds.begin(), seeds.end());
    if (error || seeds.empty()) {
      std::fprintf(stderr, "%s: no seeds%s%s\n", argv[i], error ? ": " : "", error ? error.message().c_str() : "");
      ++wrong;
    }
    for (const std::string &seed : seeds) {
      if (!Passes(seed)) {
        std::fprintf(stderr, "%s: a finding\n", seed.c_str());
        ++wrong;
      }
    }
    std::printf("%s: %zu seeds\n", argv[i], seeds.size());
  }
  return wrong ? 1 : 0;
}
