#pragma once
// The three font roles and the faces behind them. Every text of the game, in
// pictures and in fields, gets its font here, so the choice lives in one place.
//
// Each role names a list of families; Pango takes the first that has a glyph
// and falls back through fontconfig for the rest, so names in any script show.

#include <pango/pangocairo.h>

#include <string>

#include "runtime/Picture.h"

namespace assets {

// Family lists, best first; for a role none of whose faces is installed,
// after checkFonts(), the family of an installed font that shows the game's
// texts.
const char* fontFamilies(rt::FontRole role);

// Finds for each role a face that shows the game's own texts (Latin letters
// and digits), falling back to any installed font that does where none of
// the role's families is there. False when no font at all can show them:
// every text would come out as boxes, or of no size.
bool checkFonts();
// The family a role's texts are drawn in, once checkFonts() ran; empty when
// there is none.
std::string fontFamilyInUse(rt::FontRole role);
// Whether the role's first family is set bold (the display face is).
bool roleIsBold(rt::FontRole role);

// A description of the role at `px` pixels; `bold` adds weight to faces that
// are not bold already. The caller frees it.
PangoFontDescription* newFontDescription(rt::FontRole role, double px, bool bold = false);

// Adds the game's own fontconfig setup: Wine's font folder, for the Tahoma
// of fonts-wine that no system setup names, and every face drawn from its
// outlines, never from bitmaps embedded in its file. Called before any layout is made; cheap after the first
// call.
void registerFonts();

// Reads fontconfig's configuration and opens the faces of every role, so that
// the first text drawn does not pay for them (fontconfig alone takes 7 to 17
// ms). Called once at start-up, in the first pause; cheap after that.
void loadFonts();

// A layout for `cr` with the game's text rendering: greyscale antialiasing
// and unhinted metrics, so text lays out the same at every pixel density.
PangoLayout* newLayout(cairo_t* cr);

}  // namespace assets
