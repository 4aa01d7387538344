#include "locations/FolderVeto.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "platform/CDriveClassifier.h"
#include "tests/support/CTempTree.h"

namespace {

// Says the same drive type for every path, so each row of the table below
// judges one kind of mount on an ordinary folder of the test's own.
class CFixedDriveClassifier final : public CDriveClassifier {
public:
    explicit CFixedDriveClassifier(UINT nType) : m_nType(nType) {}
    UINT GetDriveType(const std::string&) override { return m_nType; }

private:
    UINT m_nType;
};

} // namespace

TEST(FolderVetoTest, JudgesTheFolderAndTheKindOfDriveItIsOn)
{
    const CTempTree tree;
    tree.Dir("ordinary");
    tree.Dir("read-only");
    tree.File("file");
    tree.Symlink("ordinary", "link-to-ordinary");
    tree.Symlink("missing", "dangling-link");
    // Made read-only after its parent is written: the owner's bit alone
    // decides, even for root, who may still write there.
    ASSERT_EQ(::chmod(tree.Path("read-only").c_str(), 0555), 0);

    const struct {
        const char* pszWhat;
        std::string strPath;
        UINT nDriveType;
        BOOL bPickable;
    } cases[] = {
        {"fixed drive", tree.Path("ordinary"), DRIVE_FIXED, true},
        {"pseudo file system", tree.Path("ordinary"), DRIVE_PSEUDO, false},
        {"CD-ROM", tree.Path("ordinary"), DRIVE_CDROM, true},
        {"unknown mount", tree.Path("ordinary"), DRIVE_UNKNOWN, true},
        {"removable", tree.Path("ordinary"), DRIVE_REMOVABLE, true},
        {"remote", tree.Path("ordinary"), DRIVE_REMOTE, true},
        {"RAM disk", tree.Path("ordinary"), DRIVE_RAMDISK, true},
        {"read-only folder", tree.Path("read-only"), DRIVE_FIXED, false},
        {"system folder", "/usr/lib", DRIVE_FIXED, false},
        {"the root", "/", DRIVE_FIXED, false},
        {"link to an ordinary folder", tree.Path("link-to-ordinary"), DRIVE_FIXED, true},
        {"link to nothing", tree.Path("dangling-link"), DRIVE_FIXED, false},
        {"a file", tree.Path("file"), DRIVE_FIXED, false},
        {"missing", tree.Path("missing"), DRIVE_FIXED, false},
        {"empty path", "", DRIVE_FIXED, false},
    };
    for (const auto& c : cases) {
        CFixedDriveClassifier classifier(c.nDriveType);
        EXPECT_EQ(IsPickableFolder(c.strPath, classifier), c.bPickable) << c.pszWhat << ": " << c.strPath;
    }
}
