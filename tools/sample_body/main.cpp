// sample-body: creates a sample body (database, accounting files) and prints the
// generator's sixteen arguments that run it.
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "sample_body/sample_body.h"
#include "text/text.h"

namespace {

// --help prints this as is on standard output. Bad usage prints only the message and a pointer to
// --help, on standard error.
constexpr const char* kHelp = R"(sample-body --out PASTA [opções]
sample-body --out FOLDER [options]

Português:
  Cria na PASTA um banco de dados de exemplo de um órgão (dialeto 1, conjunto de
  caracteres NONE) com as tabelas da folha do mês, as folhas extras pedidas, as oito
  tabelas do SIM e uma população determinística de agentes, além dos três arquivos da
  contabilidade (.100, .220, .240). Escreve na saída padrão, numa linha, os dezesseis
  argumentos do gerador que o processam; o resumo (linhas por tabela) vai para a saída
  de erros, ou para a saída padrão com --summary.

English:
  Creates in FOLDER a sample database of a municipal body (dialect 1, character set
  NONE) with the month's payroll tables, the extra payrolls asked for, the eight SIM
  tables and a deterministic population of agents, plus the accounting program's three
  files (.100, .220, .240). Prints on standard output, on one line, the generator's
  sixteen arguments that run it; the summary (rows per table) goes to standard error,
  or to standard output with --summary.

Opções / Options:
  --out PASTA|FOLDER    pasta de destino / output folder (obrigatória / required)
  --month MÊS|MONTH     JAN FEV MAR ABR MAI JUN JUL AGO SET OUT NOV DEZ (padrão/default JAN)
  --year ANO|YEAR       ano da competência / competence year (padrão/default 2024)
  --agents N            número de agentes / number of agents (padrão/default 200)
  --extra LISTA|LIST    folhas extras / extra payrolls, ex./e.g. AY1,AC1
  --seed S              semente / seed (padrão/default 1)
  --layout NOME|NAME    leiaute das tabelas da folha / payroll tables' layout:
                        padrao, 2014, 2015-sem-patronal, sem-estrangeiro,
                        char-estreito, valores-numeric, valores-double,
                        datas-dialeto1 (padrão/default padrao)
  --accounting-link     argumento 8 = "1" / argument 8 = "1"
  --summary             resumo na saída padrão / summary on standard output
  --force               substitui arquivos existentes / replaces existing files
  --help, -h            esta ajuda / this help
  --version             versão / version

Saída / Exit status: 0 criado / created; 1 falha / failure; 2 uso incorreto / bad usage.
)";

// Thrown for command-line mistakes. It does not derive from std::exception, so only the first
// catch in main sees it, and it always ends in exit status 2.
struct Usage {
  std::string message;
};

// Splits on commas, trims each piece, drops empty pieces and upper-cases the rest: " ay1, ,ac1"
// gives {"AY1", "AC1"}.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ',') {
      if (!text::trim(cur).empty()) out.push_back(text::asciiUpper(text::trim(cur)));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!text::trim(cur).empty()) out.push_back(text::asciiUpper(text::trim(cur)));
  return out;
}

// The whole value must be a number. "12" gives 12. "12x" stops std::stol early, and "abc" or a
// value too large for long makes it throw. Both of these end as a Usage naming the option.
long number(const std::string& option, const std::string& value) {
  try {
    std::size_t used = 0;
    long n = std::stol(value, &used);
    if (used == value.size()) return n;
  } catch (const std::exception&) {
  }
  throw Usage{option + " espera um número / expects a number: '" + value + "'"};
}

}  // namespace

int main(int argc, char** argv) {
  sample::SampleRequest request;
  bool summaryOnStdout = false;
  try {
    // Arguments are read left to right, so an error in an earlier option wins over a later --help.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Takes the next argument as this option's value and moves i past it, so the loop never
      // reads the value as an option. An option given last, with no value, throws.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw Usage{a + " precisa de um valor / needs a value"};
        return args[++i];
      };
      if (a == "--help" || a == "-h") {
        std::cout << kHelp;
        return 0;
      } else if (a == "--version") {
        std::cout << "sample-body 0.1.0\n";
        return 0;
      } else if (a == "--out") {
        request.outDir = value();
      } else if (a == "--month") {
        // Upper-cased so that "jan" matches the tags monthNumberOf compares against.
        request.population.monthTag = text::asciiUpper(value());
      } else if (a == "--year") {
        request.population.year = static_cast<int>(number(a, value()));
      } else if (a == "--agents") {
        request.population.agents = static_cast<int>(number(a, value()));
      } else if (a == "--layout") {
        request.layout = value();
      } else if (a == "--extra") {
        // A later --extra replaces the earlier list rather than adding to it.
        request.population.extraSuffixes = splitList(value());
      } else if (a == "--seed") {
        request.population.seed = static_cast<std::uint64_t>(number(a, value()));
      } else if (a == "--accounting-link") {
        request.accountingLink = true;
      } else if (a == "--summary") {
        summaryOnStdout = true;
      } else if (a == "--force") {
        request.force = true;
      } else {
        throw Usage{"opção desconhecida / unknown option: " + a};
      }
    }
    // --out is the only required option; it is checked after every argument has been read.
    if (request.outDir.empty()) throw Usage{"falta --out / --out is missing"};
  } catch (const Usage& u) {
    std::cerr << "sample-body: " << u.message << "\n(sample-body --help)\n";
    return 2;
  }

  try {
    const sample::SampleResult result = sample::createSample(request);
    // The generator's arguments always go to standard output, before the summary.
    std::cout << sample::shellLine(result.generatorArguments) << "\n";
    (summaryOnStdout ? std::cout : std::cerr) << sample::summaryText(result);
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "sample-body: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "sample-body: " << e.what() << "\n";
    return 1;
  }
}
