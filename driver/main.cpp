// bipit-driver [SCENARIO]: runs a scenario file, or standard input, through
// the whole program on the headless platform.

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

#include "driver/Scenario.h"
#include "i18n/Language.h"

namespace {

// English whatever the desktop speaks, so that every scenario and reference
// picture holds; BIPIT_LANGUAGE names another ("de", or "qps" for the
// pseudo-language), found in the locale folder beside the driver.
void setUpLanguage() {
  const char* wanted = std::getenv("BIPIT_LANGUAGE");
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  gchar* folder = g_path_get_dirname(self ? self : ".");
  i18n::useLanguage(i18n::languageList(wanted ? wanted : "C", {}), i18n::localeFolder(folder, "."));
  g_free(folder);
  g_free(self);
}

}  // namespace

namespace {

void usage(std::ostream& to) {
  to << "usage: bipit-driver [SCENARIO]\n"
        "Runs the whole program with no window and no sound device from a scenario,\n"
        "one command a line, read from the file SCENARIO or from standard input.\n\n"
        "Commands:\n"
     << driver::commandList(false) << "\nExtensions:\n"
     << driver::commandList(true);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  setUpLanguage();
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    usage(std::cout);
    return 0;
  }
  if (argc > 2) {
    usage(std::cerr);
    return 2;
  }
  if (argc == 1) return driver::runScenario(std::cin, std::cout, std::cerr);
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "bipit-driver: cannot open " << argv[1] << '\n';
    return 2;
  }
  return driver::runScenario(in, std::cout, std::cerr);
}
