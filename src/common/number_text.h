// Numbers as the program's messages write them: with a sign position, and
// counts grouped in thousands.
#pragma once

#include <cstdint>
#include <string>

namespace number_text {

// A blank before a value of 0 or more, a minus sign before a negative one.
std::string Signed(long value);

// The digits of a count that is not negative, a comma between every three
// from the right ("1,234,567"); a negative count is written plainly.
std::string GroupThousands(long long count);

// The count of the closing message: "###,###", right-aligned in seven
// positions; a larger count is written in full with its commas.
std::string Count(long long count);

}  // namespace number_text
