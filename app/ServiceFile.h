// The bus service file that lets the session bus start the program when a
// client asks for its automation name. Standard library and POSIX only.
//
// The file is rewritten at every start by a user, so it always names the
// executable that last ran; failures to write it are not the user's concern
// and are reported to the caller alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

// The bus name the program answers to while it is started for automation.
inline constexpr const char* kAutomationServiceName = "Vorlund.Application";

// The service file's text: the "[D-BUS Service]" group, the name and the
// command line the bus runs, "<executable> -Embedding". The executable is
// written as it is when the bus's command-line parser takes it as one word,
// and in single quotes otherwise (blanks, quotes, backslashes, "#"), a "'"
// inside it written as '\''. Every backslash of that command line is then
// doubled, as the file's own escaping wants. Empty when the path cannot be
// written in the file at all (empty, or holding a line break).
std::string MakeServiceFileText(std::string_view strExePath);

// Where the file goes: "<data home>/dbus-1/services/Vorlund.Application.service".
// The data home is strXdgDataHome when it is an absolute path; otherwise (unset
// is passed as empty, and a relative value is ignored, as for every XDG
// variable) "<home>/.local/share", the home being strHome when it is absolute
// and strPasswdHome (the user's entry in the password database) when not.
// Empty when none of them is usable.
std::string MakeServiceFilePath(std::string_view strXdgDataHome, std::string_view strHome,
                                std::string_view strPasswdHome);

// The path for this process, from its environment and its user entry.
std::string GetServiceFilePath();

// Replaces the file at strPath with strText, creating missing folders;
// atomically, so the bus never reads half a file. FALSE on any failure, and
// for an empty path or text.
BOOL WriteServiceFile(const std::string& strPath, const std::string& strText);
