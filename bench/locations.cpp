// Times the location list's round trip through the settings file: adding N
// rows, saving them (SaveLocations), loading them back (LoadLocations) from
// the saved file, and loading a hand-written file that lists the same paths
// in shuffled order and at shuffled indices. Works in a temporary folder and
// removes it; checks that every load gives the N rows that were saved.
//
//   vorlund-bench-locations [N]      (default 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "locations/CLocationList.h"
#include "locations/CMyCheckListBox.h"
#include "platform/CProfileFile.h"

namespace {

// A private folder under the system's temporary folder, removed at the end.
class CScratchFolder final {
public:
    CScratchFolder()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "vorlund-bench-XXXXXX").native();
        if (::mkdtemp(strTemplate.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_strPath = strTemplate;
    }
    ~CScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    std::string File(const char* pszName) const { return m_strPath + "/" + pszName; }

private:
    std::string m_strPath;
};

double Seconds(const std::function<void()>& fnWork)
{
    const auto start = std::chrono::steady_clock::now();
    fnWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Require(bool bOk, const char* pszWhat)
{
    if (!bOk) {
        std::fprintf(stderr, "vorlund-bench-locations: %s\n", pszWhat);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int nRows = argc > 1 ? std::atoi(argv[1]) : 100000;
    Require(nRows > 0, "N must be a positive number");
    CScratchFolder folder;

    // Paths of realistic length whose case varies, added in shuffled order.
    std::mt19937 random(20240521);
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(nRows));
    for (int i = 0; i < nRows; ++i) {
        const int nProject = static_cast<int>(random() % 1000000);
        paths.push_back(std::string(i % 2 ? "/srv/Projects/" : "/srv/projects/") + std::to_string(nProject) + "/part-"
                        + std::to_string(i) + "/models");
    }
    std::shuffle(paths.begin(), paths.end(), random);

    CMyCheckListBox box(CLocationList::kListStyle);
    CLocationList list(box);
    const double dAdd = Seconds([&] {
        for (std::size_t i = 0; i < paths.size(); ++i)
            list.AddLocation(paths[i], static_cast<int>(i % 2));
    });
    Require(box.GetCount() == nRows, "rows were lost while adding");

    CProfileFile profile(folder.File("vorlund.INI"));
    const double dSave = Seconds([&] { list.SaveLocations(profile); });
    // A second save replaces every key of a file that already holds them.
    const double dResave = Seconds([&] { list.SaveLocations(profile); });

    CMyCheckListBox loadedBox(CLocationList::kListStyle);
    CLocationList loaded(loadedBox);
    int nError = 0;
    const double dLoad = Seconds([&] { nError = loaded.LoadLocations(profile); });
    Require(nError == 0, "the saved file could not be read");
    Require(loaded.GetRows() == list.GetRows(), "the loaded rows differ from the saved ones");

    // The same paths written by hand: shuffled order, shuffled indices.
    {
        std::vector<int> indices(static_cast<std::size_t>(nRows));
        for (int i = 0; i < nRows; ++i)
            indices[static_cast<std::size_t>(i)] = i;
        std::shuffle(indices.begin(), indices.end(), random);
        std::ofstream file(folder.File("shuffled.INI"), std::ios::binary);
        file << "[Locations]\nCount=" << nRows << "\n";
        for (int i = 0; i < nRows; ++i) {
            const int nIndex = indices[static_cast<std::size_t>(i)];
            file << "Path" << nIndex << "=" << paths[static_cast<std::size_t>(i)] << "\nSubFolders" << nIndex << "="
                 << (i % 2) << "\n";
        }
    }
    CMyCheckListBox shuffledBox(CLocationList::kListStyle);
    CLocationList shuffled(shuffledBox);
    const CProfileFile shuffledProfile(folder.File("shuffled.INI"));
    const double dLoadShuffled = Seconds([&] { nError = shuffled.LoadLocations(shuffledProfile); });
    Require(nError == 0, "the shuffled file could not be read");
    Require(shuffledBox.GetCount() == nRows, "the shuffled file did not load every row");

    std::printf("locations: %d\n", nRows);
    std::printf("add (AddLocation, shuffled order):  %8.3f s\n", dAdd);
    std::printf("save (new file):                    %8.3f s\n", dSave);
    std::printf("save (over the saved file):         %8.3f s\n", dResave);
    std::printf("load (saved file):                  %8.3f s\n", dLoad);
    std::printf("load (shuffled file):               %8.3f s\n", dLoadShuffled);
    return 0;
}
