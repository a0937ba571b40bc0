/*
 * Turns the updater's arguments into a mode and picks Portuguese or English from the locale
 * variables. It also builds the help, version and unrecognised-argument texts in the chosen
 * language.
 */
#include "updater/command_line.h"

#include <cstdlib>

namespace updater {

// Precedence decides the mode: a help flag anywhere wins, even over bad arguments. Next comes the
// first unrecognised argument as Invalid, then Version, then Headless or Window. A repeated
// --version or --headless counts as unrecognised, so "--headless --headless" gives Invalid
// carrying "--headless". A repeated -h is accepted, and an empty list gives Window.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  bool help = false, version = false, headless = false;
  std::string bad;
  for (const std::string& a : arguments) {
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--version" && !version) {
      version = true;
    } else if (a == "--headless" && !headless) {
      headless = true;
    } else if (bad.empty()) {
      bad = a;
    }
  }
  if (help) return {Mode::Help, {}};
  if (!bad.empty()) return {Mode::Invalid, bad};
  if (version) return {Mode::Version, {}};
  return {headless ? Mode::Headless : Mode::Window, {}};
}

Language languageFromEnvironment() {
  // The first variable that is set and non-empty decides: "pt_BR.UTF-8" gives Portuguese, while
  // "C" or "en_US" gives English. Empty variables are skipped, and with none set the language is
  // English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return std::string_view(value).starts_with("pt") ? Language::Portuguese : Language::English;
  }
  return Language::English;
}

// The program name given by the caller fills both usage lines of either text.
std::string helpText(Language language, std::string_view program) {
  const std::string p(program);
  if (language == Language::Portuguese) {
    return "Uso: " + p + " [--headless]\n"
           "       " + p + " --help | --version\n"
           "\n"
           "Assistente de atualização do sistema. Instala o pacote que aguarda na pasta EML:\n"
           "confere se a versão nova não é anterior à instalada no banco de dados, copia os\n"
           "arquivos conforme os arquivos de versão (*.VER), registra o release, inicia o\n"
           "Brenlo.exe e abre a página de versões.\n"
           "\n"
           "Opções:\n"
           "  --headless   executa a mesma atualização sem janela; as mensagens vão para a\n"
           "               saída de erro como \"[Título] texto\"\n"
           "  -h, --help   mostra esta ajuda e termina\n"
           "  --version    mostra a versão do programa e termina\n"
           "\n"
           "Ambiente:\n"
           "  ZANTRO_DRIVES          pasta com uma pasta por unidade (c:, l:, ...);\n"
           "                         padrão $HOME/.zantro/drives\n"
           "  ISC_PASSWORD           senha do banco de dados\n"
           "  KELVAST_VERSION_PAGE   endereço da página de versões (vazio: não abre)\n"
           "\n"
           "Status de saída:\n"
           "  0  atualização concluída (ou ajuda/versão mostrada)\n"
           "  1  atualização não concluída, interrompida ou com erro\n"
           "  2  linha de comando inválida\n";
  }
  return "Usage: " + p + " [--headless]\n"
         "       " + p + " --help | --version\n"
         "\n"
         "The system's update assistant. Installs the package waiting in the EML folder:\n"
         "checks that the new version is not older than the one recorded in the database,\n"
         "copies the files as the version files (*.VER) list them, records the release,\n"
         "starts Brenlo.exe and opens the versions web page.\n"
         "\n"
         "Options:\n"
         "  --headless   runs the same update with no window; messages go to standard\n"
         "               error as \"[Caption] text\"\n"
         "  -h, --help   shows this help and exits\n"
         "  --version    shows the program's version and exits\n"
         "\n"
         "Environment:\n"
         "  ZANTRO_DRIVES          folder holding one folder per drive (c:, l:, ...);\n"
         "                         default $HOME/.zantro/drives\n"
         "  ISC_PASSWORD           the database password\n"
         "  KELVAST_VERSION_PAGE   address of the versions web page (empty: none opened)\n"
         "\n"
         "Exit status:\n"
         "  0  update completed (or help/version shown)\n"
         "  1  update not completed, stopped, or failed\n"
         "  2  command line not understood\n";
}

std::string versionText(Language language, std::string_view version) {
  if (language == Language::Portuguese) return "kelvast (assistente de atualização) versão " + std::string(version) + "\n";
  return "kelvast (update assistant) version " + std::string(version) + "\n";
}

// The bad argument is shown in quotes, followed by a hint to run the program with --help. Both
// lines end in a newline.
std::string usageErrorText(Language language, std::string_view program, std::string_view badArgument) {
  const std::string p(program), a(badArgument);
  if (language == Language::Portuguese)
    return p + ": argumento não reconhecido: '" + a + "'\nUse '" + p + " --help' para ver as opções.\n";
  return p + ": unrecognised argument: '" + a + "'\nTry '" + p + " --help' for the options.\n";
}

}  // namespace updater
