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

// Looks for the switch strName in strCmdLine: a "-" immediately followed by
// the bytes of strName, compared byte for byte and case-sensitively, and only
// as many bytes as strName has. So "-Embeddingfoo" matches "Embedding" and
// "-embedding" does not. Only "-" introduces a switch: "/" begins every
// absolute path, so "/Embedding" is not one.
//
// Every "-" in the text is looked at, not only one at the start of an
// argument: "/home/ann/x-Automation" holds the switch "Automation" too.
//
// On the first match the "-" and the name are removed and everything after
// them moves up unchanged, blanks included ("-Automation /tmp/x" becomes
// " /tmp/x"), and the result is TRUE. Without a match the text stays as it
// was and the result is FALSE.
BOOL FindAndRemoveSwitch(std::string& strCmdLine, std::string_view strName);
