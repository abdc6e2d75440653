/*
 * Turns file error codes into translated texts and shapes what message boxes show. An EInOutError
 * takes its message from ioErrorText as it is built. errorBoxText and applicationTitle depend on
 * their argument alone.
 */
#include "host/Application.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstdio>
#include <utility>

#include "platform/FileErrors.h"

namespace host {

// The detail stays out of what().
EInOutError::EInOutError(int code, std::string detail)
    : std::runtime_error(ioErrorText(code)), ErrorCode(code), Detail(std::move(detail)) {}

std::string ioErrorText(int code) {
  switch (code) {
    case platform::file_error::kFileNotFound:
      return _("File not found");
    case platform::file_error::kPathNotFound:
      return _("Invalid filename");
    case platform::file_error::kTooManyOpenFiles:
      return _("Too many open files");
    case platform::file_error::kAccessDenied:
      return _("File access denied");
    case platform::file_error::kShortRead:
      return _("Read beyond end of file");
    case platform::file_error::kShortWrite:
      return _("Disk full");
    case platform::file_error::kInvalidNumber:
      return _("Invalid numeric input");
    case platform::file_error::kInUse:
      return _("The top ten is in use by another game");
  }
  gchar* text = g_strdup_printf(_("I/O error %d"), code);
  std::string out = text;
  g_free(text);
  return out;
}

std::string errorBoxText(const std::string& message) {
  // The cast keeps UTF-8 bytes above 127 from comparing as negative where char is signed. "Disk
  // full" gains a dot, "Done!" does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string applicationTitle(const std::string& programPath) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string name = programPath.substr(programPath.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  for (size_t i = 0; i < name.size(); ++i) {
    char& c = name[i];
    if (i == 0 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return name;
}

}  // namespace host
