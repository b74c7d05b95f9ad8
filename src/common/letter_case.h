// Letter case, one rule everywhere text is compared or shown: a-z and A-Z
// plus the code page 437 pairs 132/142, 148/153, 129/154, 130/144, 164/165,
// 134/143 and 135/128.
#pragma once

#include <string>

char UpperCaseChar(char c);
char LowerCaseChar(char c);
std::string UpperCase(const std::string& text);
