/*
 * Returns an item's CLASSIITEM from the accounting program's .240 file, which is loaded into
 * memory on the first call. A missing file gives empty text and a key with no row gives "X".
 */
#include "records/af_cr/accounting_classes.h"

#include "accounting_files/cds_reader.h"
#include "run/run_context.h"

namespace gen {

std::string AccountingClasses::itemClass(const std::string& secretariat, const std::string& sector,
                                         const std::string& bond, const std::string& item) {
  if (!loaded_) {
    const std::string path = ctx_.accountingFile(".240");
    if (ctx_.files().hasReadableFile(path)) {
      file_ = MemoryTable::fromDataset(cds::readFile(ctx_.files().drives().resolve(path)));
      classColumn_ = file_->column("CLASSIITEM");
    }
    // Set even when the file is absent, so the existence check is not repeated.
    loaded_ = true;
  }
  if (!file_) return {};
  auto row = file_->find({"CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"}, {secretariat, sector, bond, item});
  if (!row) return "X";
  return file_->text(*row, classColumn_);
}

}  // namespace gen
