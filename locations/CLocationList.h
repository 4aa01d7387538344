// The rules of the location list, kept on the check list box that holds the
// rows, so the window and vorlund-purge share them:
// - Rows are sorted ignoring ASCII letter case, unique ignoring case, and
//   never empty; a row's check state is its include-subfolders flag (1 =
//   include; any other value is kept and means this folder only).
// - The enabling rule: "&Purge" is enabled exactly when the list has rows,
//   "&Remove" exactly when rows are selected. It runs after every add
//   (also one that adds nothing, but not for empty text), every remove and
//   every selection change, and tells the listener each time.
// - The list is kept in the settings file, section "Locations": "Path<i>" and
//   "SubFolders<i>" for row i in row order, then "Count". Keys at "Count" and
//   above are stale; no save deletes them and no load reads them.
//
// The list box is the only store of the rows; this class holds none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "purge/LocationEntry.h"
#include "platform/CListBox.h"
#include "platform/Types.h"

class CFileException;
class CMyCheckListBox;
class CProfileFile;

class CLocationList final {
public:
    // Told the two buttons' states whenever the enabling rule runs.
    using ButtonListener = std::function<void(BOOL bPurgeEnabled, BOOL bRemoveEnabled)>;

    // The location list control's styles: sorted strings, multiple
    // selection, owner-drawn with a fixed row height.
    static constexpr UINT kListStyle =
        LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    static constexpr std::string_view kSection = "Locations";

    // list must outlive this object and be created with kListStyle. Both
    // buttons start disabled.
    explicit CLocationList(CMyCheckListBox& list);

    // Empty text: nothing happens, not even the enabling rule. A text listed
    // already (ignoring case) leaves that row's spelling and state as they
    // are. Otherwise the row goes to its sorted place with its own check
    // state, 0 included.
    void AddLocation(std::string_view strPath, std::int32_t nCheck);
    // Deletes every selected row, without asking.
    void OnRemove();
    void OnSelchangeLocations();

    // Clears the file's read-only attribute, writes every row and "Count"
    // in one replacement of the file, and sets the attribute again. A row
    // whose text cannot be stored (a line break in it, or more than 4,095
    // characters) is left out, and the rows after it close up; pLeftOut (may
    // be null) is set to the texts of those rows, in list order, empty when
    // every row fits. The caller must tell the user before letting them go.
    // FALSE when the file refused the write: it is left as it was, and the
    // caller must not let the rows go as if they were kept. A failure to
    // change the attribute throws the CFileException and ends the save
    // there: before the writes nothing is written, after them the file stays
    // writable.
    BOOL SaveLocations(CProfileFile& profile, std::vector<std::string>* pLeftOut = nullptr) const;
    // Adds the saved rows through AddLocation: indices 0 to "Count" - 1, each
    // with a non-empty "Path<i>" and its "SubFolders<i>" (default 0). Only
    // indices whose Path key the file holds are visited, so a huge "Count"
    // costs no more than the file's own keys.
    // 0 when the list was loaded; a missing settings file loads nothing and
    // is 0 too. A file that is there but cannot be read answers the errno
    // why (EISDIR, EINVAL for a FIFO or device, ELOOP, EACCES, ...) and
    // loads nothing: an empty list saved over it would lose the user's rows.
    int LoadLocations(const CProfileFile& profile);

    BOOL IsPurgeEnabled() const { return m_bPurgeEnabled; }
    BOOL IsRemoveEnabled() const { return m_bRemoveEnabled; }
    void SetButtonListener(ButtonListener fnListener) { m_fnListener = std::move(fnListener); }

    // The rows in list order, for the purge run.
    std::vector<LocationEntry> GetRows() const;

    // The rows a save left out, one line each (no line break after the
    // last), readable in a message: a control character shows as an escape
    // ("\n", "\x1b"), a backslash as "\\", and a text too long to read whole
    // keeps its start and its end around "..." and says its length.
    static std::string GetLeftOutList(const std::vector<std::string>& leftOut);

    // The message box text for a failed save: the file error's text for its
    // cause, naming the file, or "an unnamed file" when it has no name.
    static std::string GetFileErrorMessage(const CFileException& e);
    // The string ID of that message's text (see FileErrorTexts.h): a box
    // showing it carries the help topic of that ID.
    static UINT GetFileErrorMessageId(const CFileException& e);

private:
    void EnableButtons();

    CMyCheckListBox& m_listLocations;
    BOOL m_bPurgeEnabled = false;
    BOOL m_bRemoveEnabled = false;
    ButtonListener m_fnListener;
};
