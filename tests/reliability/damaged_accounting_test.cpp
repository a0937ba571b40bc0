// Damaged accounting files (.100 agents, .220 organs and units, .240 item classes):
// truncated at every telling place, overwritten with garbage, with lying counts, or
// replaced by another file. The reader refuses each with a message that names the file;
// the real generator shows that message and stops without a crash, having written
// nothing the rules would not have written before it read the file.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "accounting_files/cds.h"
#include "support/child_process.h"
#include "support/database_rows.h"
#include "support/programs.h"
#include "support/sample_fixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

struct Damage {
  const char* name;
  std::function<std::string(const std::string& original)> make;
};

std::string garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

std::string patched(std::string bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

const std::vector<Damage>& damages() {
  static const std::vector<Damage> list = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"one byte", [](const std::string& o) { return o.substr(0, 1); }},
      {"magic only", [](const std::string& o) { return o.substr(0, 4); }},
      {"header cut", [](const std::string& o) { return o.substr(0, 23); }},
      {"half", [](const std::string& o) { return o.substr(0, o.size() / 2); }},
      {"last byte missing", [](const std::string& o) { return o.substr(0, o.size() - 1); }},
      {"garbage", [](const std::string& o) { return garbage(o.size(), 7); }},
      {"magic then garbage", [](const std::string& o) { return o.substr(0, 4) + garbage(o.size() - 4, 11); }},
      {"huge record count", [](const std::string& o) { return patched(o, 14, 0x7FFFFFFF, 4); }},
      {"huge column count", [](const std::string& o) { return patched(o, 12, 0xFFFF, 2); }},
      {"XML cut short",
       [](const std::string&) {
         return std::string("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIE");
       }},
  };
  return list;
}

// The reader, on each damage of each of the body's three files.
TEST(DamagedAccountingFiles, TheReaderRefusesEachNamingTheFile) {
  SampleFixture body;
  int refused = 0;
  for (const char* extension : {".100", ".220", ".240"}) {
    const fs::path file = body.accountingFile(extension);
    const std::string original = fileContent(file);
    ASSERT_GT(original.size(), 24u) << file;
    for (const Damage& d : damages()) {
      SCOPED_TRACE(std::string(extension) + ", " + d.name);
      const fs::path damaged = body.folder() / (std::string("damaged") + extension);
      writeFile(damaged, d.make(original));
      try {
        const cds::Dataset ds = cds::readFile(damaged);
        ADD_FAILURE() << "read " << ds.rowCount() << " rows";
      } catch (const cds::FormatError& e) {
        ++refused;
        EXPECT_EQ(std::string(e.what()).rfind(damaged.string() + ": ", 0), 0u) << e.what();
      }
    }
  }
  EXPECT_EQ(refused, 3 * static_cast<int>(damages().size()));
}

// The program, with the accounting link on: the organ/unit file is read while the run
// prepares (nothing is written yet), the agents file after the agents' rows, the item
// classes with the first payroll item.
TEST(DamagedAccountingFiles, TheGeneratorStopsWithTheReadersMessage) {
  SampleFixture original(SampleOptions{.accountingLink = true});
  const DatabaseRows before = allRows(original.database());
  struct Target {
    const char* extension;
    bool nothingWritten;
  } targets[] = {{".220", true}, {".100", false}, {".240", false}};
  for (const Target& t : targets) {
    for (const Damage& d : damages()) {
      SCOPED_TRACE(std::string(t.extension) + ", " + d.name);
      SampleFixture body(SampleFixture::CopyOf{original});
      const fs::path file = body.accountingFile(t.extension);
      writeFile(file, d.make(fileContent(file)));
      const ChildResult r = runChild(body.tovrane({"--headless"}));
      ASSERT_TRUE(r.exited()) << r.describe();
      EXPECT_EQ(r.exitStatus, 1) << r.describe();
      EXPECT_FALSE(linesWith(r.err, "[Tovrane] " + file.string() + ": ").empty()) << r.describe();
      const DatabaseRows after = allRows(body.database());
      if (t.nothingWritten) {
        EXPECT_EQ(changedTables(before, after), std::vector<std::string>{});
      } else {
        for (const auto& [table, rows] : before)
          if (table.rfind("SIM", 0) != 0 && table != "BENEFICIO") {
            EXPECT_TRUE(after.at(table) == rows) << table;
          }
      }
    }
  }
}

// A BCD value whose precision byte says it has no digits: refused like any other
// damage, naming the file.
TEST(DamagedAccountingFiles, ABcdValueWithoutDigitsIsRefusedNamingTheFile) {
  cds::Dataset ds("valores");
  ds.addField(cds::FieldDef("VALOR", cds::FieldType::Bcd, 8, 2));
  ds.addRow({cds::Value::decimal("12.34")});
  std::string bytes = cds::writeBytes(ds);
  bytes[bytes.size() - 6] = 0;  // the value's precision byte (the record ends with its 6 bytes)
  bytes[bytes.size() - 5] = 0;  // and its decimals
  try {
    (void)cds::readBytes(bytes, "CE1159.100");
    ADD_FAILURE() << "read";
  } catch (const cds::FormatError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("CE1159.100: ", 0), 0u) << e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not a FormatError: " << e.what();
  }
}

// A well-formed file of the wrong kind (the item classes where the organs and units
// belong, and so on): the message still says which file it was.
TEST(DamagedAccountingFiles, AFileOfAnotherKindIsNamedToo) {
  SampleFixture original(SampleOptions{.accountingLink = true});
  const DatabaseRows before = allRows(original.database());
  struct Swap {
    const char* file;
    const char* takenFrom;
  } swaps[] = {{".220", ".240"}, {".100", ".220"}, {".240", ".220"}};
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(std::string(swap.file) + " holding " + swap.takenFrom);
    SampleFixture body(SampleFixture::CopyOf{original});
    fs::copy_file(body.accountingFile(swap.takenFrom), body.accountingFile(swap.file),
                  fs::copy_options::overwrite_existing);
    const ChildResult r = runChild(body.tovrane({"--headless"}));
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 1) << r.describe();
    bool named = false;
    for (const std::string& line : linesWith(r.err, "[Tovrane] "))
      named = named || line.find(body.accountingFile(swap.file).string()) != std::string::npos;
    EXPECT_TRUE(named) << r.describe();
    const DatabaseRows after = allRows(body.database());
    for (const auto& [table, rows] : before)
      if (table.rfind("SIM", 0) != 0 && table != "BENEFICIO") {
        EXPECT_TRUE(after.at(table) == rows) << table;
      }
  }
}

}  // namespace
}  // namespace reliability
