/*
 * Exercises startUp and accountingFolder against a test body database, with a RecordingUi that
 * keeps every message instead of showing it. Each test builds its own body and context, so the
 * arguments, drive map and tables can differ per case. The checks read back what the context
 * stored and count the messages raised.
 */
#include "run/startup.h"

#include <gtest/gtest.h>

#include "run/run_context.h"
#include "run/testing/test_body.h"

using gen::testing::insertRow;
using gen::testing::RecordingUi;
using gen::testing::BodyDatabase;

// The client table holds two rows and the expected name is the first row's; the bond table holds
// the single row the month's bonds should load.
TEST(StartUp, ConnectsAndReadsTheClient) {
  BodyDatabase body;
  insertRow(body.setup(), "RVQ003", {{"DESCRICAO", std::string("PREFEITURA DE S\xC3O JO\xC3O")}, {"CONSORCIO", std::string("T")}});
  insertRow(body.setup(), "RVQ003", {{"DESCRICAO", std::string("SECOND ROW")}, {"CONSORCIO", std::string("F")}});
  insertRow(body.setup(), "CFG_VINCJAN", {{"ID_VINCULO", std::string("01")}, {"STATUS_SIM", std::string("S")}});
  body.commit();
  RecordingUi ui;
  // The argument set at position 10 is what ctx.accountingKey() returns afterwards.
  gen::RunContext ctx(body.arguments({{10, "KEY"}}), ui, paths::DriveMap(body.drives()));
  gen::startUp(ctx);
  // The streamed text is evaluated only when the check fails, so an unexpected error prints its
  // own text.
  EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  EXPECT_TRUE(ctx.databaseOn());
  EXPECT_EQ(ctx.accountingKey(), "KEY");
  // The folder is the body's own folder with its trailing separator, since the folder part keeps
  // the last separator.
  EXPECT_EQ(ctx.accountingFolder(), body.folder().string() + "/");
  EXPECT_EQ(ctx.clientName(), "PREFEITURA DE S\xC3O JO\xC3O");  // bytes as stored
  ASSERT_TRUE(ctx.monthBonds().has_value());
  EXPECT_EQ(ctx.monthBonds()->rowCount(), 1u);
}

// Default Arguments name no database, so the connection fails; under the default GoOn policy the
// bond query still runs and fails in turn.
TEST(StartUp, NoArgumentsShowsTheDriverMessageTwiceAndStaysUsable) {
  BodyDatabase body;
  RecordingUi ui;
  gen::RunContext ctx(gen::Arguments(), ui, paths::DriveMap(body.drives()));
  gen::startUp(ctx);
  EXPECT_FALSE(ctx.databaseOn());
  EXPECT_FALSE(ctx.payrollConnected());
  EXPECT_EQ(ctx.accountingKey(), "");
  EXPECT_EQ(ctx.accountingFolder(), "");
  EXPECT_EQ(ctx.clientName(), "");
  ASSERT_EQ(ui.messages.size(), 2u);  // the connection, then the bond query in turn
  EXPECT_EQ(ui.messages[0].caption, gen::kProgramCaption);
}

// Without a window the start-up stops at its first failure: one message, not one per
// later step that tries the connection again.
TEST(StartUp, WithoutAWindowAFailedStartUpStopsAtItsFirstMessage) {
  // Both cases point at a database file that does not exist: Stop ends after the connection's
  // message, GoOn adds the bond query's, and neither loads bonds.
  BodyDatabase body;
  struct Case {
    gen::StartUpFailure onFailure;
    std::size_t messages;
  } cases[] = {{gen::StartUpFailure::Stop, 1u}, {gen::StartUpFailure::GoOn, 2u}};
  for (const Case& c : cases) {
    RecordingUi ui;
    // Position 9 carries the database path, here a file the embedded engine cannot find.
    gen::RunContext ctx(body.arguments({{9, db::testing::paramsFor(db::testing::Engine::Embedded, body.folder() / "NOPE.FDB").database}}), ui,
                        paths::DriveMap(body.drives()));
    EXPECT_FALSE(gen::startUp(ctx, c.onFailure));
    EXPECT_EQ(ui.messages.size(), c.messages);
    EXPECT_FALSE(ctx.monthBonds().has_value());
  }
  // With a client row and the default arguments nothing fails, so Stop changes nothing and the
  // start-up succeeds without a message.
  insertRow(body.setup(), "RVQ003", {{"DESCRICAO", std::string("X")}, {"CONSORCIO", std::string("F")}});
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  EXPECT_TRUE(gen::startUp(ctx, gen::StartUpFailure::Stop));
  EXPECT_TRUE(ui.messages.empty());
}

