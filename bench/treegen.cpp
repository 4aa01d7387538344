// vorlund-bench-treegen (a|b) ROOT MANIFEST [FOLDERS|STEMS]
//
// Builds a deterministic tree of versioned files for the purge benchmark and
// writes to MANIFEST the paths (relative to ROOT, one a line) that a correct
// purge deletes. Every file's mtime is set explicitly and no two files of one
// stem share an mtime, so which file is newest never depends on how fast the
// tree was written.
//
//   a: 200 folders d000..d199 of about 300 files each (about 60,000 files,
//      about 40,000 to purge); ROOT itself holds only the folders. FOLDERS
//      sets another number of such folders, up to 4,000 (500: about 100,000
//      to purge; 3,150: about 1,000,000 files).
//   b: one flat folder of about 100,000 files in 30,000 stems. STEMS sets
//      another number of stems, up to 999,999 (90000: about 300,000 files;
//      295000: about 1,000,000). Stem names get a sixth digit above 99,999
//      stems, so the smaller trees stay exactly as they were.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void die(const std::string& what, const std::string& path)
{
    std::fprintf(stderr, "vorlund-bench-treegen: %s %s: %s\n", what.c_str(), path.c_str(),
                 std::strerror(errno));
    std::exit(1);
}

// splitmix64: the standard distributions are implementation-defined, and the
// tree must come out the same with every compiler and library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    bool percent(unsigned p) { return below(100) < p; }

private:
    std::uint64_t state_;
};

struct File {
    std::string name;
    std::int64_t mtime;
    bool purged;
};

// Weights (in percent) of a stem having 1, 2, 3, ... versioned files.
using VersionWeights = std::array<unsigned, 6>;

unsigned pickVersionCount(Rng& rng, const VersionWeights& weights)
{
    unsigned roll = rng.below(100);
    for (unsigned i = 0; i < weights.size(); ++i) {
        if (roll < weights[i])
            return i + 1;
        roll -= weights[i];
    }
    return static_cast<unsigned>(weights.size());
}

void addStem(Rng& rng, std::vector<File>& out, const std::string& stem, const VersionWeights& weights)
{
    const unsigned count = pickVersionCount(rng, weights);
    const std::int64_t base = 1500000000 + static_cast<std::int64_t>(rng.below(200000000));

    // Leftovers that share the stem's prefix are purged with it. They are the
    // oldest files of the stem, so "newest" is always a versioned file.
    if (rng.percent(10))
        out.push_back({stem + ".bak", base, true});
    if (rng.percent(3))
        out.push_back({stem + ".0", base + 1, true});

    // Numbers have gaps and cross digit boundaries (9 -> 10), so comparing
    // them as text picks the wrong highest version.
    const std::size_t first = out.size();
    unsigned version = 1 + rng.below(12);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({stem + "." + std::to_string(version), base + 10 + 10 * static_cast<std::int64_t>(i), true});
        version += 1 + (rng.percent(20) ? rng.below(6) : 0);
    }
    std::size_t newest = first + count - 1;
    if (count >= 2 && rng.percent(15)) {
        newest = first + rng.below(count - 1);
        out[newest].mtime = base + 10 + 10 * static_cast<std::int64_t>(count);
    }
    out[first + count - 1].purged = false;
    out[newest].purged = false;

    // Near misses that must survive: the bare stem, a name that extends the
    // stem without a dot, and the stem in another case.
    if (rng.percent(2))
        out.push_back({stem, base + 2, false});
    if (rng.percent(2))
        out.push_back({stem + "_old", base + 3, false});
    if (rng.percent(2)) {
        std::string upper = stem;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        out.push_back({upper + ".bak", base + 4, false});
    }
}

// Files no stem claims: version 0 alone, suffixes that are not numbers.
void addUnrelated(Rng& rng, std::vector<File>& out, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::int64_t t = 1500000000 + static_cast<std::int64_t>(rng.below(200000000));
        switch (i % 5) {
        case 0: out.push_back({"notes" + n + ".txt", t, false}); break;
        case 1: out.push_back({"lone" + n + ".dat.0", t, false}); break;
        case 2: out.push_back({"lone" + n + ".dat.bak", t, false}); break;
        case 3: out.push_back({"build" + n + ".log.1x", t, false}); break;
        default: out.push_back({"readme" + n, t, false}); break;
        }
    }
}

