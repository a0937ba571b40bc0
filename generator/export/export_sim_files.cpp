#include "export/export_sim_files.h"

#include <exception>
#include <optional>

#include "export/record_line.h"
#include "paths/replacing_file.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "sim/competence.h"
#include "sim/sim_records.h"
#include "text/text.h"

namespace gen {

namespace {

// Lines are gathered and written in pieces of about this size.
constexpr std::size_t kWriteChunk = 1 << 20;

// Writes the competence's rows of one table. A table with none gets no file, and a
// file of that name left by an earlier export is removed (into removed), so that no
// stale file is uploaded for the month.
std::optional<ExportedFile> exportTable(RunContext& ctx, const sim::Record& record, const sim::Competence& competence,
                                        const std::string& folder, std::vector<ExportedFile>& removed) {
  db::Statement rows(ctx.sim(), "Select * from " + std::string(record.table) + " WHERE AM = " + text::quoted(competence.am()));
  rows.open();
  ExportedFile exported;
  exported.path = folder + std::string(record.code) + competence.am() + std::string(record.extension);
  exported.nativePath = ctx.files().drives().resolve(exported.path);
  if (!rows.next()) {
    if (ctx.files().exists(exported.path)) {
      ctx.files().deleteFile(exported.path);
      removed.push_back(exported);
    }
    return std::nullopt;
  }

  sim_export::ReplacingFile file(exported.nativePath, exported.path);
  const sim_export::RecordLine line(record, rows, competence.carriesRpps());
  std::string buffer;
  long rowNumber = 0;
  do {
    ++rowNumber;
    if (!line.wanted()) continue;
    line.appendTo(buffer, rowNumber);
    ++exported.lines;
    if (buffer.size() >= kWriteChunk) {
      file.write(buffer);
      buffer.clear();
    }
  } while (rows.next());
  file.write(buffer);
  rows.close();
  file.commit();
  return exported;
}

}  // namespace

ExportResult exportSimFiles(RunContext& ctx, const std::string& month, const std::string& year,
                            const std::string& folder) {
  ExportResult result;
  try {
    const sim::Competence competence(year, month);
    for (const sim::Record& record : sim::records())
      if (auto exported = exportTable(ctx, record, competence, folder, result.removed))
        result.files.push_back(*exported);
  } catch (const std::exception& e) {
    ctx.ui().showError(e.what());
    return result;
  }
  ctx.ui().showMessage("Importação Concluída", "Aviso", Icon::Information);
  result.completed = true;
  return result;
}

}  // namespace gen
