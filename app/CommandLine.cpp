/*
 * Turns the program's arguments into a ParseResult. GLib stores what it finds in a Values through
 * the pointers of the entry table; parseCommandLine then checks that in a fixed order and copies
 * into the options only what was given, so an unset option still means "not asked for". An exit
 * status is set on the paths that print something, and stays empty when the game is to start.
 */
#include "app/CommandLine.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <memory>
#include <vector>

#include "app/Preferences.h"
#include "i18n/Language.h"
#include "platform/TextEscape.h"

#ifndef BIPIT_VERSION
#define BIPIT_VERSION "unknown"
#endif

namespace app {

namespace {

// Where GLib puts the parsed options. The strings are allocated by GLib and freed here on every
// return; g_free takes the null of an option not given.
struct Values {
  gboolean help = FALSE, version = FALSE, fullscreen = FALSE, window = FALSE;
  gchar* scale = nullptr;
  gchar* volume = nullptr;
  ~Values() {
    g_free(scale);
    g_free(volume);
  }
};

std::string helpText(GOptionContext* ctx) {
  gchar* h = g_option_context_get_help(ctx, TRUE, nullptr);
  std::string s = h;
  g_free(h);
  return s;
}

// `format` must hold exactly one %s. Callers escape `value` first, since it comes from the command
// line.
std::string withValue(const char* format, const char* value) {
  gchar* text = g_strdup_printf(format, value);
  std::string out = text;
  g_free(text);
  return out;
}

}  // namespace

ParseResult parseCommandLine(int argc, char** argv, const std::string& topTenPath,
                             const std::string& settingsPath, std::FILE* out, std::FILE* err) {
  Values v;
  const GOptionEntry entries[] = {
      {"fullscreen", 'f', 0, G_OPTION_ARG_NONE, &v.fullscreen,
       _("Start in fullscreen (F11 or Alt+Enter switch)"), nullptr},
      {"window", 'w', 0, G_OPTION_ARG_NONE, &v.window, _("Start in a window"), nullptr},
      {"scale", 's', 0, G_OPTION_ARG_STRING, &v.scale, _("The window's scale, 0.5 and up in quarter steps"),
       "F"},
      {"volume", 0, 0, G_OPTION_ARG_STRING, &v.volume, _("Music and effects at N of 100 for this run"), "N"},
      {"version", 'V', 0, G_OPTION_ARG_NONE, &v.version, _("Print the version and exit"), nullptr},
      {"help", 'h', 0, G_OPTION_ARG_NONE, &v.help, _("Show this help and exit"), nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  std::unique_ptr<GOptionContext, decltype(&g_option_context_free)> ctx(
      g_option_context_new(_("- falling-block puzzle game for two pits at once")), g_option_context_free);
  // Help is an entry of our own, so that asking for it returns here instead of
  // ending the process inside GLib.
  g_option_context_set_help_enabled(ctx.get(), FALSE);
  g_option_context_add_main_entries(ctx.get(), entries, nullptr);
  const std::string description = std::string(_("The top ten and the sound setting are kept in")) + "\n  " +
                                  topTenPath + "\n" +
                                  _("(beside the program file where that folder may be written, else in\n"
                                    "$XDG_DATA_HOME/bipit/). Window settings are kept in") +
                                  "\n  " + settingsPath + "\n" + i18n::languageLine();
  g_option_context_set_description(ctx.get(), description.c_str());

  // GLib takes the arguments it parsed out of the vector it is given: a copy.
  std::vector<char*> args(argv, argv + argc);
  int n = argc;
  char** a = args.data();
  ParseResult r;
  GError* e = nullptr;
  // Expects a complaint already escaped. The result may carry options set before the failure; the
  // exit status is what counts.
  auto usage = [&](const std::string& complaint) {
    std::fprintf(err, "bipit: %s\n%s", complaint.c_str(), helpText(ctx.get()).c_str());
    r.exitStatus = 2;
    return r;
  };
  if (!g_option_context_parse(ctx.get(), &n, &a, &e)) {
    std::string m = e->message;
    g_error_free(e);
    return usage(platform::escapeControls(m));
  }
  // Checked before leftover arguments and values, so --help with a bad --scale still prints the
  // help; an unknown option has already failed in the parse above.
  if (v.help) {
    std::fputs(helpText(ctx.get()).c_str(), out);
    r.exitStatus = 0;
    return r;
  }
  if (v.version) {
    std::fprintf(out, "bipit %s\n", BIPIT_VERSION);
    r.exitStatus = 0;
    return r;
  }
  // GLib has removed the options it took, leaving the program's name in a[0] and the first stray
  // argument in a[1].
  if (n > 1) return usage(std::string(_("no arguments are taken: ")) + platform::escapeControls(a[1]));
  if (v.fullscreen && v.window) return usage(_("--fullscreen and --window exclude each other"));
  if (v.fullscreen) r.options.fullscreen = true;
  if (v.window) r.options.fullscreen = false;
  if (v.scale) {
    char* end = nullptr;
    double f = g_ascii_strtod(v.scale, &end);
    // The whole text must be a number: "1.5x" stops at the x, and an empty value moves `end`
    // nowhere. Rounding comes before the range check, so 1.3 gives 1.25 and 0.4 gives 0.5, while
    // 0.3 rounds to 0.25 and is refused.
    if (end != v.scale && *end == '\0') r.options.scale = scaleStep(f);
    if (!r.options.scale)
      return usage(withValue(_("--scale takes a number from 0.5 to 16, not \"%s\""),
                             platform::escapeControls(v.scale).c_str()));
  }
  if (v.volume) {
    // Decimal digits only: no sign, no blanks, no 0x; a leading 0 is no octal.
    const std::string digits = v.volume;
    int level = digits.empty() ? -1 : 0;
    // Once -1, the level stays -1. A level above 100 also turns to -1 at the next digit, so a long
    // number cannot overflow: "1000" ends at 1000, "10000" at -1, and both are refused below.
    for (char c : digits)
      level = c >= '0' && c <= '9' && level >= 0 && level <= 100 ? level * 10 + (c - '0') : -1;
    if (level < 0 || level > 100)
      return usage(withValue(_("--volume takes a whole number from 0 to 100, not \"%s\""),
                             platform::escapeControls(digits).c_str()));
    r.options.volume = level;
  }
  return r;
}

}  // namespace app
