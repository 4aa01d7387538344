// Owns one open file descriptor and closes it on every way out.
#pragma once

class CDescriptor final {
public:
    explicit CDescriptor(int nFd) : m_nFd(nFd) {}
    ~CDescriptor();
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_nFd; }
    // Closes now, for a writer to see the error a late write reports:
    // 0 or errno. The destructor then has nothing left to close.
    int Close();

private:
    int m_nFd;
};
