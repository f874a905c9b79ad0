// Writing numbers back as text: fixed notation in the middle range, 7-digit exponent form
// outside it, with the language's own rounding rule.
#pragma once
#include <string>

std::string formatNumber(double x);
