/*
 * Turns the chosen language or the desktop's locale variables into a gettext language list and
 * makes gettext answer from it. setUpLanguage runs the whole chain: the environment is read,
 * languageList picks and trims one source, localeFolder finds the catalogues, and useLanguage
 * applies both. The result lives in process-wide state, namely LANGUAGE, LC_MESSAGES and the
 * current text domain, so the desktop's values must be read before useLanguage overwrites
 * LANGUAGE. languageInUse afterwards asks the catalogue which language was really found.
 */
#include "i18n/Language.h"

#include <glib.h>
#include <glib/gi18n.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace i18n {

namespace {

bool given(const char* v) { return v && *v; }

// C, POSIX and every English: the texts as they are written.
bool isEnglish(const std::string& entry) {
  // The separator after "en" keeps a longer code that merely begins with those letters from
  // counting as English.
  return entry == "C" || entry == "POSIX" || entry == "en" || entry.rfind("en_", 0) == 0 ||
         entry.rfind("en.", 0) == 0 || entry.rfind("en@", 0) == 0 || entry.rfind("C.", 0) == 0;
}

// "de_DE.UTF-8@euro" as gettext's list takes it: "de_DE@euro".
std::string withoutCodeset(const std::string& locale) {
  size_t dot = locale.find('.');
  if (dot == std::string::npos) return locale;
  size_t at = locale.find('@', dot);
  return locale.substr(0, dot) + (at == std::string::npos ? "" : locale.substr(at));
}

// Empty entries are skipped and the first English one ends the list: "pt_BR.UTF-8::en:de" gives
// "pt_BR".
std::string entriesUntilEnglish(const std::string& list) {
  std::string out;
  size_t from = 0;
  while (from <= list.size()) {
    size_t colon = list.find(':', from);
    std::string entry = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    // Without a further colon this steps past size(), which ends the loop.
    from = colon == std::string::npos ? list.size() + 1 : colon + 1;
    if (entry.empty()) continue;
    if (isEnglish(entry)) break;
    if (!out.empty()) out += ':';
    out += withoutCodeset(entry);
  }
  return out;
}

bool isFolder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

struct Named {
  const char* code;
  const char* name;
};
constexpr Named kNames[] = {
    {"cs", "Čeština"},     {"de", "Deutsch"},
    {"es", "Español"},     {"fr", "Français"},
    {"it", "Italiano"},    {"ja", "日本語"},
    {"ko", "한국어"},      {"nl", "Nederlands"},
    {"pl", "Polski"},      {"pt_BR", "Português (Brasil)"},
    {"ru", "Русский"},     {"sv", "Svenska"},
    {"tr", "Türkçe"},      {"uk", "Українська"},
    {"zh_CN", "简体中文"}, {"qps", "Pseudo"},
};

}  // namespace

// The pointers lead into the environment itself, so languageList copies what it needs before
// LANGUAGE is set.
Desktop desktopFromEnvironment() {
  return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
}

// The first source that is not empty decides alone, even when its list comes out empty:
// LANGUAGE=en with LANG=de_DE gives English.
std::string languageList(const std::string& chosen, const Desktop& desktop) {
  if (!chosen.empty()) return entriesUntilEnglish(chosen);
  // LANGUAGE first, as gettext reads it, then the locale of the messages.
  if (given(desktop.language)) return entriesUntilEnglish(desktop.language);
  for (const char* locale : {desktop.lcAll, desktop.lcMessages, desktop.lang})
    if (given(locale)) return entriesUntilEnglish(locale);
  return "";
}

std::string localeFolder(const std::string& programFolder, const std::string& fromProgram) {
  std::string built = programFolder + "/locale";
  if (isFolder(built)) return built;
  // Joined and resolved as text, "/usr/bin" and "../share/locale" give "/usr/share/locale";
  // whether that folder exists is not checked.
  gchar* joined = g_build_filename(programFolder.c_str(), fromProgram.c_str(), nullptr);
  gchar* canonical = g_canonicalize_filename(joined, nullptr);
  std::string installed = canonical;
  g_free(canonical);
  g_free(joined);
  return installed;
}

void useLanguage(const std::string& list, const std::string& folder) {
  bindtextdomain(kDomain, folder.c_str());
  // Otherwise gettext would convert to the charset of LC_CTYPE, which this function leaves alone.
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
  if (list.empty()) {
    // gettext answers nothing but the message ids in the C locale.
    std::setlocale(LC_MESSAGES, "C");
    return;
  }
  // gettext reads LANGUAGE only outside the C locale; C.UTF-8 is always
  // there, so the desktop's own locale need not be installed.
  g_setenv("LANGUAGE", list.c_str(), TRUE);
  const char* now = std::setlocale(LC_MESSAGES, "");
  if (!now || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "C.UTF-8");
}

std::string languageInUse() {
  // The catalogue's header names its language; English has none.
  const char* headerId = "";
  const char* header = dgettext(kDomain, headerId);
  const char* at = header ? std::strstr(header, "Language: ") : nullptr;
  if (!at) return "English";
  at += std::strlen("Language: ");
  // Header fields end at a newline, so the code stops there; one that kNames lacks is returned
  // bare.
  std::string code(at, std::strcspn(at, "\n"));
  for (const Named& n : kNames)
    if (code == n.code) return std::string(n.name) + " (" + code + ")";
  return code;
}

std::string languageLine() {
  // The format is itself translated, so each catalogue must keep its single %s.
  gchar* line = g_strdup_printf(_("Texts in %s; [game] language= in the settings file chooses another.\n"),
                                languageInUse().c_str());
  std::string out = line;
  g_free(line);
  return out;
}

void setUpLanguage(const std::string& chosen, const std::string& programPath) {
#ifndef BIPIT_LOCALE_FROM_PROGRAM
#define BIPIT_LOCALE_FROM_PROGRAM "../share/locale"
#endif
  gchar* folder = g_path_get_dirname(programPath.empty() ? "." : programPath.c_str());
  useLanguage(languageList(chosen, desktopFromEnvironment()),
              localeFolder(folder, BIPIT_LOCALE_FROM_PROGRAM));
  g_free(folder);
}

}  // namespace i18n
