// Every text of every screen, in every shipped language and in the
// pseudo-language that lengthens each by 40 %, fits its room: the texts of
// the pictures (button captions, labels, titles, blurbs) and the help page's
// field at the scales a window takes. Each language runs the screens'
// scenario in a process of its own and leaves its pictures in
// build/languages/LANG/, which docs/languages/ are made from. And every
// letter of every translation has a face to be drawn in.

#include <cairo.h>
#include <glib/gi18n.h>
#include <gtest/gtest.h>
#include <libintl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Draw.h"
#include "assets/Fonts.h"
#include "assets/Pictures.h"
#include "driver/HeadlessProgram.h"
#include "driver/Scenario.h"
#include "i18n/Language.h"
#include "movie/Movie.h"
#include "render/Renderer.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> languages() {
  std::vector<std::string> out = {"C", i18n::kPseudoLanguage};
  std::ifstream in(fs::path(BIPIT_SOURCE_DIR) / "po" / "LINGUAS");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    for (std::string w; words >> w;) out.push_back(w);
  }
  return out;
}

std::string describe(const assets::TextFit& f) {
  std::ostringstream s;
  s << "\"" << f.text.substr(0, 60) << "\" at " << f.drawnSize << " px of " << f.size << ", narrowed to "
    << f.narrowing << ", at scale " << f.scale << ": takes " << f.extent << " of " << f.room;
  return s.str();
}

// The screens' scenario with the help page also drawn at the scales where
// its text has the least room, the pictures going to `out`.
std::string scenario(const fs::path& out) {
  std::ifstream in(fs::path(BIPIT_SOURCE_DIR) / "tests" / "screens" / "screens.scn");
  std::stringstream s;
  for (std::string line; std::getline(in, line);) {
    for (size_t at; (at = line.find("OUT/")) != std::string::npos;) line.replace(at, 4, out.string() + "/");
    s << line << '\n';
    if (line.find("/help.png") != std::string::npos)
      for (const char* scale : {"0.5", "0.75", "1.25", "2"})
        s << "shotat " << scale << " " << (out / ("help-" + std::string(scale) + ".png")).string() << '\n';
  }
  return s.str();
}

class EveryLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLanguage, EveryTextFitsItsRoomOnEveryScreen) {
  const std::string lang = GetParam();
  i18n::useLanguage(i18n::languageList(lang, {}), BIPIT_BINARY_DIR "/locale");
  if (lang != "C") {
    ASSERT_NE(i18n::languageInUse(), "English") << "no catalogue for " << lang;
  }
  fs::path out = fs::path(BIPIT_BINARY_DIR) / "languages" / (lang == "C" ? "en" : lang);
  fs::create_directories(out);

  assets::noteTextFits(true);
  // Every picture, the pointer's looks too, whether or not a screen shows it.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
  cairo_t* cr = cairo_create(s);
  for (int id = 0; id < assets::pictureCount(); ++id) assets::drawPicture(cr, id);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  std::istringstream in(scenario(out));
  std::ostringstream log;
  ASSERT_EQ(driver::runScenario(in, log, log), 0) << log.str();
  ASSERT_EQ(log.str().find("timeout:"), std::string::npos) << log.str();

