#include "platform/CDriveClassifier.h"

#include <algorithm>
#include <array>
#include <fstream>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include "platform/MountInfo.h"
#include "platform/PathText.h"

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
std::string_view TypeFromMagic(long nMagic)
{
    switch (static_cast<unsigned long>(nMagic)) {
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

struct CMountFacts {
    std::string strFsType;
    bool bRemovable = false;
};

// The type of the mount of device nDev that holds strRealPath. Several lines
// can name one device (bind mounts); the deepest mount point above the path
// is the one the path is on.
bool FindMountType(dev_t nDev, const std::string& strRealPath, std::string& strFsType)
{
    std::ifstream file("/proc/self/mountinfo");
    std::string strLine;
    std::size_t nBestDepth = 0;
    bool bFound = false;
    while (std::getline(file, strLine)) {
        CMountInfoEntry entry;
        if (!ParseMountInfoLine(strLine, entry) || entry.nMajor != major(nDev) || entry.nMinor != minor(nDev))
            continue;
        const bool bHolds = IsAtOrBelow(strRealPath, entry.strMountPoint);
        // A line of the device that is not above the path still names its
        // type; one above the path, the deeper the better, names it surely.
        const std::size_t nDepth = bHolds ? entry.strMountPoint.size() + 1 : 0;
        if (!bFound || nDepth > nBestDepth) {
            strFsType = entry.strFsType;
            nBestDepth = nDepth;
            bFound = true;
        }
    }
    return bFound && !strFsType.empty();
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

// The mount holding strPath, judged by its nearest existing parent.
bool GatherMountFacts(std::string strPath, CMountFacts& facts)
{
    struct statfs sfs {};
    struct stat st {};
    for (;;) {
        if (::statfs(strPath.c_str(), &sfs) == 0 && ::stat(strPath.c_str(), &st) == 0)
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
    std::string_view strMagicType = TypeFromMagic(sfs.f_type);
    if (!strMagicType.empty())
        facts.strFsType = strMagicType;
    else if (const std::string strReal = RealPath(strPath);
             !FindMountType(st.st_dev, strReal.empty() ? strPath : strReal, facts.strFsType))
        facts.strFsType = static_cast<unsigned long>(sfs.f_type) == TMPFS_MAGIC ? "tmpfs" : "";
    facts.bRemovable = IsRemovableDevice(st.st_dev);
    return true;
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
    if (!GatherMountFacts(strPath, facts))
        return DRIVE_UNKNOWN;
    return ClassifyMount(facts.strFsType, facts.bRemovable);
}
