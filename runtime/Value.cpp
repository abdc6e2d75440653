/*
 * Converts between script numbers and their text. Value's toNumber and toText pass numbers and
 * texts through formatNumber and parseNumber, and text that is no number becomes NaN rather than
 * an error.
 */
#include "runtime/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt {

std::string formatNumber(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Whole numbers below 1e15 print in full, without an exponent, and negative zero prints as 0.
  // From 1e15 on the loop below gives forms such as 1e+15.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    return buf;
  }
  char buf[40];
  // Takes the fewest digits that read back as the same double: 52.5 fails as 5e+01 and 52, then
  // holds at three digits. Seventeen are enough for any double.
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

double parseNumber(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  if (b == e) return 0;
  std::string t = text.substr(b, e - b);
  // Only plain decimal notation counts; strtod would also take hex and "inf".
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
  }
  if (digits && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    // The exponent counts only if digits follow it. In 12e the scan stays at the e, short of the
    // end, so the result is NaN.
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    bool exp = false;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, exp = true;
    if (exp) i = j;
  }
  if (!digits || i != t.size()) return NAN;
  return std::strtod(t.c_str(), nullptr);
}

double parseInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  double v = 0;
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i++] - '0');
    any = true;
  }
  // Trailing text is ignored, so 12px gives 12, but px alone gives NaN.
  if (!any) return NAN;
  return neg ? -v : v;
}

double Value::toNumber() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* s = std::get_if<std::string>(&v_)) return parseNumber(*s);
  return 0;
}

std::string Value::toText() const {
  if (auto* d = std::get_if<double>(&v_)) return formatNumber(*d);
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return {};
}

std::string numbered(std::string_view prefix, long long n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

}  // namespace rt