  const std::vector<assets::TextFit>& fits = assets::textFits();
  for (const assets::TextFit& f : fits) {
    EXPECT_TRUE(f.fits()) << describe(f);
    // English at the density it is made for is drawn as it always was; a
    // smaller window may need the help page smaller.
    if (lang == "C" && f.scale == 1) {
      EXPECT_EQ(f.drawnSize, f.size) << "English must stay as it is drawn: " << describe(f);
    }
  }
  // The check saw each screen's texts, in this language.
  auto seen = [&](const std::string& text) {
    for (const assets::TextFit& f : fits)
      if (f.text.find(text) != std::string::npos) return true;
    return false;
  };
  for (const char* text : std::initializer_list<const char*>{
           _("Initial speed:"), _("Play!"), _("Play again?"), _("Enter your name:"), _("Top Ten"), _("Speed"),
           _("Pause"), _("Try our other puzzle games!"), _("Download the free trial of Hexfall"),
           _("Control keys:"), C_("game over", "over!"), _("OK")})
    EXPECT_TRUE(seen(text)) << "no fit noted for \"" << text << "\"";
  // What the check found, for docs/languages.md.
  int smaller = 0;
  double smallest = 1;
  for (const assets::TextFit& f : fits) {
    double share = f.drawnSize / f.size * f.narrowing;
    if (share < 1 - 1e-9) ++smaller;
    if (std::getenv("BIPIT_FIT_LIST") && share < 0.7) std::cout << "  small: " << describe(f) << "\n";
    smallest = std::min(smallest, share);
  }
  std::cout << "text fit " << lang << ": " << fits.size() << " texts, " << smaller
            << " drawn smaller or narrower, the smallest at " << std::lround(smallest * 100) << " %\n";
  // The help page: once at each of the five scales.
  int helps = 0;
  for (const assets::TextFit& f : fits) helps += f.text.find(_("Control keys:")) != std::string::npos;
  EXPECT_GE(helps, 5);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::ValuesIn(languages()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Every translation of `lang` as its catalogue's source holds it (the
// pseudo-language's is made by the build), the header left out.
std::vector<std::string> translations(const std::string& lang) {
  fs::path po = lang == i18n::kPseudoLanguage ? fs::path(BIPIT_BINARY_DIR) / "po" / "qps.po"
                                              : fs::path(BIPIT_SOURCE_DIR) / "po" / (lang + ".po");
  std::ifstream in(po);
  std::vector<std::string> out;
  std::string* open = nullptr;  // the msgstr being read, continued on the lines after it
  auto quoted = [](const std::string& line) {
    std::string text;
    size_t end = line.rfind('"');
    for (size_t i = line.find('"') + 1; i < end; ++i) {
      if (line[i] != '\\' || i + 1 >= end) {
        text += line[i];
        continue;
      }
      char c = line[++i];
      text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return text;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("msgstr", 0) == 0) {
      out.push_back(quoted(line));
      open = &out.back();
    } else if (open && !line.empty() && line[0] == '"') {
      *open += quoted(line);
    } else {
      open = nullptr;
    }
  }
  // The header is the first msgstr; it names the translator, not the game's texts.
  if (!out.empty()) out.erase(out.begin());
  return out;
}

class EveryLetter : public ::testing::TestWithParam<std::string> {};

// Every letter of every translation has a glyph in each of the game's faces
// or in a face fontconfig falls back to: no text of a shipped script comes
// out as boxes. Run with only the fonts the package depends on
// (system/shipped_fonts), it shows that those cover every script.
TEST_P(EveryLetter, HasAGlyphInEachFace) {
  const std::vector<std::string> texts = translations(GetParam());
  ASSERT_GE(texts.size(), 20u) << "no translations read for " << GetParam();
  assets::registerFonts();
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* sc = cairo_create(scratch);
  for (const std::string& text : texts)
    for (rt::FontRole role : {rt::FontRole::Display, rt::FontRole::Table, rt::FontRole::Sans}) {
      PangoLayout* layout = assets::newLayout(sc);
      PangoFontDescription* fd = assets::newFontDescription(role, 16);
      pango_layout_set_font_description(layout, fd);
      pango_font_description_free(fd);
      pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
      EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0)
          << "letters without a glyph in " << assets::fontFamilies(role) << ": \"" << text.substr(0, 60)
          << "\"";
      g_object_unref(layout);
    }
  cairo_destroy(sc);
  cairo_surface_destroy(scratch);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLetter, ::testing::ValuesIn([] {
                           std::vector<std::string> all = languages();
                           all.erase(all.begin());  // English is the game's own texts, drawn everywhere
                           return all;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Where the help page's text left ink: the pixels that differ between the
// page as drawn and the same page with its text emptied, as a box in image
// pixels, empty (right < left) when none.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Ink helpTextInk(driver::HeadlessProgram& run, render::Renderer& r) {
  rt::ClipRef help = run.player().root().child("help");
  r.invalidate();
  r.render(run.player());
  std::vector<uint8_t> with(r.pixels(), r.pixels() + size_t(r.stride()) * r.height());
  const rt::Value text = help.var("text");
  help.setVar("text", std::string());
  r.invalidate();
  r.render(run.player());
  help.setVar("text", text);
  Ink ink;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      size_t at = size_t(y) * r.stride() + size_t(x) * 4;
      if (std::equal(with.begin() + at, with.begin() + at + 4, r.pixels() + at)) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// Keys of the player's own, many to a line, at every scale a window takes:
// the help page shrinks to its panel, and with the game's own keys at the
// game's own density it keeps its size. What is drawn is judged as well as
// what the fitting says of itself: the text's ink stays inside its field,
// which lies inside the panel's frame.
TEST(HelpPage, FitsItsPanelWithAnyKeysAtEveryScale) {
  struct Case {
    movie::ControlKeys keys;
    bool ownSize;  // at scale 1
  };
  const Case cases[] = {
      {{}, true},
      {{"Left arrow or Keypad 4 or A or Left Ctrl", "Right arrow or Keypad 6 or D or Right Ctrl",
        "Up arrow or Keypad 8 or W or Left Shift or Right Shift",
        "Down arrow or space or Keypad 2 or S or Keypad 0"},
       false},
      // One key name of a player's own, with no space to break it at.
      {{"Left", "Right", "Up", "XF86AudioRaiseVolumeXF86AudioLowerVolumeXF86AudioMuteXF86AudioPlay"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.drop);
    for (double scale : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}) {
      SCOPED_TRACE(scale);
      driver::HeadlessProgram run;
      run.movie().controlKeys = c.keys;
      run.frames(30);
      run.key(32);
      for (int i = 0; i < 300 && !run.player().root().child("menu"); ++i) run.frame();
      run.key('H');
      run.frame();
      rt::ClipRef page = run.player().root().child("help");
      ASSERT_TRUE(page);
      assets::noteTextFits(true);
      render::Renderer r(scale);
      r.render(run.player());
      const assets::TextFit* help = nullptr;
      for (const assets::TextFit& f : assets::textFits())
        if (f.text.find("Control keys:") != std::string::npos) help = &f;
      ASSERT_NE(help, nullptr);
      EXPECT_TRUE(help->fits()) << describe(*help);
      EXPECT_NE(help->text.find(c.keys.drop + " - drop pieces."), std::string::npos);
      if (c.ownSize && scale == 1) {
        EXPECT_EQ(help->drawnSize, help->size);
      }
      assets::noteTextFits(false);

      const rt::Symbol* symbol = run.movie().library.find("help");
      ASSERT_NE(symbol, nullptr);
      ASSERT_EQ(symbol->fields.size(), 1u);
      const rt::TextField& f = symbol->fields[0];
      const double fieldLeft = page.x() + f.x, fieldTop = page.y() + f.y;
      Ink ink = helpTextInk(run, r);
      ASSERT_GE(ink.right, ink.left) << "the help text drew nothing";
      EXPECT_GE(ink.left, std::floor(fieldLeft * scale));
      EXPECT_GE(ink.top, std::floor(fieldTop * scale));
      EXPECT_LT(ink.right, std::ceil((fieldLeft + f.w) * scale));
      EXPECT_LT(ink.bottom, std::ceil((fieldTop + f.h) * scale)) << "the text runs below its field";
    }
  }
}

}  // namespace
