#pragma once
// The reserved words and the functions of the program language.
#include <array>
#include <string_view>

namespace vantor {

// "joint" and "robot" are not reserved: the compiler recognises them by position.
inline constexpr std::array<std::string_view, 40> KEYWORDS = {
    "movej",  "movel",   "movec", "home",    "wait", "set_do", "wait_di", "gripper",  "var",       "if",
    "elseif", "else",    "endif", "for",     "to",   "step",   "endfor",  "while",    "endwhile",  "break",
    "proc",   "endproc", "call",  "return",  "stop", "then",   "and",     "or",       "not",       "offs",
    "speed",  "zone",    "wobj",  "timeout", "fine", "true",   "false",   "moveabsj", "wait_wobj", "drop_wobj"};

inline constexpr std::array<std::string_view, 7> FUNCS = {"abs", "min", "max", "round", "floor", "ceil", "sqrt"};

// k in lower case.
bool isKeyword(std::string_view k);
bool isFunc(std::string_view k);

}  // namespace vantor
