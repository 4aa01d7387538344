// The dialog templates and the string table as the program reads them, and
// the reader's refusals of a broken text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/CDialogTemplate.h"
#include "platform/CStringTable.h"

namespace {

// Reads the whole file in binary mode, so any CR bytes reach the parser. If the file cannot be
// opened, nothing is streamed and the result is empty, which Parse refuses with "no dialog line".
std::string ReadResource(const std::string& strName)
{
    std::ifstream in(std::string(VORLUND_RES_DIR) + "/" + strName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// EXPECT rather than ASSERT lets the calling test go on after a failed parse, with the reader's
// message attached. The dialog is returned either way.
CDialogTemplate LoadTemplate(const std::string& strName)
{
    CDialogTemplate dialog;
    std::string strError;
    EXPECT_TRUE(CDialogTemplate::Parse(ReadResource(strName), dialog, strError)) << strError;
    return dialog;
}

} // namespace

TEST(DialogResources, MainDialogHoldsEveryControlInTabOrder)
{
    const CDialogTemplate dialog = LoadTemplate("dialog-102.txt");
    EXPECT_EQ(dialog.m_nId, 102);
    EXPECT_EQ(dialog.m_strCaption, "Vorlund");
    EXPECT_EQ(dialog.m_rcUnits, (CRect{0, 0, 323, 242}));
    EXPECT_TRUE(dialog.HasExStyle("WS_EX_ACCEPTFILES"));
    EXPECT_TRUE(dialog.HasStyle("WS_MINIMIZEBOX"));
    EXPECT_FALSE(dialog.HasStyle("WS_MAXIMIZEBOX"));

    // The items are listed in the order of their control lines, and that order is the tab order
    // being checked.
    std::string strOrder;
    for (const DialogItemTemplate& item : dialog.m_items)
        strOrder += std::to_string(item.nId) + " ";
    // The trailing space comes from the loop appending one after each ID. Two controls share the
    // ID -1.
    EXPECT_EQ(strOrder, "1005 1002 1003 1 1010 1000 1006 2 57670 1027 1028 -1 -1 1032 ");

    const DialogItemTemplate* pPurge = dialog.FindItem(1);
    ASSERT_NE(pPurge, nullptr);
    EXPECT_EQ(pPurge->strKind, "defbutton");
    EXPECT_EQ(pPurge->strCaption, "&Purge");
    EXPECT_EQ(pPurge->rcUnits, (CRect{242, 136, 295, 153}));
    EXPECT_TRUE(pPurge->HasStyle("WS_DISABLED"));
    EXPECT_EQ(dialog.FindItem(1032)->strCaption, "** Please ensure that you use adequate backup procedures **");
    // Index 12 is the second of the two -1 controls, reached by position because FindItem cannot
    // reach it.
    EXPECT_EQ(dialog.m_items[12].strCaption, "This utilty deletes files !");
    // Even though two items carry -1, FindItem returns null for it, just as it does for an ID no
    // item has.
    EXPECT_EQ(dialog.FindItem(-1), nullptr);
    EXPECT_EQ(dialog.FindItem(4242), nullptr);

    // A second template checks that rectangles come from each file's own lines.
    const CDialogTemplate about = LoadTemplate("dialog-100.txt");
    EXPECT_EQ(about.m_rcUnits, (CRect{0, 0, 235, 55}));
    EXPECT_EQ(about.FindItem(1)->rcUnits, (CRect{178, 7, 228, 21}));
}

TEST(DialogResources, StringTableHoldsTheProgramsTexts)
{
    CStringTable table;
    std::string strError;
    ASSERT_TRUE(CStringTable::Parse(ReadResource("strings.txt"), table, strError)) << strError;
    EXPECT_EQ(table.LoadString(101), "&About Vorlund...");
    EXPECT_EQ(table.LoadString(100),
              "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(table.LoadString(103), "RichEdit initialization failed.");
    EXPECT_EQ(table.LoadString(102), "");

    // Inside quotes, a doubled quote stands for one quote character, so say ""hi"" reads back as
    // say "hi".
    ASSERT_TRUE(CStringTable::Parse("7 \"say \"\"hi\"\"\"\n", table, strError));
    EXPECT_EQ(table.LoadString(7), "say \"hi\"");
}

TEST(DialogResources, BrokenTextsAreRefusedWithTheirLine)
{
    struct Case {
        const char* pszText;
        const char* pszError;
    };
    const Case dialogCases[] = {
        {"", "no dialog line"},
        {"caption \"x\"\n", "line 1: the dialog line must come first"},
        {"dialog 1 0 0 10\n", "line 1: expected: dialog ID X Y CX CY"},
        {"dialog 1 0 0 10 -5\n", "line 1: expected: dialog ID X Y CX CY"},
        {"dialog 1 0 0 10 10\ndialog 2 0 0 10 10\n", "line 2: a second dialog line"},
        {"dialog 1 0 0 10 10\n# note\ncontrol button 2 \"OK 1 1 5 5\n", "line 3: unclosed or misplaced quote"},
        {"dialog 1 0 0 10 10\ncontrol button 2 OK 1 1 5 5\n",
         "line 2: expected: control KIND ID \"CAPTION\" X Y CX CY STYLE..."},
        {"dialog 1 0 0 10 10\ncontrol button x2 \"OK\" 1 1 5 5\n",
         "line 2: expected: control KIND ID \"CAPTION\" X Y CX CY STYLE..."},
        {"dialog 1 0 0 10 10\ncontrol button 2 \"OK\" 1 1 5 5 \"WS_VISIBLE\"\n",
         "line 2: expected: control KIND ID \"CAPTION\" X Y CX CY STYLE..."},
        {"dialog 1 0 0 10 10\nfont 0 \"Sans\"\n", "line 2: expected: font POINTS \"FACE\""},
        {"dialog 1 0 0 10 10\nmenu 5\n", "line 2: unknown keyword 'menu'"},
        {"dialog 1 0 0 10 10\ncaption \"a\"b\n", "line 2: unclosed or misplaced quote"},
    };
    for (const Case& c : dialogCases) {
        CDialogTemplate dialog;
        std::string strError;
        EXPECT_FALSE(CDialogTemplate::Parse(c.pszText, dialog, strError)) << c.pszText;
        EXPECT_EQ(strError, c.pszError) << c.pszText;
        // A refused text leaves no controls in the template, even when earlier lines were valid.
        EXPECT_TRUE(dialog.m_items.empty());
    }

    // The string table's reader refuses a missing quote, a non-numeric ID, a repeated ID and an
    // unclosed quote, each with its line.
    const Case tableCases[] = {
        {"100 text\n", "line 1: expected an ID and a quoted text"},
        {"x \"text\"\n", "line 1: bad string ID"},
        {"1 \"a\"\n1 \"b\"\n", "line 2: string ID listed twice"},
        {"1 \"a\n", "line 1: unclosed or misplaced quote"},
    };
    for (const Case& c : tableCases) {
        CStringTable table;
        std::string strError;
        EXPECT_FALSE(CStringTable::Parse(c.pszText, table, strError)) << c.pszText;
        EXPECT_EQ(strError, c.pszError) << c.pszText;
    }
}

TEST(DialogResources, DialogUnitsMapEdgesToTheNearestPixel)
{
    // A font of 7 x 14 pixels: 4 units across a character, 8 down a line.
    const DialogBaseUnits base{7, 14};
    EXPECT_EQ(MapDialogRect(CRect{0, 0, 4, 8}, base), (CRect{0, 0, 7, 14}));
    // 9 * 7 / 4 = 15.75 and 73 * 14 / 8 = 127.75 round up; 314 * 7 / 4 = 549.5 rounds up too.
    EXPECT_EQ(MapDialogRect(CRect{9, 73, 314, 134}, base), (CRect{16, 128, 550, 235}));
    // Neighbours in units stay neighbours in pixels whatever the rounding.
    const CRect rcLeft = MapDialogRect(CRect{0, 0, 53, 17}, DialogBaseUnits{6, 13});
    // Each edge is mapped on its own, so the shared edge at 53 units becomes 53 * 6 / 4 = 79.5,
    // which rounds to 80 in both rectangles.
    const CRect rcRight = MapDialogRect(CRect{53, 0, 106, 17}, DialogBaseUnits{6, 13});
    EXPECT_EQ(rcLeft.right, rcRight.left);
}
