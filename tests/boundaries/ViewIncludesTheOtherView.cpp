// Must not compile: the location list's view does not link the results log's
// view, so that view's header is not there for it to include.
#include "results/CResultsView.h"