TEST(StartUp, MissingDatabaseFileIsNamedInTheMessage) {
  BodyDatabase body;
  RecordingUi ui;
  const std::string missing =
      db::testing::paramsFor(db::testing::Engine::Embedded, body.folder() / "NOPE.FDB").database;
  gen::RunContext ctx(body.arguments({{9, missing}}), ui, paths::DriveMap(body.drives()));
  gen::startUp(ctx);
  EXPECT_FALSE(ctx.databaseOn());
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_NE(ui.messages[0].text.find("NOPE.FDB"), std::string::npos) << ui.messages[0].text;
}

// The connection works, so databaseOn stays true, but the failed client read returns before the
// bond query, leaving one message that names the table.
TEST(StartUp, UnreadableClientTableSkipsTheBondQuery) {
  BodyDatabase body;
  body.setup().execute("drop table RVQ003");
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  gen::startUp(ctx);
  EXPECT_TRUE(ctx.databaseOn());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("RVQ003"), std::string::npos);
  EXPECT_FALSE(ctx.monthBonds().has_value());
}

// The connection and the client read succeed, so the month tag carrying SQL text yields the only
// message, one containing "inválido".
TEST(StartUp, UnsafeMonthTagNeverReachesTheDatabase) {
  BodyDatabase body;
  RecordingUi ui;
  gen::RunContext ctx(body.arguments({{1, "JAN x; --"}}), ui, paths::DriveMap(body.drives()));
  gen::startUp(ctx);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("inválido"), std::string::npos) << ui.messages[0].text;
}

// The first use of a connection that is not attached attaches that one alone: a
// statement held open on the other connection across the call stays valid (the
// termination look-up keeps its movement query open across the DS insert).
TEST(StartUp, AttachingOneConnectionLeavesTheOthersStatementsInUse) {
  BodyDatabase body;
  for (const char* name : {"A", "B", "C"}) insertRow(body.setup(), "RVQ003", {{"DESCRICAO", std::string(name)}});
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  const std::string text = "select DESCRICAO from RVQ003 order by DESCRICAO";
  // The context keeps the prepared statement and hands back a reference, so asking again with the
  // same text returns the same object.
  db::Statement& held = ctx.payrollStatement(text);
  ASSERT_TRUE(held.openFirst());
  EXPECT_EQ(held.asText(0), "A");
  // Twice, so that the second use of the sim connection finds it already attached.
  for (int i = 0; i < 2; ++i) {
    db::Statement& other = ctx.simStatement("select count(*) from RVQ003");
    ASSERT_TRUE(other.openFirst());
    EXPECT_EQ(other.asInteger(0), 3);
    other.close();
  }
  EXPECT_EQ(&ctx.payrollStatement(text), &held) << "the prepared statement was kept";
  ASSERT_TRUE(held.next());
  EXPECT_EQ(held.asText(0), "B");
  ASSERT_TRUE(held.next());
  EXPECT_EQ(held.asText(0), "C");
}

// Covers both path modes, a server prefix before a drive, a bare file name (empty folder in mode
// "0", "L:\" in mode "1"), another drive letter, and POSIX paths with and without a host prefix.
TEST(StartUp, AccountingFolderByPathMode) {
  struct Case {
    const char *path, *mode, *expected;
  } cases[] = {
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "0", "C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\"},
      {"server:C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "0", "C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\"},
      {"C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "1", "L:\\RVQ\\CE1159\\PM01\\2024\\"},
      {"server:C:\\ZANTRO\\RVQ\\CE1159\\PM01\\2024\\11590124.FDB", "1", "L:\\RVQ\\CE1159\\PM01\\2024\\"},
      {"file.fdb", "0", ""},
      {"file.fdb", "1", "L:\\"},
      {"D:\\BASES\\X.FDB", "0", "D:\\BASES\\"},
      {"localhost:/srv/bodies/x.fdb", "0", "/srv/bodies/"},
      {"/srv/bodies/x.fdb", "0", "/srv/bodies/"},
  };
  for (const auto& c : cases) EXPECT_EQ(gen::accountingFolder(c.path, c.mode), c.expected) << c.path << " " << c.mode;
}
