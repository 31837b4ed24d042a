#pragma once

// How a field's value reads as an integer or as text, the same for every
// reader of query results.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A real rounded to the nearest integer; throws DbError naming the field
// when it lies outside the integer range.
std::int64_t IntegerOfReal(double real, std::string_view field);
// A text holding a whole number (blanks around it and a leading '+' are
// fine); throws DbError naming the field and quoting the text otherwise.
std::int64_t IntegerOfText(std::string_view text, std::string_view field);
// A real as text with up to 15 significant digits.
std::string TextOfReal(double real);
// The error of a field that holds NULL where a value is needed.
[[noreturn]] void ThrowNoValue(std::string_view field);

}  // namespace platform
