// Held rows in blocks: a row refused for a reason that is not the key's ends its block,
// and the rows after it wait for the next block instead of going in short ones; a row
// whose text cannot fit its column goes alone at once and ends no block; a row whose
// summing fails stops the run where the per-statement path stops it, wherever that
// failure comes to light.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim_rows/held_inserts.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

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

std::int64_t storedItems(gen::RunContext& ctx) {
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

  const gen::TableCounts& counts = ctx.report().counts().at("SIMIR");
  EXPECT_EQ(counts.written, kRows - 2);
  EXPECT_EQ(counts.refusedOther, 2);
  ASSERT_EQ(ctx.report().refusals().size(), 2u);
  EXPECT_EQ(ctx.report().refusals()[0].subject, "item 2");
  EXPECT_EQ(ctx.report().refusals()[1].subject, "item 21");
  const std::string& reason = ctx.report().refusals()[1].reason;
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

  const gen::TableCounts& counts = ctx.report().counts().at("SIMIR");
  EXPECT_EQ(counts.written, 14);
  EXPECT_EQ(counts.refusedOther, 2);
  ASSERT_EQ(ctx.report().refusals().size(), 2u);
  EXPECT_EQ(ctx.report().refusals()[0].subject, "item 2");
  EXPECT_EQ(ctx.report().refusals()[1].subject, "item 11");
  const std::string& reason = ctx.report().refusals()[1].reason;
  EXPECT_NE(reason.find("string right truncation"), std::string::npos) << reason;
  EXPECT_EQ(storedItems(ctx), 14);
}

// A summing insert of SIMAF: every key column "1" but the item; a key refusal adds
// the amount to the stored row.
const gen::HeldInsert kInsertAF{
    "SIMAF",
    "INSERT INTO SIMAF (AM, DTVERORCA, CDORGAO, CDUNIDADE, DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDCPFAGENT, "
    "FRMINGRESS, TIPOVINCUL, NUEXPENOME, CDITEMREMU, VLITEMREMU) VALUES (:AM, :K, :K, :K, :K, :K, :K, :K, :K, :K, :K, "
    ":ITEM, :AMOUNT)",
    gen::SummingRule{"VLITEMREMU", "AMOUNT", "(CDCPFAGENT = :K) AND (CDITEMREMU = :ITEM)"}};

// Where the failure of a held row comes to light: at a hold that fills a block, at the
// step's flush, at a read of its table (the next hold then stops the run), or at the
// run's end, after a generator's own stop.
enum class Surfacing { Hold, Flush, Read, End };

struct StopOutcome {
  std::string stop;  // the message the run stopped with
  std::string counts;
  std::vector<std::string> rows;  // SIMIR and SIMAF, committed
};

// Pairs of rows, an IR row then an AF row, with a key refusal counted without a row
// after each pair (as a concession already filed is); AF row 5 sums into a stored row
// at the largest amount a check takes. Then the surfacing's ending, and the commit.
StopOutcome runToTheStop(int perBlock, Surfacing surfacing) {
  BodyDatabase body;
  body.setup().execute("alter table SIMAF add constraint CHK_AMOUNT check (VLITEMREMU <= 1000)");
  body.commit();
  body.setup().execute(
      "insert into SIMAF (AM, DTVERORCA, CDORGAO, CDUNIDADE, DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDCPFAGENT, FRMINGRESS, "
      "TIPOVINCUL, NUEXPENOME, CDITEMREMU, VLITEMREMU) values ('202401', '1', '1', '1', '1', '1', '1', '1', '1', '1', "
      "'1', 'A005', 1000)");
  body.commit();
  RecordingUi ui;
  gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
  ctx.sim();
  gen::HeldInserts& held = ctx.heldInserts();
  held.setRowsPerBatch(perBlock);
  const auto holdPair = [&](int i) {
    gen::HeldRow ir;
    ir.insert = &kInsertIR;
    ir.subject = "IR " + std::to_string(i);
    ir.setText("AM", "202401");
    ir.setText("TPDOCUMENT", "954");
    ir.setText("ITEM", std::to_string(1000 + i));
    held.hold(std::move(ir));
    gen::HeldRow af;
    af.insert = &kInsertAF;
    af.subject = "AF " + std::to_string(i);
    af.sumOnKey = true;
    af.setText("AM", "202401");
    af.setText("K", "1");
    af.setText("ITEM", "A00" + std::to_string(i));
    af.setDouble("AMOUNT", 1);
    held.hold(std::move(af));
    ctx.report().refused("SIMCR", true, "CR " + std::to_string(i), "");
  };
  StopOutcome out;
  try {
    // Blocks of 4 fill at AF rows 3 and 7: the failure shows at the second unless the
    // sequence ends before it.
    for (int i = 0; i < (surfacing == Surfacing::Hold ? 8 : 6); ++i) holdPair(i);
    if (surfacing == Surfacing::Flush) held.flush();
    if (surfacing == Surfacing::Read) {
      db::Statement read(ctx.sim(), "select count(*) from SIMAF");
      EXPECT_TRUE(read.openFirst()) << "the read runs";
      holdPair(6);
    }
  } catch (const std::exception& e) {
    out.stop = e.what();
  }
  try {
    ctx.commitAll();
  } catch (const gen::StoppedAtHeldRow& e) {
    EXPECT_TRUE(out.stop.empty()) << "told twice: " << out.stop;
    out.stop = e.what();
  }
  for (const auto& [table, c] : ctx.report().counts())
    out.counts += table + " " + std::to_string(c.written) + "/" + std::to_string(c.summed) + "/" +
                  std::to_string(c.refusedByKey) + "/" + std::to_string(c.refusedOther) + " ";
  for (const char* sql : {"select CDITEMREMU from SIMIR order by 1", "select CDITEMREMU || ' ' || VLITEMREMU from SIMAF order by 1"}) {
    db::Statement st(ctx.sim(), sql);
    for (st.open(); st.next();) out.rows.push_back(st.asText(0));
  }
  return out;
}

TEST(HeldBlocks, ASummingThatFailsStopsTheRunWhereRowByRowStopsIt) {
  const StopOutcome rowByRow = runToTheStop(1, Surfacing::End);
  EXPECT_NE(rowByRow.stop.find("CHK_AMOUNT"), std::string::npos) << rowByRow.stop;
  EXPECT_FALSE(rowByRow.rows.empty());
  for (Surfacing s : {Surfacing::Hold, Surfacing::Flush, Surfacing::Read, Surfacing::End}) {
    SCOPED_TRACE("surfacing " + std::to_string(static_cast<int>(s)));
    EXPECT_EQ(runToTheStop(1, s).rows, rowByRow.rows) << "row by row, the stop is at AF row 5 whatever follows";
    const StopOutcome blocks = runToTheStop(4, s);
    EXPECT_EQ(blocks.stop, rowByRow.stop);
    EXPECT_EQ(blocks.counts, rowByRow.counts);
    EXPECT_EQ(blocks.rows, rowByRow.rows);
  }
}

}  // namespace
