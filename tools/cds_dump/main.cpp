// cds-dump: prints an accounting file (client-dataset format, binary or XML) as JSON
// Lines. Exit status 0 on success, 1 when the file cannot be read or is damaged, 2 on a
// wrong command line.
#include <exception>
#include <iostream>
#include <string_view>

#include "accounting_files/cds_json.h"
#include "accounting_files/cds_reader.h"

namespace {

constexpr std::string_view kUsage =
    "uso: cds-dump ARQUIVO | --help | --version\n"
    "  Mostra um arquivo da contabilidade (.100 .220 .240; binário ou XML) como linhas JSON:\n"
    "  a primeira com os campos, depois um objeto por linha atual.\n"
    "  Saída: 0 lido; 1 arquivo ausente ou danificado; 2 uso incorreto.\n"
    "usage: cds-dump FILE | --help | --version\n"
    "  Prints an accounting-program file (.100 .220 .240; binary or XML) as JSON Lines:\n"
    "  first the fields, then one object per current row.\n"
    "  Exit status: 0 read; 1 missing or damaged file; 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "cds-dump 0.1.0\n";
    return 0;
  }
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    const cds::Dataset dataset = cds::readFile(argv[1]);
    cds::writeJsonLines(std::cout, dataset);
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "cds-dump: cannot write the output\n";
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "cds-dump: " << e.what() << '\n';
    return 1;
  }
}
