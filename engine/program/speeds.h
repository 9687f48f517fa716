#pragma once
// The studio's list of TCP speeds offered for moves, and the question for any other speed.
#include <array>
#include <functional>

namespace vantor {

class Dialogs;

// mm/s
inline constexpr std::array<double, 23> SPEEDS{5,   10,  20,  30,  40,   50,   60,   80,   100,  150,  200, 300,
                                               400, 500, 600, 800, 1000, 1500, 2000, 2500, 3000, 4000, 5000};

// Asks for a speed from 1 to 10000 mm/s (cur proposed, else 100) and passes it on rounded.
void askSpeed(Dialogs& dialogs, double cur, std::function<void(double)> set);

}  // namespace vantor
