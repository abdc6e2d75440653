#pragma once
// What the screens share among their own files, and the table rules that the
// unit tests reach directly.

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace movie {

struct ControlKeys;

// The help panel's text, one paragraph a point, naming the keys in force.
std::string helpText(const ControlKeys& keys);

// The score file's load takes at most this many UTF-16 code units.
constexpr size_t kMaxTableUnits = 422;

// UTF-16 code units a UTF-8 text takes.
size_t utf16Units(const std::string& utf8);

// The table as "savetopten" sends it: ten times name "|" score "|", then the
// sound digit. Scores are written as they are held: texts as they came.
std::string tableText(const std::vector<std::string>& names, const std::vector<rt::Value>& scores,
                      bool soundOn);

// Shortens names until tableText fits kMaxTableUnits. False, with the names
// untouched, if even empty names would not fit: then the table is not sent.
bool fitTable(std::vector<std::string>& names, const std::vector<rt::Value>& scores, bool soundOn);

}  // namespace movie
