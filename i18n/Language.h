#pragma once
// The language the game speaks: the desktop's, or the one bipit.conf names.
// The texts are marked with GLib's _() where they are defined, English being
// their message ids, so English needs no catalogue and stays as written.

#include <string>

namespace i18n {

// The gettext domain of the game's texts and the pseudo-language that
// lengthens and accents every one of them, built for the text-fit check only.
constexpr const char* kDomain = "bipit";
constexpr const char* kPseudoLanguage = "qps";

// What the desktop says, as the environment gives it; null for unset.
struct Desktop {
  const char* language = nullptr;  // LANGUAGE, a list like "pt_BR:pt"
  const char* lcAll = nullptr;
  const char* lcMessages = nullptr;
  const char* lang = nullptr;
};
Desktop desktopFromEnvironment();

// The languages to look the texts up in, best first, as gettext's LANGUAGE
// takes them ("de", "pt_BR:pt"); empty for English. `chosen` (the [game]
// language of bipit.conf) wins when it names anything. The list ends before
// its first English (C, POSIX, en, en_*) entry, since English is the texts
// themselves and must not fall through to a later language.
std::string languageList(const std::string& chosen, const Desktop& desktop);

// The folder of the .mo files for a program in `programFolder`: the build
// folder's locale/ beside it, else the install's share/locale reached from
// the program's folder as the install laid them out (`fromProgram`).
std::string localeFolder(const std::string& programFolder, const std::string& fromProgram);

// Makes every later _() answer in the first language of `list` that has a
// catalogue in `folder`, or in English for an empty list. Numbers, their
// reading and writing, and the letter classes stay C's: only the messages
// follow the language. Call before any text is drawn.
void useLanguage(const std::string& list, const std::string& folder);

// The language the texts are shown in, for --help: its own name and code,
// "Deutsch (de)", or "English" when no catalogue answers.
std::string languageInUse();
// The line of --help that names it and says how to choose another.
std::string languageLine();

// The language set up from the environment and `chosen` for the program
// file at `programPath`: languageList, localeFolder and useLanguage in one.
void setUpLanguage(const std::string& chosen, const std::string& programPath);

}  // namespace i18n
