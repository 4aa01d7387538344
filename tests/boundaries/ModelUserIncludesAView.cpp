// Must not compile: a user of the location list's rules alone (as the
// command-line purge is) does not see the headers of their Qt view, though
// they share a folder.
#include "locations/CMyCheckListBoxView.h"
