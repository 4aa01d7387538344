// Owns one open folder descriptor and closes it on every way out.
#pragma once

class CFolderHandle final {
public:
    CFolderHandle() = default;
    explicit CFolderHandle(int nFd) : m_nFd(nFd) {}
    ~CFolderHandle();
    CFolderHandle(CFolderHandle&& other) noexcept;
    CFolderHandle& operator=(CFolderHandle&& other) noexcept;
    CFolderHandle(const CFolderHandle&) = delete;
    CFolderHandle& operator=(const CFolderHandle&) = delete;

    int Get() const { return m_nFd; }
    bool IsOpen() const { return m_nFd >= 0; }

private:
    int m_nFd = -1;
};
