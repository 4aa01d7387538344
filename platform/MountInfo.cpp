/*
 * Parses one mountinfo line: it splits the line on spaces, finds the lone "-" that ends the
 * optional fields, reads the mount ID and the major:minor device as plain decimal numbers, and
 * unescapes the mount point and the file-system type. The fields stay views into the line until
 * Unescape copies them into the entry.
 */
#include "platform/MountInfo.h"

#include <charconv>
#include <vector>

namespace {

std::vector<std::string_view> SplitFields(std::string_view strLine)
{
    std::vector<std::string_view> fields;
    std::size_t nPos = 0;
    while (nPos < strLine.size()) {
        const std::size_t nBlank = strLine.find(' ', nPos);
        const std::size_t nEnd = nBlank == std::string_view::npos ? strLine.size() : nBlank;
        // Runs of spaces give empty pieces, which are skipped, so "a  b" yields two fields; only '
        // ' separates, as blanks inside a field come escaped.
        if (nEnd > nPos)
            fields.push_back(strLine.substr(nPos, nEnd - nPos));
        nPos = nEnd + 1;
    }
    return fields;
}

bool ParseNumber(std::string_view strText, UINT& nValue)
{
    if (strText.empty())
        return false;
    // For an unsigned target from_chars takes no sign and reports values above UINT's range as an
    // error; requiring the end pointer at the text's end rejects trailing characters such as
    // "12x".
    const auto [pEnd, error] = std::from_chars(strText.data(), strText.data() + strText.size(), nValue);
    return error == std::errc() && pEnd == strText.data() + strText.size();
}

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// "\040" and its kin back to the byte they stand for; anything else as it is.
std::string Unescape(std::string_view strText)
{
    std::string strResult;
    strResult.reserve(strText.size());
    for (std::size_t i = 0; i < strText.size(); ++i) {
        // i + 3 < size makes sure all three digits are there; "a\040b" becomes "a b", since 0*64 +
        // 4*8 + 0 = 32.
        if (strText[i] == '\\' && i + 3 < strText.size() && IsOctal(strText[i + 1]) && IsOctal(strText[i + 2])
            && IsOctal(strText[i + 3])) {
            strResult += static_cast<char>(((strText[i + 1] - '0') << 6) | ((strText[i + 2] - '0') << 3)
                                           | (strText[i + 3] - '0'));
            i += 3;
        } else {
            strResult += strText[i];
        }
    }
    return strResult;
}

} // namespace

BOOL ParseMountInfoLine(std::string_view strLine, CMountInfoEntry& entry)
{
    if (!strLine.empty() && strLine.back() == '\n')
        strLine.remove_suffix(1);
    const std::vector<std::string_view> fields = SplitFields(strLine);
    // Six fixed fields, the "-" separator, then type and source at least.
    if (fields.size() < 9)
        return false;
    std::size_t nSeparator = 6;
    // The search starts at field 6 because fields 0 to 5 are fixed; with no "-" nSeparator reaches
    // fields.size(), and the check below rejects the line, as it does a "-" with no field after
    // it.
    while (nSeparator < fields.size() && fields[nSeparator] != "-")
        ++nSeparator;
    if (nSeparator + 1 >= fields.size())
        return false;

    if (!ParseNumber(fields[0], entry.nMountId))
        return false;
    const std::string_view strDevice = fields[2];
    const std::size_t nColon = strDevice.find(':');
    if (nColon == std::string_view::npos || !ParseNumber(strDevice.substr(0, nColon), entry.nMajor)
        || !ParseNumber(strDevice.substr(nColon + 1), entry.nMinor))
        return false;
    if (fields[4].empty() || fields[4][0] != '/')
        return false;
    entry.strMountPoint = Unescape(fields[4]);
    entry.strFsType = Unescape(fields[nSeparator + 1]);
    return true;
}
