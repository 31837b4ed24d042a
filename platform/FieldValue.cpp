/*
 * Turns a query field's real or text value into an integer or text, and builds the DbError that
 * readers throw, each naming the field in quotes.
 */
#include "platform/FieldValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Error.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::int64_t IntegerOfReal(double real, std::string_view field) {
    // 9.2e18 lies just below the 64-bit limit, so llround cannot overflow; NaN and infinities fail
    // isfinite and throw. Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    if (std::isfinite(real) && std::fabs(real) < 9.2e18) return std::llround(real);
    throw DbError("Field " + inQuotes(field) + " holds a number out of the integer range.");
}

std::int64_t IntegerOfText(std::string_view text, std::string_view field) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // from_chars takes no leading '+', so it is stepped over here; " +42 " trims to "+42" and
    // reads as 42.
    if (first < last && *first == '+') ++first;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // An empty or all-blank text, a number beyond the 64-bit range, or trailing characters such as
    // "12abc" all throw.
    if (first == last || ec != std::errc() || ptr != last) {
        throw DbError("Field " + inQuotes(field) + " holds " + inQuotes(text) +
                      ", which is no whole number.");
    }
    return value;
}

std::string TextOfReal(double real) {
    char buffer[32];
    // 15 significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20"; 32 bytes hold the longest
    // such form.
    std::snprintf(buffer, sizeof buffer, "%.15g", real);
    return buffer;
}

void ThrowNoValue(std::string_view field) {
    throw DbError("Field " + inQuotes(field) + " holds no value.");
}

}  // namespace platform
