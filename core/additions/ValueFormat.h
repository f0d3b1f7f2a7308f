#pragma once

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace orvelle {

// printf-style formatting with Values as the arguments, done by our own code: the format text
// never reaches libc, so a format that comes from data cannot read or write memory.
//
// A conversion is %[n$][flags][width][.precision][length]type with the flags - + space # 0 ',
// width and precision as digits or * (an argument), lengths hh h l ll q L z j t (hh and h cut
// integers to 8 and 16 bits; the others change nothing, as every integer here has 64 bits),
// and the types d i (signed), u o x X (unsigned), f F e E g G a A (floating point, always
// with '.' as the decimal point), c C (a character by its code), s and @ (the argument's
// text, description(), cut to the precision in characters), and %% for a percent sign.
// Numbers are read from any argument as Value's intValue() / doubleValue() read them. A
// conversion without its argument, of an unknown type or %n stays in the result as written.
class ValueFormat {
public:
    static std::string format(std::string_view format, const foundation::Array& arguments);

    // The text %@ gives for a value: a string itself, numbers in decimal (a real in its
    // shortest exact form), "1"/"0" for booleans, "(null)" for null, a date as
    // "2001-01-01 00:00:00 +0000", data as "<0102abcd ef>", arrays as "(a, b)", dictionaries
    // as "{key = value; }" and objects by their class name.
    static std::string description(const foundation::Value& value);
};

} // namespace orvelle
