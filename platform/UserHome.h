// Where the user running the program lives, when the environment does not say.
#pragma once

#include <string>

// The home folder of the user running the program as the user database
// gives it; empty when it gives none. For the rare start without $HOME.
std::string GetPasswdHome();
