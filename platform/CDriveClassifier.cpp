#include "platform/CDriveClassifier.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include "platform/CDescriptor.h"
#include "platform/MountInfo.h"

namespace {

constexpr std::array kRemote{
    std::string_view("nfs"),   std::string_view("nfs4"),      std::string_view("cifs"),
    std::string_view("smb3"),  std::string_view("smbfs"),     std::string_view("9p"),
    std::string_view("afs"),   std::string_view("ceph"),      std::string_view("glusterfs"),
    std::string_view("ncpfs"), std::string_view("coda"),      std::string_view("lustre"),
    std::string_view("gfs2"),  std::string_view("ocfs2"),     std::string_view("davfs"),
};

// FUSE file systems that reach over the network, by their subtype.
constexpr std::array kRemoteFuse{
    std::string_view("sshfs"),     std::string_view("rclone"),   std::string_view("s3fs"),
    std::string_view("gcsfuse"),   std::string_view("curlftpfs"), std::string_view("glusterfs"),
    std::string_view("ceph-fuse"), std::string_view("davfs2"),    std::string_view("httpfs2"),
    std::string_view("goofys"),    std::string_view("blobfuse"),  std::string_view("smbnetfs"),
};

constexpr std::array kPseudo{
    std::string_view("proc"),        std::string_view("sysfs"),      std::string_view("devtmpfs"),
    std::string_view("devpts"),      std::string_view("cgroup"),     std::string_view("cgroup2"),
    std::string_view("debugfs"),     std::string_view("securityfs"), std::string_view("tracefs"),
    std::string_view("pstore"),      std::string_view("bpf"),        std::string_view("configfs"),
    std::string_view("fusectl"),     std::string_view("mqueue"),     std::string_view("hugetlbfs"),
    std::string_view("binfmt_misc"), std::string_view("efivarfs"),   std::string_view("selinuxfs"),
    std::string_view("rpc_pipefs"),  std::string_view("nsfs"),       std::string_view("autofs"),
    std::string_view("fuse.lxcfs"),  std::string_view("fuse.portal"),
};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Types the kernel reports through statfs that decide without mountinfo.
// tmpfs is not among them: devtmpfs reports the same number, so the mount
// table tells the two apart.
std::string_view TypeFromMagic(unsigned long nMagic)
{
    switch (nMagic) {
    case PROC_SUPER_MAGIC: return "proc";
    case SYSFS_MAGIC: return "sysfs";
    case DEVPTS_SUPER_MAGIC: return "devpts";
    case CGROUP_SUPER_MAGIC: return "cgroup";
    case CGROUP2_SUPER_MAGIC: return "cgroup2";
    case DEBUGFS_MAGIC: return "debugfs";
    case SECURITYFS_MAGIC: return "securityfs";
    case TRACEFS_MAGIC: return "tracefs";
    case RAMFS_MAGIC: return "ramfs";
    case ISOFS_SUPER_MAGIC: return "iso9660";
    case UDF_SUPER_MAGIC: return "udf";
    case NFS_SUPER_MAGIC: return "nfs";
    case SMB_SUPER_MAGIC: return "smbfs";
    case 0xff534d42UL: return "cifs";
    case 0xfe534d42UL: return "smb3";
    case V9FS_MAGIC: return "9p";
    case 0x00c36400UL: return "ceph";
    default: return {};
    }
}

// What decides a drive type, as the system tells it for one file.
struct CMountFacts {
    unsigned long nMagic = 0; // statfs's f_type
    dev_t nDev = 0;
    UINT nMountId = 0;
    bool bHasMountId = false;
};

// statx for an open file (nDirFd, "" and AT_EMPTY_PATH) or for a name alike.
// It gives the mount id since Linux 5.8.
bool ReadStatx(int nDirFd, const char* pszPath, int nFlags, CMountFacts& facts)
{
    struct statx stx {};
    if (::statx(nDirFd, pszPath, nFlags | AT_STATX_DONT_SYNC, STATX_MNT_ID, &stx) != 0)
        return false;
    facts.nDev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    if ((stx.stx_mask & STATX_MNT_ID) != 0) {
        facts.nMountId = static_cast<UINT>(stx.stx_mnt_id);
        facts.bHasMountId = true;
    }
    return true;
}

// The mount id of the file open as nFd from /proc/self/fdinfo, where kernels
// before 5.8 give it.
void ReadFdInfoMountId(int nFd, CMountFacts& facts)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(nFd));
    std::string strKey;
    while (info >> strKey) {
        if (strKey == "mnt_id:") {
            facts.bHasMountId = static_cast<bool>(info >> facts.nMountId);
            return;
        }
        info.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

bool GatherFolderFacts(int nFd, CMountFacts& facts)
{
    struct statfs sfs {};
    if (::fstatfs(nFd, &sfs) != 0 || !ReadStatx(nFd, "", AT_EMPTY_PATH, facts))
        return false;
    facts.nMagic = static_cast<unsigned long>(sfs.f_type);
    if (!facts.bHasMountId)
        ReadFdInfoMountId(nFd, facts);
    return true;
}

// The facts of strPath, or of its nearest existing parent. Asked by name, so
// that a run out of descriptors can still be told where a location is.
bool GatherPathFacts(std::string strPath, CMountFacts& facts)
{
    struct statfs sfs {};
    for (;;) {
        if (::statfs(strPath.c_str(), &sfs) == 0 && ReadStatx(AT_FDCWD, strPath.c_str(), 0, facts))
            break;
        if (strPath == "/")
            return false;
        std::size_t nSlash = strPath.find_last_of('/');
        while (nSlash > 0 && strPath[nSlash - 1] == '/')
            --nSlash;
        strPath.resize(nSlash == 0 ? 1 : nSlash);
        if (strPath.size() > 1 && strPath.back() == '/')
            strPath.pop_back();
    }
    facts.nMagic = static_cast<unsigned long>(sfs.f_type);
    if (!facts.bHasMountId) {
        const CDescriptor file(::open(strPath.c_str(), O_PATH | O_CLOEXEC));
        if (file.Get() >= 0)
            ReadFdInfoMountId(file.Get(), facts);
    }
    return true;
}

// The type the mount table gives the mount nMountId; empty when it has no
// such line.
std::string FindMountType(UINT nMountId)
{
    std::ifstream file("/proc/self/mountinfo");
    std::string strLine;
    while (std::getline(file, strLine)) {
        CMountInfoEntry entry;
        if (ParseMountInfoLine(strLine, entry) && entry.nMountId == nMountId)
            return entry.strFsType;
    }
    return {};
}

bool ReadFlag(const std::string& strFile)
{
    std::ifstream file(strFile);
    int nValue = 0;
    return (file >> nValue) && nValue == 1;
}

// A partition carries no flag of its own; its whole disk does.
bool IsRemovableDevice(dev_t nDev)
{
    if (major(nDev) == 0)
        return false;
    const std::string strBase =
        "/sys/dev/block/" + std::to_string(major(nDev)) + ":" + std::to_string(minor(nDev));
    return ReadFlag(strBase + "/removable") || ReadFlag(strBase + "/../removable");
}

UINT ClassifyFacts(const CMountFacts& facts)
{
    std::string strFsType(TypeFromMagic(facts.nMagic));
    if (strFsType.empty() && facts.bHasMountId)
        strFsType = FindMountType(facts.nMountId);
    // Without the mount table, the magic number is all there is.
    if (strFsType.empty() && facts.nMagic == TMPFS_MAGIC)
        strFsType = "tmpfs";
    return CDriveClassifier::ClassifyMount(strFsType, IsRemovableDevice(facts.nDev));
}

} // namespace

UINT CDriveClassifier::ClassifyMount(std::string_view strFsType, bool bRemovable)
{
    if (strFsType == "iso9660" || strFsType == "udf")
        return DRIVE_CDROM;
    if (Contains(kRemote, strFsType))
        return DRIVE_REMOTE;
    if (strFsType.starts_with("fuse.") && Contains(kRemoteFuse, strFsType.substr(5)))
        return DRIVE_REMOTE;
    if (strFsType == "tmpfs" || strFsType == "ramfs")
        return DRIVE_RAMDISK;
    if (Contains(kPseudo, strFsType))
        return DRIVE_PSEUDO;
    if (bRemovable)
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

UINT CDriveClassifier::GetDriveType(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return DRIVE_NO_ROOT_DIR;
    CMountFacts facts;
    return GatherPathFacts(strPath, facts) ? ClassifyFacts(facts) : DRIVE_UNKNOWN;
}

UINT CDriveClassifier::GetFolderDriveType(int nFolderFd)
{
    CMountFacts facts;
    return GatherFolderFacts(nFolderFd, facts) ? ClassifyFacts(facts) : DRIVE_UNKNOWN;
}
