// vorlund-bench-floor ROOT MANIFEST
//
// The least work any purge of ROOT must do: open each folder once, list it
// once, and unlink exactly the names MANIFEST says a correct purge deletes.
// It is told the answer, so it never stats a file or compares versions; what
// a real purge spends beyond this is its own overhead.
//
// Folders are reached by descriptor (openat with O_NOFOLLOW) and recognised by
// d_type, as a purge that never follows symbolic links has to.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Names = std::unordered_set<std::string_view>;
// Folder relative to ROOT ("" for ROOT itself) -> names to unlink in it.
using Plan = std::unordered_map<std::string_view, Names>;

[[noreturn]] void die(const char* what, const std::string& path)
{
    std::fprintf(stderr, "vorlund-bench-floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

std::string readWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("cannot open", path);
    std::string text;
    std::size_t used = 0;
    for (;;) {
        text.resize(used + (1 << 20));
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0)
            die("cannot read", path);
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(used);
    return text;
}

std::size_t buildPlan(std::string_view manifest, Plan& plan)
{
    std::size_t count = 0;
    while (!manifest.empty()) {
        const std::size_t end = manifest.find('\n');
        const std::string_view line = manifest.substr(0, end);
        manifest.remove_prefix(end == std::string_view::npos ? manifest.size() : end + 1);
        if (line.empty())
            continue;
        const std::size_t slash = line.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? std::string_view() : line.substr(0, slash);
        const std::string_view name = slash == std::string_view::npos ? line : line.substr(slash + 1);
        if (plan[folder].insert(name).second)
            ++count;
    }
    return count;
}

struct Walk {
    const Plan& plan;
    const std::string& root;
    std::size_t unlinked = 0;

    void folder(int fd, const std::string& rel)
    {
        const std::string shown = rel.empty() ? root : root + "/" + rel;
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr)
            die("cannot list", shown);
        const auto planned = plan.find(rel);
        const Names* doomed = planned == plan.end() ? nullptr : &planned->second;

        std::vector<std::string> subfolders;
        errno = 0;
        while (const struct dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                // Some file systems leave d_type empty; opening is the only
                // stat-free way to tell, and the descriptor is needed anyway.
                const int probe = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                isFolder = probe >= 0;
                if (probe >= 0)
                    ::close(probe);
            }
            if (isFolder) {
                subfolders.emplace_back(name);
            } else if (doomed != nullptr && doomed->count(std::string_view(name)) != 0) {
                if (::unlinkat(::dirfd(dir), name, 0) != 0)
                    die("cannot unlink", shown + "/" + name);
                ++unlinked;
            }
            errno = 0;
        }
        if (errno != 0)
            die("cannot list", shown);

        for (const std::string& sub : subfolders) {
            const int subFd = ::openat(::dirfd(dir), sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (subFd < 0)
                die("cannot open", shown + "/" + sub);
            folder(subFd, rel.empty() ? sub : rel + "/" + sub);
        }
        ::closedir(dir);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorlund-bench-floor ROOT MANIFEST\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string manifest = readWhole(argv[2]);
    Plan plan;
    const std::size_t planned = buildPlan(manifest, plan);

    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFd < 0)
        die("cannot open", root);
    Walk walk{plan, root};
    walk.folder(rootFd, "");

    // A manifest name that was never met means the floor did less work than
    // the purge it is compared with.
    if (walk.unlinked != planned) {
        std::fprintf(stderr, "vorlund-bench-floor: unlinked %zu of %zu listed files\n", walk.unlinked, planned);
        return 1;
    }
    return 0;
}
