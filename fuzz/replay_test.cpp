// The fuzz corpora as regression tests: every file of the target's corpus folders goes
// through the target once, in any build (no fuzzer needed). A broken promise aborts the
// test; an error the target does not expect fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> foldersOf(const char* list) {
  std::vector<fs::path> folders;
  std::stringstream in(list);  // separated by '|'
  for (std::string folder; std::getline(in, folder, '|');)
    if (!folder.empty()) folders.emplace_back(folder);
  return folders;
}

// The corpus folders of this target.
std::vector<fs::path> corpusFolders() { return foldersOf(FUZZ_CORPUS_FOLDERS); }

// The test's name carries the target's: FuzzReplay.EveryCorpusFileOf_<target>.
#define REPLAY_NAME_(target) EveryCorpusFileOf_##target
#define REPLAY_NAME(target) REPLAY_NAME_(target)

TEST(FuzzReplay, REPLAY_NAME(FUZZ_TARGET_NAME)) {
  std::vector<fs::path> files;
  for (const fs::path& folder : corpusFolders()) {
    if (!fs::is_directory(folder)) {
      std::cerr << "corpus folder " << folder << " is not here; left out\n";
      continue;
    }
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no corpus file found";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
  std::cerr << files.size() << " corpus files replayed\n";
}

}  // namespace
