// Makes the program's resources readable under ":/res/".
#pragma once

// The resources live in a static library whose registration nothing else
// references, so the linker would drop it: every reader calls this first.
// Cheap after the first call; safe from any thread.
void RegisterProgramResources();
