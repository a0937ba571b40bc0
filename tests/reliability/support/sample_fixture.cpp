/*
 * Builds or copies a sample body into the fixture's own temporary folder. It then answers what the
 * end-to-end tests need from that body: its paths, the generator's arguments with overrides, an
 * embedded connection and a ready tovrane command.
 */
#include "support/sample_fixture.h"

#include "sample_body/population.h"
#include "support/programs.h"

namespace reliability {

SampleFixture::SampleFixture(SampleOptions options) {
  sample::SampleRequest request;
  request.outDir = folder_.path() / "body";
  // A count of zero or below falls back to sample::minimumAgents().
  request.population.agents = options.agents > 0 ? options.agents : sample::minimumAgents();
  request.population.seed = options.seed;
  request.population.extraSuffixes = options.extraSuffixes;
  request.accountingLink = options.accountingLink;
  result_ = sample::createSample(request);
  std::filesystem::create_directories(drives());
}

SampleFixture::SampleFixture(CopyOf copy) : result_(copy.original.result_) {
  namespace fs = std::filesystem;
  const fs::path from = copy.original.result_.database.parent_path();
  const fs::path to = folder_.path() / "body";
  fs::create_directories(to);
  // The whole folder holding the original database is copied, so every file the original placed
  // there comes along.
  fs::copy(from, to, fs::copy_options::recursive);
  // Example: with from "/t1/body" and to "/t2/body", "/t1/body/db.fdb" becomes "/t2/body/db.fdb".
  const auto moved = [&](const fs::path& p) { return to / p.lexically_relative(from); };
  result_.database = moved(result_.database);
  for (fs::path& f : result_.accountingFiles) f = moved(f);
  for (std::string& a : result_.generatorArguments)
    if (a == copy.original.result_.database.string()) a = result_.database.string();
  fs::create_directories(drives());
}

std::filesystem::path SampleFixture::accountingFile(const std::string& extension) const {
  return result_.database.parent_path() / (result_.keyFileSIM + extension);
}

std::vector<std::string> SampleFixture::arguments(const std::map<int, std::string>& overrides) const {
  std::vector<std::string> args = result_.generatorArguments;
  // Positions are 1-based; at() throws std::out_of_range for a position of 0 or one past the last
  // argument.
  for (const auto& [position, value] : overrides) args.at(static_cast<std::size_t>(position - 1)) = value;
  return args;
}

db::Connection SampleFixture::connect() const {
  return db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, result_.database));
}

ChildCommand SampleFixture::tovrane(const std::vector<std::string>& options,
                                    const std::map<int, std::string>& overrides) const {
  return tovraneRun(options, arguments(overrides), drives());
}

}  // namespace reliability
