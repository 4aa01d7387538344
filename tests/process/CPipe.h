// Both ends of a pipe, closed with the object. Reads are bounded by a
// deadline: a program that never writes fails the test, it does not hang it.
#pragma once

#include <chrono>
#include <string>

class CPipe final {
public:
    // Throws std::runtime_error when no pipe can be made.
    CPipe();
    ~CPipe();
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;

    int GetWriteEnd() const { return m_nWrite; }
    // Closes this process's copy of the write end, once the program that
    // writes holds its own: the reader then sees the end of the data when
    // that program ends.
    void CloseWriteEnd();
    // The text up to the first line break (without it), or "" when the
    // writers closed the pipe or the timeout passed first.
    std::string ReadLine(std::chrono::milliseconds timeout);

private:
    int m_nRead = -1;
    int m_nWrite = -1;
};
