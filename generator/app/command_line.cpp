/*
 * Turns the argument list into a CommandLine. Options are read from the front until "--", or until
 * a word that is not an option; the rest becomes the positional arguments. Cross-option rules are
 * checked after the loop. It also maps the stored-month flags to a StoredMonthPolicy and holds the
 * version and help texts.
 */
#include "app/command_line.h"

namespace gen {

CommandLine parseCommandLine(const std::vector<std::string>& argv) {
  CommandLine cl;
  // i is the first word not yet consumed; its final value splits the options from the arguments.
  std::size_t i = 0;
  // Options come first; everything after them is positional (values may start with '-').
  while (i < argv.size()) {
    const std::string& a = argv[i];
    // Help and version return at once and ignore everything after them: ["--help", "--bogus"]
    // gives Help, not Invalid.
    if (a == "--help" || a == "-h") {
      cl.mode = CommandLine::Mode::Help;
      return cl;
    }
    if (a == "--version") {
      cl.mode = CommandLine::Mode::Version;
      return cl;
    }
    // A later mode option overwrites an earlier one: ["--check", "--headless"] ends in Headless
    // mode.
    if (a == "--headless") {
      cl.mode = CommandLine::Mode::Headless;
      ++i;
    } else if (a == "--export") {
      // The next word is taken as the folder even when it looks like an option. For example,
      // ["--export", "--check"] exports into a folder named "--check".
      if (i + 1 >= argv.size()) {
        cl.mode = CommandLine::Mode::Invalid;
        cl.error = "--export precisa de uma pasta / --export needs a folder";
        return cl;
      }
      if (argv[i + 1].empty()) {  // would write into whatever the current folder is
        cl.mode = CommandLine::Mode::Invalid;
        cl.error = "--export precisa de uma pasta, não de um texto vazio / --export needs a folder, not empty text";
        return cl;
      }
      cl.mode = CommandLine::Mode::Export;
      cl.exportFolder = argv[i + 1];
      i += 2;
    } else if (a == "--check") {
      cl.mode = CommandLine::Mode::Check;
      ++i;
    } else if (a == "--check-report") {
      if (i + 1 >= argv.size()) {
        cl.mode = CommandLine::Mode::Invalid;
        cl.error = "--check-report precisa de um arquivo / --check-report needs a file";
        return cl;
      }
      // Sets no mode; whether it is allowed is decided after the loop.
      cl.checkReportFile = argv[i + 1];
      i += 2;
    } else if (a == "--report") {
      if (i + 1 >= argv.size()) {
        cl.mode = CommandLine::Mode::Invalid;
        cl.error = "--report precisa de um arquivo / --report needs a file";
        return cl;
      }
      // Used by both the generation and the check. Setting it does not change the mode.
      cl.reportFile = argv[i + 1];
      i += 2;
    } else if (a == "--replace-month") {
      cl.replaceMonth = true;
      ++i;
    } else if (a == "--add-to-month") {
      cl.addToMonth = true;
      ++i;
    } else if (a == "--") {
      // "--" is consumed itself, so a positional argument that starts with "--" can follow it.
      ++i;
      break;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      // No argument of the payroll program starts with "--": a mistyped option must not
      // open the window with it as the month tag.
      cl.mode = CommandLine::Mode::Invalid;
      // Only a word with two leading dashes is refused. A word such as "-x" falls through to the
      // break and becomes the first positional argument.
      cl.error = "opção desconhecida / unknown option: " + a;
      return cl;
    } else {
      // For example, ["--headless", "JAN", "01"] gives Headless mode with the arguments ["JAN",
      // "01"].
      break;
    }
  }
  // The cast gives the iterator offset a signed type; every word from i on is kept, including any
  // after "--".
  cl.arguments.assign(argv.begin() + static_cast<long>(i), argv.end());
  // The rules are else-if, so only the first broken one gives the error; errors found inside the
  // loop have already returned.
  if (cl.replaceMonth && cl.addToMonth) {
    cl.mode = CommandLine::Mode::Invalid;
    cl.error = "escolha --replace-month ou --add-to-month, não os dois / choose --replace-month or --add-to-month, "
               "not both";
  } else if (!cl.checkReportFile.empty() && cl.mode != CommandLine::Mode::Check) {
    // ["--check-report", "p.html", "--headless"] is refused because the mode ends as Headless, not
    // Check.
    cl.mode = CommandLine::Mode::Invalid;
    cl.error = "--check-report só vale com --check / --check-report needs --check";
  } else if (cl.mode == CommandLine::Mode::Check && cl.arguments.empty()) {
    // Only --check needs arguments; the generation modes accept an empty list, and each missing
    // argument is read as empty text.
    cl.mode = CommandLine::Mode::Invalid;
    cl.error = "--check precisa dos argumentos da competência / --check needs the month's arguments";
  }
  return cl;
}

StoredMonthPolicy storedMonthPolicy(const CommandLine& cl, StoredMonthPolicy byDefault) {
  // parseCommandLine refuses both flags together, so the order here only matters for a CommandLine
  // built some other way.
  return cl.replaceMonth ? StoredMonthPolicy::Replace : cl.addToMonth ? StoredMonthPolicy::Add : byDefault;
}

std::string versionText() { return "tovrane 25.03-A\n"; }

std::string helpText() {
  // The exit statuses listed here for --check are the returns of runCheckCommand and
  // kCheckNotFinished, and must change together with them.
  return R"(Uso: tovrane [--headless | --export PASTA] [--replace-month | --add-to-month] [--report ARQUIVO] ARGUMENTOS...
       tovrane --check [--check-report PAGINA.html] [--report ARQUIVO] ARGUMENTOS...
       tovrane --help | --version

Gera os registros do S.I.M (TCM-CE) de um órgão e de uma competência a partir da
folha de pagamento no banco Firebird do órgão e dos arquivos da contabilidade.
Sem opções abre a janela de geração; o programa da folha o inicia assim.

Os dezesseis ARGUMENTOS, por posição (um argumento ausente vale texto vazio):
   1 mês (JAN FEV MAR ABR MAI JUN JUL AGO SET OUT NOV DEZ)  sufixo das tabelas
   2 mês da competência (01 a 12)        3 ano da competência (aaaa)
   4 tipo de órgão (prefixo dos itens)   5 dia de emissão da folha principal
   6 código do município no TCM          7 telefone padrão
   8 "1" usa os arquivos da contabilidade (.100 .220 .240)
   9 caminho do banco ([servidor:]arquivo.FDB)
  10 nome-base dos arquivos da contabilidade
  11 "0": arquivos na pasta do banco; outro: L:\ + caminho a partir de RVQ
  12 "F": número do decreto como gravado; outro: sem brancos nas pontas
  13 "1" gera benefícios e pensionistas mesmo sem "PM01" no caminho
  14 dia de emissão das folhas C   15 das folhas Y   16 das folhas Z

Opções:
  --headless         executa a geração sem janela; mensagens na saída de erro
  --export PASTA     grava os arquivos texto do S.I.M da competência em PASTA
  --report ARQUIVO   grava um resumo da execução em JSON (com --check: lê as
                     recusas da última geração nesse relatório)
  --replace-month    apaga as linhas já gravadas da competência (e as marcas de
                     benefícios que ela deu) e gera de novo, na mesma transação;
                     se a geração parar, a competência fica como estava
  --add-to-month     soma esta geração às linhas já gravadas da competência
                     (sem janela e sem uma das duas opções, uma competência já
                     gravada para a geração antes de gravar qualquer coisa)
  --check            verifica a competência já gerada, sem gerar nada: totais,
                     registros cruzados, valores validados pelo tribunal, recusas
  --check-report PAGINA.html  grava a verificação numa página para imprimir
  -h, --help         este texto;  --version  a versão do programa

Configuração: senha do banco em ISC_PASSWORD; unidades de disco (C:, L:) mapeadas
para pastas em ZANTRO_DRIVES (padrão ~/.zantro/drives).
Saída: 0 geração concluída; 1 geração interrompida ou erro; 2 uso incorreto;
3 a competência já tem linhas gravadas e nada foi gravado (sem janela, sem
--replace-month nem --add-to-month).
Com --check: 0 nenhum problema (avisos permitidos); 1 problemas encontrados; 2 uso incorreto;
3 a verificação não pôde terminar ou a página não pôde ser gravada.

Usage: tovrane [--headless | --export FOLDER] [--replace-month | --add-to-month] [--report FILE] ARGUMENTS...
       tovrane --check [--check-report PAGE.html] [--report FILE] ARGUMENTS...
       tovrane --help | --version

Builds the month's S.I.M records for the state court of accounts (TCM-CE) from the
body's payroll in its Firebird database and the accounting program's files. Without
options it opens the generation window, as the payroll program starts it.
The sixteen positional ARGUMENTS are listed above (month tag, month, year, organ
type, main pay day, court code, default phone, accounting link, database path,
accounting file stem, path mode, decree trim flag, benefits flag, pay days of the
C, Y and Z payrolls).

Options:
  --headless         runs the generation without a window; messages on standard error
  --export FOLDER    writes the month's S.I.M text files into FOLDER
  --report FILE      writes a JSON summary of the run (with --check: reads the last
                     run's refusals from that report)
  --replace-month    removes the month's stored rows (and the benefit marks it set)
                     and generates it again, in the same transaction; if the run
                     stops, the month stays as it was
  --add-to-month     adds this run to the month's stored rows (without a window and
                     without either option, a month already stored stops the run
                     before anything is written)
  --check            checks the month already generated, generating nothing: totals,
                     cross-records, values the court validates, refusals
  --check-report PAGE.html  writes the check as a printable page
  -h, --help         this text;  --version  the program's version

Settings: ISC_PASSWORD (database password), ZANTRO_DRIVES (drive folders).
Exit status: 0 run completed; 1 run stopped or failed; 2 bad usage; 3 the month
already has stored rows and nothing was written (no window, neither
--replace-month nor --add-to-month).
With --check: 0 no problem (warnings allowed); 1 problems found; 2 bad usage;
3 the check could not finish or its page could not be written.
)";
}

}  // namespace gen
