// The language the game speaks: chosen from the desktop's variables or the
// settings file, its catalogue found beside the program or in the install's
// locale folder, and English left as it is.

#include <glib/gi18n.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Preferences.h"
#include "i18n/Language.h"
#include "platform/headless/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using i18n::Desktop;

TEST(LanguageList, TheChoiceThenLanguageThenTheLocaleOfTheMessages) {
  struct Case {
    const char* chosen;
    Desktop desktop;
    const char* list;
  };
  const Case cases[] = {
      {"", {}, ""},
      {"", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "de_DE"},
      {"", {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8"}, "fr_FR"},
      {"", {nullptr, "pl_PL.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, "pl_PL"},
      // LANGUAGE is a list and comes before the locale, even one that is C.
      {"", {"pt_BR:pt", "C", nullptr, "de_DE.UTF-8"}, "pt_BR:pt"},
      {"", {"", nullptr, nullptr, "sv_SE.UTF-8"}, "sv_SE"},
      {"", {nullptr, nullptr, nullptr, "ca_ES.UTF-8@valencia"}, "ca_ES@valencia"},
      // English and C stay the texts as written, and end the list: a later
      // language must not answer for them.
      {"", {nullptr, nullptr, nullptr, "en_GB.UTF-8"}, ""},
      {"", {"en_GB:de", nullptr, nullptr, nullptr}, ""},
      {"", {"de:en:fr", nullptr, nullptr, nullptr}, "de"},
      {"", {nullptr, "POSIX", nullptr, "de_DE.UTF-8"}, ""},
      {"", {nullptr, "C.UTF-8", nullptr, "de_DE.UTF-8"}, ""},
      // The settings file wins, English there too.
      {"ja", {"de", nullptr, nullptr, "fr_FR.UTF-8"}, "ja"},
      {"en", {"de", nullptr, nullptr, "fr_FR.UTF-8"}, ""},
      {"zh_CN.UTF-8", {}, "zh_CN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " / " + (c.desktop.language ? c.desktop.language : "-") + " " +
                 (c.desktop.lang ? c.desktop.lang : "-"));
    EXPECT_EQ(i18n::languageList(c.chosen, c.desktop), c.list);
  }
}

TEST(LocaleFolder, TheBuildFoldersBesideTheProgramElseTheInstalls) {
  platform::headless::TempFolder tmp;
  fs::create_directories(tmp / "lib" / "bipit");
  fs::create_directories(tmp / "share" / "locale");
  const std::string program = (tmp / "lib" / "bipit").string();
  EXPECT_EQ(i18n::localeFolder(program, "../../share/locale"), (tmp / "share" / "locale").string());
  fs::create_directories(tmp / "lib" / "bipit" / "locale");
  EXPECT_EQ(i18n::localeFolder(program, "../../share/locale"), (tmp / "lib" / "bipit" / "locale").string());
}

TEST(LanguageSetting, ReadsGameLanguageQuietlyAndNothingElse) {
  platform::headless::TempFolder tmp;
  const std::string path = (tmp / "bipit.conf").string();
  EXPECT_EQ(app::PreferencesFile(path).language(), "");  // no file
  std::ofstream(path) << "[window]\nlanguage=fr\n[game]\nlanguage= de \n";
  EXPECT_EQ(app::PreferencesFile(path).language(), "de");
  EXPECT_EQ(app::PreferencesFile(path).load().language, "de");
  std::ofstream(path) << "[game\nlanguage=de\n";  // no key file: left to the settings' own load
  EXPECT_EQ(app::PreferencesFile(path).language(), "");
  // Read as carefully as the settings themselves: a FIFO would hang the start.
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(app::PreferencesFile(path).language(), "");
}

// Each in a process of its own (ctest), as gettext keeps its choice.
TEST(UseLanguage, TranslatesFromTheBuildsCatalogues) {
  i18n::useLanguage("de", BIPIT_BINARY_DIR "/locale");
  EXPECT_STREQ(_("Top Ten"), "Bestenliste");
  EXPECT_STREQ(C_("game over", "over!"), "vorbei!");
  EXPECT_EQ(i18n::languageInUse(), "Deutsch (de)");
  EXPECT_NE(i18n::languageLine().find("Deutsch (de)"), std::string::npos);
}

TEST(UseLanguage, ALanguageWithoutACatalogueFallsToTheNextThenToEnglish) {
  i18n::useLanguage("fi:pt_BR", BIPIT_BINARY_DIR "/locale");
  EXPECT_STREQ(_("Top Ten"), "Top 10");
  EXPECT_EQ(i18n::languageInUse(), "Português (Brasil) (pt_BR)");
}

TEST(UseLanguage, EnglishIsTheTextsAsWrittenEvenWithTheDesktopsLanguageSet) {
  g_setenv("LANGUAGE", "de", TRUE);
  i18n::useLanguage("", BIPIT_BINARY_DIR "/locale");
  EXPECT_STREQ(_("Top Ten"), "Top Ten");
  EXPECT_EQ(i18n::languageInUse(), "English");
  EXPECT_EQ(i18n::languageLine(),
            "Texts in English; [game] language= in the settings file chooses another.\n");
}

}  // namespace
