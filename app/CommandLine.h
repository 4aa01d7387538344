// The command-line text the window gets and the start switches taken out of
// it. Standard library only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

// The arguments after the program name joined with single blanks, "" for
// none. The shell has already split and unquoted them, so a folder with
// blanks given as one argument reaches the window as one text, the quotes
// the shell removed are gone, and quotes inside an argument stay.
std::string JoinArguments(const std::vector<std::string>& args);

// Looks for the switch strName among args: an argument that is exactly a "-"
// followed by strName, compared byte for byte and case-sensitively. So
// "-embedding" is not the switch "Embedding", and neither is "/Embedding":
// "/" begins every absolute path, so only "-" introduces a switch here.
//
// Only a whole argument counts. A "-" inside a folder name
// ("/data/proj-Automation") or a longer word ("-Automationfoo") is part of
// the folder the user named, and a folder must reach the window exactly as
// it was given.
//
// On the first match that argument is removed and the others keep their
// order and their text, and the result is TRUE; a second occurrence stays.
// Without a match args stay as they were and the result is FALSE.
BOOL FindAndRemoveSwitch(std::vector<std::string>& args, std::string_view strName);
