// The SIM text export: the SIM tables of one competence month written as eight
// comma-separated, fixed-width text files (AP, DS, IR, CR, FP, AF with extension
// .CPF; BS, PN with .RPP), for the court's import.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gen {

class RunContext;

struct ExportedFile {
  std::string path;                  // as written: folder + name, e.g. "L:\SIM\AP202401.CPF"
  std::filesystem::path nativePath;  // where it is on this machine
  long lines = 0;                    // rows written
};

struct ExportResult {
  std::vector<ExportedFile> files;    // the files written, in order
  std::vector<ExportedFile> removed;  // old files of tables with no rows, removed (lines: 0)
  bool completed = false;           // false: an error ended the export (and was shown)
};

// Writes, in order, one file per SIM table that has rows of the competence
// year + month: folder + code + year + month + extension, folder being a Windows or
// native path text that ends with a path separator (names are appended as they are;
// paths go through ctx.files()). A line per row in database order, 8-bit text as
// stored, CR LF after every line, no byte-order mark; FP rows with TTPROVORCA not
// above 0 are left out. An old file of the same name is replaced only by a complete
// new one; an old file of a table that has no rows of the competence is removed
// (listed in ExportResult::removed). A value that cannot be written stops the export
// with a message naming the table, the row, the column and the value. At the end it shows "Importação Concluída" (caption "Aviso", information
// icon), also when no file was written.
// Any error (a missing folder, a file that cannot be written, a missing column, a
// database error) ends the export there: it is shown by ctx.ui().showError, the
// files already finished stay, the file being written is not left behind (an old
// one stays as it was), later tables are not exported and the final message is not
// shown. The error is not rethrown: see ExportResult::completed.
ExportResult exportSimFiles(RunContext& ctx, const std::string& month, const std::string& year,
                            const std::string& folder);

}  // namespace gen
