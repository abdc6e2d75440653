#include "assets/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <initializer_list>
#include <utility>

namespace assets {

namespace {

// DejaVu covers Latin, Greek, Cyrillic and more; Droid Sans Fallback the CJK
// scripts. fontconfig's own sort still catches whatever these miss.
constexpr const char* kDisplay = "Comic Neue,DejaVu Sans,Droid Sans Fallback,sans-serif";
constexpr const char* kTable = "Tahoma,DejaVu Sans,Droid Sans Fallback,sans-serif";
constexpr const char* kSans = "DejaVu Sans,Droid Sans Fallback,sans-serif";

// The game's own additions to the system's fontconfig setup. fonts-wine
// ships Tahoma (a free face, the table's look) in a folder that only Wine's
// setup names: the game names it too, taking Tahoma alone from it, so that
// Wine's other faces never stand in for a missing one. Tahoma's file also
// carries hand-made bitmaps for the small sizes: one-bit glyphs beside the
// antialiased rest, and at 16 px an "Å" whose ring touches the apex. The
// outlines are drawn instead, for every face that has such bitmaps.
constexpr const char* kWineFonts = "/usr/share/wine/fonts";
constexpr const char* kOwnConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/wine/fonts</dir>
  <selectfont>
    <rejectfont><glob>/usr/share/wine/fonts/*</glob></rejectfont>
    <acceptfont><glob>/usr/share/wine/fonts/tahoma*.ttf</glob></acceptfont>
  </selectfont>
  <match target="font">
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

constexpr rt::FontRole kRoles[] = {rt::FontRole::Display, rt::FontRole::Table, rt::FontRole::Sans};

// What checkFonts() found, by role.
std::string fallback[3];
std::string inUse[3];

size_t slot(rt::FontRole role) {
  for (size_t i = 0; i < 3; ++i)
    if (kRoles[i] == role) return i;
  return 2;
}

// A face that has every character the game itself writes.
bool showsTheGamesTexts(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (FcChar32 c : {FcChar32('A'), FcChar32('z'), FcChar32('0'), FcChar32('9'), FcChar32('!')})
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

std::string familyOf(FcPattern* font) {
  FcChar8* family = nullptr;
  return FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch ? reinterpret_cast<char*>(family)
                                                                          : "";
}

// The installed face fontconfig picks for a family list, if it shows the
// game's texts and really is one of the families asked for.
std::string matchOf(const char* families) {
  std::string found;
  std::string list = families;
  for (size_t start = 0; start < list.size();) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? list.size() : comma + 1;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    FcPattern* m = FcFontMatch(nullptr, p, &r);
    FcPatternDestroy(p);
    if (!m) continue;
    // fontconfig answers every request with something; a generic name
    // (sans-serif) may take whatever it gives.
    std::string family = familyOf(m);
    bool named =
        name == "sans-serif" || FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(family.c_str()),
                                                   reinterpret_cast<const FcChar8*>(name.c_str())) == 0;
    if (named && showsTheGamesTexts(m)) found = family;
    FcPatternDestroy(m);
    if (!found.empty()) break;
  }
  return found;
}

// Any installed font that shows the game's texts, by family name.
std::string anyUsableFamily() {
  FcPattern* all = FcPatternCreate();
  FcObjectSet* want = FcObjectSetBuild(FC_FAMILY, FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, want);
  std::string found;
  for (int i = 0; set && i < set->nfont && found.empty(); ++i)
    if (showsTheGamesTexts(set->fonts[i])) found = familyOf(set->fonts[i]);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(want);
  FcPatternDestroy(all);
  return found;
}

}  // namespace

bool checkFonts() {
  registerFonts();
  std::string any;
  bool looked = false;
  for (rt::FontRole role : kRoles) {
    size_t i = slot(role);
    fallback[i].clear();
    inUse[i] = matchOf(fontFamilies(role));
    if (!inUse[i].empty()) continue;
    if (!looked) any = anyUsableFamily(), looked = true;
    fallback[i] = inUse[i] = any;
  }
  return !inUse[0].empty();
}

std::string fontFamilyInUse(rt::FontRole role) { return inUse[slot(role)]; }

const char* fontFamilies(rt::FontRole role) {
  if (!fallback[slot(role)].empty()) return fallback[slot(role)].c_str();
  switch (role) {
    case rt::FontRole::Display:
      return kDisplay;
    case rt::FontRole::Table:
      return kTable;
    case rt::FontRole::Sans:
      break;
  }
  return kSans;
}

bool roleIsBold(rt::FontRole role) { return role == rt::FontRole::Display; }

PangoFontDescription* newFontDescription(rt::FontRole role, double px, bool bold) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, fontFamilies(role));
  pango_font_description_set_weight(d, bold || roleIsBold(role) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
  return d;
}

void registerFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  FcInit();
  FcConfig* config = FcConfigGetCurrent();
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kOwnConfig), FcTrue);
  // The folder joins the faces only when the set is built again; without
  // Wine's fonts there is nothing to add.
  if (access(kWineFonts, R_OK | X_OK) == 0) FcConfigBuildFonts(config);
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

void loadFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  PangoLayout* layout = newLayout(cr);
  pango_layout_set_text(layout, "Ag09", -1);
  // The faces the game shows: the display and table faces as they are, the
  // plain one also bold (the Yes, OK and Exit captions).
  const std::pair<rt::FontRole, bool> faces[] = {{rt::FontRole::Display, false},
                                                 {rt::FontRole::Table, false},
                                                 {rt::FontRole::Sans, false},
                                                 {rt::FontRole::Sans, true}};
  for (auto [role, bold] : faces) {
    PangoFontDescription* d = newFontDescription(role, 16, bold);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Measuring makes Pango find and open the face.
    pango_layout_get_extents(layout, nullptr, nullptr);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

PangoLayout* newLayout(cairo_t* cr) {
  registerFonts();
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  PangoContext* ctx = pango_layout_get_context(layout);
  pango_cairo_context_set_font_options(ctx, opts);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  cairo_font_options_destroy(opts);
  pango_layout_context_changed(layout);
  return layout;
}

}  // namespace assets
