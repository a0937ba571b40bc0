// A sample body (database and accounting files, sample_body.h) in a temporary folder
// of its own, removed at the end, with a drive-map folder beside it: what the
// end-to-end cases run the real programs on.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "fb/connection.h"
#include "sample_body/sample_body.h"
#include "fb/testing/test_database.h"

namespace reliability {

struct SampleOptions {
  int agents = 0;  // 0: the fewest the sample allows (one agent per trait)
  bool accountingLink = false;
  std::uint64_t seed = 1;
  std::vector<std::string> extraSuffixes = {};  // extra payrolls ("AY1", "AZ1", "AC1")
};

class SampleFixture {
 public:
  explicit SampleFixture(SampleOptions options = {});
  // A copy of another body's files in a folder of its own (much faster than making a
  // new one): the arguments name the copy's database.
  struct CopyOf {
    const SampleFixture& original;
  };
  explicit SampleFixture(CopyOf copy);
  SampleFixture(const SampleFixture&) = delete;
  SampleFixture& operator=(const SampleFixture&) = delete;

  const std::filesystem::path& folder() const { return folder_.path(); }
  const std::filesystem::path& database() const { return result_.database; }
  std::filesystem::path drives() const { return folder_.path() / "drives"; }
  const sample::SampleResult& sample() const { return result_; }
  // The accounting file of an extension (".100", ".220", ".240").
  std::filesystem::path accountingFile(const std::string& extension) const;

  // The sixteen arguments, with overrides by position (1-based).
  std::vector<std::string> arguments(const std::map<int, std::string>& overrides = {}) const;

  // A connection through the embedded engine. The engine holds the file while any is
  // open: let it go before a program runs on the body.
  db::Connection connect() const;

  // tovrane on this body: options, then the arguments (with overrides).
  ChildCommand tovrane(const std::vector<std::string>& options, const std::map<int, std::string>& overrides = {}) const;

 private:
  db::testing::TempFolder folder_;
  sample::SampleResult result_;
};

}  // namespace reliability
