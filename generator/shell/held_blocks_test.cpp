// Held rows in blocks: a row refused for a reason that is not the key's ends its block,
// and the rows after it wait for the next block instead of going in short ones.
#include <gtest/gtest.h>

#include <string>

#include "held_inserts.h"
#include "run_context.h"
#include "statement.h"
#include "test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::RecordingUi;

namespace {

TEST(HeldBlocks, RowsAfterARefusalWaitForAWholeBlock) {
  BodyDatabase body;

  const gen::HeldInsert insert{
      "SIMIR", "INSERT INTO SIMIR (AM, TPDOCUMENT, CDITEMREMU) VALUES (:AM, :TPDOCUMENT, :ITEM)", std::nullopt};
  // Blocks of 8; rows 2 and 21 of 42 are refused (an item code longer than the column).
  // Each refusal may cost one block more than the rows need; nothing but the refused
  // rows goes alone.
  constexpr int kRows = 42, kPerBlock = 8;
  const auto refused = [](int i) { return i == 2 || i == 21; };
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.sim();  // attached: the run's connection decides how rows go
  ctx.heldInserts().setRowsPerBatch(kPerBlock);
  for (int i = 0; i < kRows; ++i) {
    gen::HeldRow row;
    row.insert = &insert;
    row.subject = "item " + std::to_string(i);
    row.setText("AM", "202401");
    row.setText("TPDOCUMENT", "954");
    row.setText("ITEM", refused(i) ? "REFUSED" : std::to_string(1000 + i));
    ctx.heldInserts().hold(std::move(row));
  }
  ctx.heldInserts().flush();

  const gen::HeldInserts::Traffic& t = ctx.heldInserts().traffic();
  EXPECT_EQ(t.rowsAlone, 2) << "only the refused rows go alone, for the database's message";
  EXPECT_EQ(t.rowsInBlocks, kRows - 2);
  EXPECT_LE(t.blocks, (kRows - 2 + kPerBlock - 1) / kPerBlock + 2);

  const gen::TableCounts& counts = ctx.report.counts().at("SIMIR");
  EXPECT_EQ(counts.written, kRows - 2);
  EXPECT_EQ(counts.refusedOther, 2);
  ASSERT_EQ(ctx.report.refusals().size(), 2u);
  EXPECT_EQ(ctx.report.refusals()[0].subject, "item 2");
  EXPECT_EQ(ctx.report.refusals()[1].subject, "item 21");
  const std::string& reason = ctx.report.refusals()[1].reason;
  EXPECT_NE(reason.find("string right truncation"), std::string::npos) << reason;

  db::Statement count(ctx.sim(), "select count(*), count(distinct CDITEMREMU) from SIMIR where AM = '202401'");
  ASSERT_TRUE(count.openFirst());
  EXPECT_EQ(count.asInteger(0), kRows - 2);
  EXPECT_EQ(count.asInteger(1), kRows - 2);
}

}  // namespace
