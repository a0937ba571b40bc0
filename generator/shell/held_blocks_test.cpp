// Held rows in blocks: a row refused for a reason that is not the key's ends its block,
// and the rows after it wait for the next block instead of going in short ones; a row
// whose text cannot fit its column goes alone at once and ends no block.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "held_inserts.h"
#include "run_context.h"
#include "statement.h"
#include "test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::RecordingUi;

namespace {

const gen::HeldInsert kInsertIR{
    "SIMIR", "INSERT INTO SIMIR (AM, TPDOCUMENT, CDITEMREMU) VALUES (:AM, :TPDOCUMENT, :ITEM)", std::nullopt};

// Item codes 1000, 1001... for `rows` rows.
std::vector<std::optional<std::string>> itemCodes(int rows) {
  std::vector<std::optional<std::string>> codes;
  for (int i = 0; i < rows; ++i) codes.push_back(std::to_string(1000 + i));
  return codes;
}

// Holds a SIMIR row per item code (none: NULL), "item <i>" the i-th, in blocks of
// `perBlock`, and flushes.
void holdItems(gen::RunContext& ctx, int perBlock, const std::vector<std::optional<std::string>>& codes) {
  ctx.sim();  // attached: the run's connection decides how rows go
  ctx.heldInserts().setRowsPerBatch(perBlock);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    gen::HeldRow row;
    row.insert = &kInsertIR;
    row.subject = "item " + std::to_string(i);
    row.setText("AM", "202401");
    row.setText("TPDOCUMENT", "954");
    if (codes[i]) row.setText("ITEM", *codes[i]);
    ctx.heldInserts().hold(std::move(row));
  }
  ctx.heldInserts().flush();
}

long storedItems(gen::RunContext& ctx) {
  db::Statement count(ctx.sim(), "select count(distinct CDITEMREMU) from SIMIR where AM = '202401'");
  return count.openFirst() ? count.asInteger(0) : -1;
}

TEST(HeldBlocks, RowsAfterARefusalWaitForAWholeBlock) {
  BodyDatabase body;
  // Blocks of 8; rows 2 and 21 of 42 are refused (no item code, which the key needs).
  // Each refusal may cost one block more than the rows need; nothing but the refused
  // rows goes alone.
  constexpr int kRows = 42, kPerBlock = 8;
  std::vector<std::optional<std::string>> codes = itemCodes(kRows);
  codes[2] = codes[21] = std::nullopt;
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  holdItems(ctx, kPerBlock, codes);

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
  EXPECT_NE(reason.find("CDITEMREMU"), std::string::npos) << reason;
  EXPECT_EQ(storedItems(ctx), kRows - 2);
}

TEST(HeldBlocks, ATextLongerThanItsColumnGoesAloneAtOnce) {
  BodyDatabase body;
  // Blocks of 8; rows 2 and 11 of 16 carry an item code longer than the column (4)
  // and go alone as they are held; the 14 others fill a block of 8 and, at the flush,
  // blocks of 4 and 2. Row 5's code is longer only by trailing blanks, which the
  // column takes: it goes in a block and is written.
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  std::vector<std::optional<std::string>> codes = itemCodes(16);
  codes[2] = "12345";
  *codes[5] += "    ";
  codes[11] = "LONGER";
  holdItems(ctx, 8, codes);

  const gen::HeldInserts::Traffic& t = ctx.heldInserts().traffic();
  EXPECT_EQ(t.rowsAlone, 2);
  EXPECT_EQ(t.rowsInBlocks, 14);
  EXPECT_EQ(t.blocks, 3) << "a refusal for a value too long ends no block";

  const gen::TableCounts& counts = ctx.report.counts().at("SIMIR");
  EXPECT_EQ(counts.written, 14);
  EXPECT_EQ(counts.refusedOther, 2);
  ASSERT_EQ(ctx.report.refusals().size(), 2u);
  EXPECT_EQ(ctx.report.refusals()[0].subject, "item 2");
  EXPECT_EQ(ctx.report.refusals()[1].subject, "item 11");
  const std::string& reason = ctx.report.refusals()[1].reason;
  EXPECT_NE(reason.find("string right truncation"), std::string::npos) << reason;
  EXPECT_EQ(storedItems(ctx), 14);
}

}  // namespace
