#pragma once
// Script values: the movie's numbers remember whether they were ever assigned,
// and clip variables hold nothing, a number or a text.

#include <string>
#include <string_view>
#include <variant>

namespace rt {

// A script number. Never assigned, it reads as 0 in arithmetic and prints as
// nothing, which is how the game tells "unset" globals apart.
class Num {
 public:
  Num() = default;
  Num(double v) : v_(v), set_(true) {}    // NOLINT: scripts assign plain numbers
  operator double() const { return v_; }  // NOLINT
  bool isSet() const { return set_; }
  void unset() { *this = Num(); }
  Num& operator+=(double d) { return *this = v_ + d; }
  Num& operator-=(double d) { return *this = v_ - d; }

 private:
  double v_ = 0;
  bool set_ = false;
};

// Decimal text of a number as the movie writes it: 1, 0, NaN, 52.5, -3.
std::string formatNumber(double v);

// Reads a decimal number as the player does for text: surrounding blanks
// ignored, empty text reads 0, anything else that is no number reads NaN.
double parseNumber(const std::string& text);

// The player's parseInt for a decimal text: leading digits, else NaN.
double parseInteger(const std::string& text);

// A name made of a prefix and a number, as clips and fields are named: "k" +
// colour, "dig" + depth. Built out of line: GCC 12 inlining `"k" +
// std::to_string(c)` reports an overlap that cannot happen (-Wrestrict).
std::string numbered(std::string_view prefix, long long n);

// A clip variable or a value the driver reads.
class Value {
 public:
  Value() = default;
  Value(double n) : v_(n) {}                    // NOLINT
  Value(std::string s) : v_(std::move(s)) {}    // NOLINT
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT

  bool isSet() const { return !std::holds_alternative<std::monostate>(v_); }
  double toNumber() const;     // unset 0, text parsed
  std::string toText() const;  // unset empty, numbers formatted

 private:
  std::variant<std::monostate, double, std::string> v_;
};

inline std::string toText(const Num& n) { return n.isSet() ? formatNumber(n) : std::string(); }

}  // namespace rt
