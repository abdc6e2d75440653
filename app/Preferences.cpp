#include "app/Preferences.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cmath>
#include <cstdio>

#include "platform/posix/Places.h"

namespace app {

namespace {

constexpr const char* kWindow = "window";
constexpr const char* kGame = "game";
constexpr const char* kSound = "sound";
constexpr const char* kKeys = "keys";

void warn(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "bipit: %s: %s\n", path.c_str(), what.c_str());
}

// Reads one key; a missing key leaves `value` as it is, a bad one says so.
template <class T, class Get>
void read(GKeyFile* k, const std::string& path, const char* group, const char* key, T& value, Get get) {
  if (!g_key_file_has_key(k, group, key, nullptr)) return;
  GError* e = nullptr;
  auto v = get(k, group, key, &e);
  if (e) {
    warn(path, std::string("[") + group + "] " + key + ": " + e->message + "; the default is used");
    g_error_free(e);
    return;
  }
  value = v;
}

// A level of 0 to 100; anything else leaves the default, with a line.
void readLevel(GKeyFile* k, const std::string& path, const char* key, int& value) {
  int v = value;
  read(k, path, kSound, key, v, g_key_file_get_integer);
  if (v >= 0 && v <= 100)
    value = v;
  else
    warn(path, std::string("[sound] ") + key + ": " + std::to_string(v) + " is not from 0 to 100; " +
                   std::to_string(value) + " is used");
}

// The [keys] lines in their order, each a list of key names.
std::vector<std::pair<std::string, std::vector<std::string>>> readKeys(GKeyFile* k) {
  std::vector<std::pair<std::string, std::vector<std::string>>> lines;
  gchar** names = g_key_file_get_keys(k, kKeys, nullptr, nullptr);
  for (gchar** n = names; n && *n; ++n) {
    gsize count = 0;
    gchar** list = g_key_file_get_string_list(k, kKeys, *n, &count, nullptr);
    std::vector<std::string> keys;
    for (gsize i = 0; i < count; ++i) {
      gchar* name = g_strstrip(list[i]);
      if (*name) keys.emplace_back(name);
    }
    g_strfreev(list);
    lines.emplace_back(*n, std::move(keys));
  }
  g_strfreev(names);
  return lines;
}

}  // namespace

std::optional<double> scaleStep(double f) {
  if (!std::isfinite(f)) return std::nullopt;
  double q = std::round(f * 4) / 4;
  if (q < kMinScale || q > kMaxScale) return std::nullopt;
  return q;
}

struct PreferencesFile::Keys {
  GKeyFile* file = g_key_file_new();
  ~Keys() { g_key_file_free(file); }
};

PreferencesFile::PreferencesFile(std::string path)
    : path_(std::move(path)), keys_(std::make_unique<Keys>()) {}

PreferencesFile::~PreferencesFile() = default;

std::string PreferencesFile::defaultPath() {
  return platform::xdgFolder("XDG_CONFIG_HOME", ".config") + "/bipit/bipit.conf";
}

Preferences PreferencesFile::load() {
  Preferences p;
  keys_ = std::make_unique<Keys>();
  GError* e = nullptr;
  if (!g_key_file_load_from_file(keys_->file, path_.c_str(), G_KEY_FILE_KEEP_COMMENTS, &e)) {
    const bool missing = e->domain == G_FILE_ERROR && e->code == G_FILE_ERROR_NOENT;
    if (e->domain == G_KEY_FILE_ERROR) {
      const std::string aside = path_ + ".broken";
      if (g_rename(path_.c_str(), aside.c_str()) == 0)
        warn(path_, std::string(e->message) + "; set aside as " + aside + ", the defaults are used");
      else
        warn(path_, std::string(e->message) + "; the defaults are used");
    } else if (!missing) {
      warn(path_, std::string(e->message) + "; the defaults are used");
    }
    g_error_free(e);
    keys_ = std::make_unique<Keys>();
    return p;
  }
  GKeyFile* k = keys_->file;
  double scale = 0;
  bool hasScale = g_key_file_has_key(k, kWindow, "scale", nullptr);
  read(k, path_, kWindow, "scale", scale, g_key_file_get_double);
  if (hasScale && scale != 0) {
    p.scale = scaleStep(scale);
    if (!p.scale)
      warn(path_, "[window] scale: " + std::to_string(scale) + " is no scale; the desktop's is used");
  }
  read(k, path_, kWindow, "fullscreen", p.fullscreen, g_key_file_get_boolean);
  read(k, path_, kGame, "pause-on-focus-loss", p.pauseOnFocusLoss, g_key_file_get_boolean);
  read(k, path_, kGame, "language", p.language,
       [](GKeyFile* f, const char* g, const char* n, GError** error) {
         gchar* v = g_key_file_get_string(f, g, n, error);
         std::string s = v ? g_strstrip(v) : "";
         g_free(v);
         return s;
       });
  readLevel(k, path_, "music", p.musicVolume);
  readLevel(k, path_, "effects", p.effectsVolume);
  p.keys = readKeys(k);
  return p;
}

bool PreferencesFile::save(const Preferences& p) {
  GKeyFile* k = keys_->file;
  if (p.scale)
    g_key_file_set_double(k, kWindow, "scale", *p.scale);
  else
    g_key_file_remove_key(k, kWindow, "scale", nullptr);
  g_key_file_set_boolean(k, kWindow, "fullscreen", p.fullscreen);
  g_key_file_set_boolean(k, kGame, "pause-on-focus-loss", p.pauseOnFocusLoss);
  g_key_file_set_integer(k, kSound, "music", p.musicVolume);
  g_key_file_set_integer(k, kSound, "effects", p.effectsVolume);

  gchar* folder = g_path_get_dirname(path_.c_str());
  g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  GError* e = nullptr;
  // Through g_file_set_contents: a new file, flushed, renamed over the old.
  if (!g_key_file_save_to_file(k, path_.c_str(), &e)) {
    warn(path_, std::string(e->message) + "; the settings are not kept");
    g_error_free(e);
    return false;
  }
  return true;
}

}  // namespace app
