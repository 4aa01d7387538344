// The wait cursor over the whole program for as long as the object lives.
// Nested ones stack; each restores what was shown before it.
#pragma once

class CWaitCursor final {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
