// Tahoma, the table's face, reaches the game through fontconfig: a setup of
// the game's own names Wine's font folder and takes Tahoma alone from it.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "assets/Fonts.h"

namespace {

// Checks which font files fontconfig offers and picks once assets::registerFonts has run. The test
// reads the current configuration's folders, then its system font set, and last asks the matcher
// for families by name. It is skipped where Wine's regular Tahoma cannot be read.
constexpr const char* kWine = "/usr/share/wine/fonts/";

std::string matchedFile(const char* family) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  // Matching expects both substitutions first: the configuration's rules, then defaults for
  // whatever the pattern leaves unset.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  std::string file;
  FcChar8* f = nullptr;
  // The string belongs to m, so it is copied before m is destroyed; without a match the result
  // stays empty.
  if (m && FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<char*>(f);
  if (m) FcPatternDestroy(m);
  return file;
}

}  // namespace

TEST(FontConfig, WinesFolderGivesTahomaAndNothingElse) {
  if (access("/usr/share/wine/fonts/tahoma.ttf", R_OK) != 0) GTEST_SKIP() << "fonts-wine is not installed";
  assets::registerFonts();
  FcConfig* config = FcConfigGetCurrent();

  bool named = false;
  FcStrList* dirs = FcConfigGetFontDirs(config);
  while (FcChar8* d = FcStrListNext(dirs))
    named = named || std::string(reinterpret_cast<char*>(d)) + "/" == kWine;
  FcStrListDone(dirs);
  EXPECT_TRUE(named) << "the folder is in the configuration, not files added by hand";

  // Of Wine's faces, the system's set (not the application's) holds Tahoma alone.
  int tahoma = 0, others = 0;
  // The set belongs to the configuration and must not be destroyed here.
  FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &f) != FcResultMatch) continue;
    const std::string file = reinterpret_cast<char*>(f);
    // Searching back from position 0 can only match a prefix.
    if (file.rfind(kWine, 0) != 0) continue;
    (file.find("/tahoma") != std::string::npos ? tahoma : others) += 1;
  }
  EXPECT_EQ(tahoma, 2) << "regular and bold";
  EXPECT_EQ(others, 0) << "Wine's other faces never stand in for a missing one";
  EXPECT_EQ(matchedFile("Tahoma"), std::string(kWine) + "tahoma.ttf");
  EXPECT_EQ(matchedFile("Tahoma:bold"), std::string(kWine) + "tahomabd.ttf");
  // An empty result passes too, since rfind then gives npos.
  for (const char* family : {"Courier", "MS Sans Serif", "Marlett", "sans-serif"})
    EXPECT_NE(matchedFile(family).rfind(kWine, 0), 0u) << family;
}
