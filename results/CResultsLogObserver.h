// Told of every change of a CResultsLog, so a view can mirror the log line by
// line instead of reading the whole text back.
#pragma once

#include <cstddef>

class CResultsLog;

class CResultsLogObserver {
public:
    virtual ~CResultsLogObserver() = default;

    // The text was emptied.
    virtual void OnCleared(const CResultsLog& log) = 0;
    // One line was appended with its formats: its text is the nLength bytes at
    // nStart, followed by "\r\n". (A file name may itself hold "\r\n", so
    // the text is not searched for the line's end.)
    virtual void OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength) = 0;
};