void writeFolder(int dirFd, const std::string& rel, const std::vector<File>& files, std::string& manifest)
{
    for (const File& f : files) {
        const std::string shown = rel.empty() ? f.name : rel + "/" + f.name;
        const int fd = ::openat(dirFd, f.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            die("cannot create", shown);
        ::close(fd);
        const struct timespec times[2] = {{static_cast<time_t>(f.mtime), 0}, {static_cast<time_t>(f.mtime), 0}};
        if (::utimensat(dirFd, f.name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
            die("cannot set times of", shown);
        if (f.purged) {
            manifest += shown;
            manifest += '\n';
        }
    }
}

std::string stemName(unsigned index, unsigned width)
{
    static const char* const extensions[] = {"prt", "asm", "drw"};
    std::string digits = std::to_string(index);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return "p" + digits + "." + extensions[index % 3];
}

int openFreshRoot(const std::string& root)
{
    if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST)
        die("cannot create", root);
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        die("cannot open", root);
    DIR* dir = ::fdopendir(::dup(fd));
    if (dir == nullptr)
        die("cannot list", root);
    while (const struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            std::fprintf(stderr, "vorlund-bench-treegen: %s is not empty\n", root.c_str());
            std::exit(1);
        }
    }
    ::closedir(dir);
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    const bool nested = argc >= 2 && std::strcmp(argv[1], "a") == 0;
    unsigned folders = 200;
    unsigned flatStems = 30000;
    if (argc == 5) {
        const unsigned long nMax = nested ? 4000 : 999999;
        char* end = nullptr;
        const unsigned long n = std::strtoul(argv[4], &end, 10);
        const unsigned nCount = *end == '\0' && n >= 1 && n <= nMax ? static_cast<unsigned>(n) : 0;
        (nested ? folders : flatStems) = nCount;
    }
    if ((argc != 4 && argc != 5) || folders == 0 || flatStems == 0 ||
        (!nested && std::strcmp(argv[1], "b") != 0)) {
        std::fprintf(stderr, "usage: vorlund-bench-treegen (a|b) ROOT MANIFEST "
                             "[FOLDERS, 1 to 4000, for a | STEMS, 1 to 999999, for b]\n");
        return 2;
    }
    const std::string root = argv[2];
    const std::string manifestPath = argv[3];

    Rng rng(nested ? 0x5eed0a : 0x5eed0b);
    const int rootFd = openFreshRoot(root);
    std::string manifest;
    std::size_t total = 0;
    std::vector<File> files;

    if (nested) {
        const VersionWeights weights = {5, 10, 70, 15, 0, 0};
        for (unsigned d = 0; d < folders; ++d) {
            char folder[8];
            std::snprintf(folder, sizeof folder, "d%03u", d);
            if (::mkdirat(rootFd, folder, 0755) != 0)
                die("cannot create", root + "/" + folder);
            const int fd = ::openat(rootFd, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                die("cannot open", root + "/" + folder);
            files.clear();
            const unsigned stems = 90 + rng.below(21);
            for (unsigned s = 0; s < stems; ++s)
                addStem(rng, files, stemName(s, 4), weights);
            addUnrelated(rng, files, 3 + rng.below(5));
            writeFolder(fd, folder, files, manifest);
            total += files.size();
            ::close(fd);
        }
    } else {
        const VersionWeights weights = {5, 15, 45, 25, 10, 0};
        const unsigned width = flatStems > 99999 ? 6 : 5;
        for (unsigned s = 0; s < flatStems; ++s)
            addStem(rng, files, stemName(s, width), weights);
        addUnrelated(rng, files, 300);
        writeFolder(rootFd, "", files, manifest);
        total = files.size();
    }
    ::close(rootFd);

    std::FILE* out = std::fopen(manifestPath.c_str(), "w");
    if (out == nullptr)
        die("cannot create", manifestPath);
    if (std::fwrite(manifest.data(), 1, manifest.size(), out) != manifest.size() || std::fclose(out) != 0)
        die("cannot write", manifestPath);

    std::size_t purged = 0;
    for (const char c : manifest)
        purged += c == '\n';
    std::printf("%zu files, %zu to purge\n", total, purged);
    return 0;
}
