// The number of files a process may hold open. A purge holds one directory
// descriptor per level of the folder it is in, so a deep tree would otherwise
// be cut short at the soft limit, which is often far below the hard one.
#pragma once

// Raises the soft limit of open descriptors (RLIMIT_NOFILE) to the hard limit.
// True when the soft limit now equals the hard one (also when it did
// already); false when the limits cannot be read or changed, in which case
// they stay as they were.
bool RaiseDescriptorLimit();
