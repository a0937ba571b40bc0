// JSON Lines of a dataset, in-process, and the cds-dump command on real and damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "accounting_files/cds_json.h"
#include "accounting_files/cds_test_support.h"
#include "accounting_files/cds_writer.h"

namespace cds {
namespace {

namespace fs = std::filesystem;

// A Double declared with size 0 is reported with size 8, and UInt16 with size 2. The subtype
// appears only when it is set, and the non-ASCII byte in a name comes out as UTF-8.
TEST(JsonTest, FieldsLine) {
  Dataset ds("x");
  ds.addField({"CDSECRETA", FieldType::String, 3});
  ds.addField({"Valor", FieldType::Double, 0, 0, "Money"});
  ds.addField({"N\xBA", FieldType::UInt16});
  EXPECT_EQ(jsonFieldsLine(ds),
            "{\"fields\":[{\"name\":\"CDSECRETA\",\"type\":\"string\",\"size\":3},"
            "{\"name\":\"Valor\",\"type\":\"double\",\"size\":8,\"subtype\":\"Money\"},"
            "{\"name\":\"N\xC2\xBA\",\"type\":\"uint16\",\"size\":2}]}");
}

// Covers each type's JSON form: null, escaped text, full 64-bit integers, infinity as a quoted
// string, ISO dates and times, lowercase hex bytes, and decimals without trailing zeros.
TEST(JsonTest, ValuesInTheirJsonForms) {
  struct Case {
    FieldType type;
    Value value;
    const char* json;
  };
  const Case cases[] = {
      {FieldType::String, Value(), "null"},
      {FieldType::String, Value::text("Jos\xE9 \x80 \"q\" \\ \x01\n"), "\"Jos\xC3\xA9 \xE2\x82\xAC \\\"q\\\" \\\\ "
                                                                        "\\u0001\\n\""},
      {FieldType::WString, Value::wideText(u"\u0416\U0001F600"), "\"\xD0\x96\xF0\x9F\x98\x80\""},
      {FieldType::Int32, Value::integer(-42), "-42"},
      {FieldType::UInt64, Value::unsignedInteger(18446744073709551615ull), "18446744073709551615"},
      {FieldType::Double, Value::number(33292.9375), "33292.9375"},
      {FieldType::Double, Value::number(std::numeric_limits<double>::infinity()), "\"Infinity\""},
      {FieldType::Boolean, Value::boolean(false), "false"},
      {FieldType::Date, Value::date(Date::fromYmd(2024, 2, 9)), "\"2024-02-09\""},
      {FieldType::Time, Value::time(Time::fromHms(7, 5, 3)), "\"07:05:03\""},
      {FieldType::DateTime, Value::dateTime(DateTime::from(Date::fromYmd(1988, 12, 28))), "\"1988-12-28T00:00:00\""},
      {FieldType::DateTime, Value::dateTime(DateTime::from(Date::fromYmd(1994, 11, 17), Time::fromHms(14, 10, 33, 25))),
       "\"1994-11-17T14:10:33.025\""},
      {FieldType::Bytes, Value::bytes(std::string("\x00\xAB\x0F", 3)), "\"00ab0f\""},
      {FieldType::Bcd, Value::decimal("-0.50"), "-0.5"},
  };
  for (const Case& c : cases) {
    Dataset ds("x");
    // Only Bcd is given an explicit size (10); the other types pass 0. typeName in the message
    // identifies which case failed.
    ds.addField({"F", c.type, c.type == FieldType::Bcd ? 10u : 0u});
    ds.addRow({c.value});
    EXPECT_EQ(jsonRowLine(ds, ds.rows()[0]), std::string("{\"F\":") + c.json + "}") << typeName(c.type);
  }
}

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the built cds-dump with its single argument and sends stdout and stderr to files in
// scratch. The test then compares both streams byte for byte.
RunResult runDump(const testing::TemporaryFolder& scratch, const std::string& argument) {
  const fs::path out = scratch.path() / "stdout.txt";
  const fs::path err = scratch.path() / "stderr.txt";
  const std::string command = std::string("'") + CDS_DUMP_PATH + "' '" + argument + "' >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  const int raw = std::system(command.c_str());
  // A process that did not exit normally, such as one killed by a signal, reports status -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::fileBytes(out), testing::fileBytes(err)};
}

TEST(CdsDumpTest, PrintsARealFile) {
  fs::path folder;
  CDS_REQUIRE_SAMPLES(folder);
  testing::TemporaryFolder scratch;
  const RunResult r = runDump(scratch, (folder / "industry.cds").string());
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the text before the first newline, the fields line, is compared.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "{\"fields\":[{\"name\":\"IND_CODE\",\"type\":\"int16\",\"size\":2},"
            "{\"name\":\"IND_NAME\",\"type\":\"string\",\"size\":5},"
            "{\"name\":\"LONG_NAME\",\"type\":\"string\",\"size\":20}]}");
  // Newlines on both sides make the row match only as a whole line.
  EXPECT_NE(r.out.find("\n{\"IND_CODE\":3710,\"IND_NAME\":\"Auto\",\"LONG_NAME\":\"Auto & Truck\"}\n"),
            std::string::npos);
  // Every line ends in a newline, so 8 newlines mean the fields line plus 7 rows.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);  // fields line and 7 rows
}

// Round trip through writeFile: the lowercase field name is kept and DateTime reports size 8. The
// null value prints as null, and the final text byte comes out as two UTF-8 bytes.
TEST(CdsDumpTest, PrintsAFileWeWrote) {
  testing::TemporaryFolder scratch;
  Dataset ds("BODY.100");
  ds.addField({"cdcpfagen", FieldType::String, 11});
  ds.addField({"DTENVIO", FieldType::DateTime});
  ds.addRow({Value::text("0123456789\xE7"), Value()});
  writeFile(scratch.path() / "BODY.100", ds);
  const RunResult r = runDump(scratch, (scratch.path() / "BODY.100").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"fields\":[{\"name\":\"cdcpfagen\",\"type\":\"string\",\"size\":11},"
            "{\"name\":\"DTENVIO\",\"type\":\"datetime\",\"size\":8}]}\n"
            "{\"cdcpfagen\":\"0123456789\xC3\xA7\",\"DTENVIO\":null}\n");
}

TEST(CdsDumpTest, DamagedOrMissingFileFails) {
  testing::TemporaryFolder scratch;
  const fs::path damaged = scratch.path() / "damaged.220";
  {
    std::ofstream out(damaged, std::ios::binary);
    // Six bytes, fewer than the 24 the header needs.
    out << std::string("\x96\x19\xE0\xBD\x01\x00", 6);
  }
  RunResult r = runDump(scratch, damaged.string());
  // A failure exits with 1, leaves stdout empty and names the file in its error.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(damaged.string() + ": the header needs 24 bytes"), std::string::npos) << r.err;

  const fs::path missing = scratch.path() / "missing.240";
  r = runDump(scratch, missing.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(missing.string()), std::string::npos) << r.err;
}

// --help exits with 0 and prints both usage lines, one per language.
TEST(CdsDumpTest, HelpInBothLanguages) {
  testing::TemporaryFolder scratch;
  const RunResult r = runDump(scratch, "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("uso: cds-dump ARQUIVO"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("usage: cds-dump FILE"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cds
