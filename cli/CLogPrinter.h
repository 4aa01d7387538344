// Prints each results-log line as it is written: one line of output per log
// line ("\r\n" becomes "\n"), its bold and red ranges as terminal escapes when
// colour is on. On a terminal, control characters inside a line (from odd
// file names) are shown as "?" so a name can never drive the terminal.
#pragma once

#include <iosfwd>
#include <string_view>

#include "results/CResultsLogObserver.h"

class CLogPrinter final : public CResultsLogObserver {
public:
    CLogPrinter(std::ostream& out, bool bColour, bool bTerminal);

    void OnCleared(const CResultsLog& log) override;
    void OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength) override;

private:
    void WriteText(std::string_view strText);

    std::ostream& m_out;
    bool m_bColour;
    bool m_bTerminal;
};
