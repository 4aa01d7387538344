// Every pixel of both check box strips against the pictures the artwork is
// meant to show: a one-pixel frame, the inside colour, and the tick, cross or
// checkerboard of each cell.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "locations/CCheckBoxStripImage.h"

namespace {

const QRgb BLACK = qRgb(0, 0, 0);
const QRgb GREY = qRgb(128, 128, 128);
const QRgb LIGHT_GREY = qRgb(192, 192, 192);
const QRgb WHITE = qRgb(255, 255, 255);

// Marks the outer one-pixel ring of an nSize square; for 11, that is any pixel with x or y equal
// to 0 or 10.
bool IsFrame(int nSize, int x, int y)
{
    return x == 0 || y == 0 || x == nSize - 1 || y == nSize - 1;
}

// The tick of the raised look as runs of columns per row, inclusive.
bool IsTick(int x, int y)
{
    // Each row y lists inclusive column runs. Row 4 has two runs, (2..2) and (6..8), and any pixel
    // outside every run is not tick.
    struct Run { int y, xFirst, xLast; };
    static const Run runs[] = {
        {2, 8, 8},
        {3, 7, 8},
        {4, 2, 2}, {4, 6, 8},
        {5, 2, 3}, {5, 5, 7},
        {6, 2, 6},
        {7, 3, 5},
        {8, 4, 4},
    };
    for (const Run& run : runs)
        if (run.y == y && run.xFirst <= x && x <= run.xLast)
            return true;
    return false;
}

// Cell 0 is plain white, cell 1 a black tick on white and cell 2 a grey tick on light grey. The
// grey frame is checked first, so it wins over everything inside.
QRgb ExpectedRaised(int nCell, int x, int y)
{
    if (IsFrame(11, x, y))
        return GREY;
    if (nCell == 1 && IsTick(x, y))
        return BLACK;
    if (nCell == 2)
        return IsTick(x, y) ? GREY : LIGHT_GREY;
    return WHITE;
}

// Cell 1 is a cross on both diagonals of the 13-pixel square; for example (3, 9) is black because
// 3 == 12 - 9. Cell 2 is a checkerboard where (1, 1) is black and (1, 2) is white.
QRgb ExpectedFlat(int nCell, int x, int y)
{
    if (IsFrame(13, x, y))
        return BLACK;
    if (nCell == 1)
        return (x == y || x == 12 - y) ? BLACK : WHITE;
    if (nCell == 2)
        return (x + y) % 2 == 0 ? BLACK : WHITE;
    return WHITE;
}

// nId selects both the image to load and the bitmap file, nCell is the side of one square cell,
// and pExpected draws the picture a cell should show.
struct StripCase {
    int nId;
    int nCell;
    QRgb (*pExpected)(int nCell, int x, int y);
};

// googletest uses this to print the parameter in test output, showing "strip N" instead of the
// struct's raw bytes.
void PrintTo(const StripCase& c, std::ostream* pOut)
{
    *pOut << "strip " << c.nId;
}

class CheckBoxStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(CheckBoxStripTest, EveryPixelOfEveryCellMatchesItsPicture)
{
    const StripCase& c = GetParam();
    const QImage image = CCheckBoxStripImage::Load(c.nId);
    ASSERT_FALSE(image.isNull());
    // The strip is three square cells side by side, so the raised look must be 33 by 11.
    ASSERT_EQ(image.width(), 3 * c.nCell);
    ASSERT_EQ(image.height(), c.nCell);

    int nWrong = 0;
    for (int nIndex = 0; nIndex < 3; ++nIndex) {
        for (int y = 0; y < c.nCell; ++y) {
            for (int x = 0; x < c.nCell; ++x) {
                // Forcing alpha to opaque compares colours only, matching the opaque qRgb values.
                // Cell nIndex starts at column nIndex * nCell, so pixel x 4 of flat cell 2 is
                // column 30.
                const QRgb actual = image.pixel(nIndex * c.nCell + x, y) | 0xff000000u;
                const QRgb expected = c.pExpected(nIndex, x, y);
                if (actual != expected) {
                    ++nWrong;
                    // Every wrong pixel is reported, not just the first, with both colours written
                    // as #rrggbb.
                    ADD_FAILURE() << "cell " << nIndex << " pixel (" << x << ", " << y << "): "
                                  << QColor(actual).name().toStdString() << " instead of "
                                  << QColor(expected).name().toStdString();
                }
            }
        }
    }
    EXPECT_EQ(nWrong, 0);
}

// Both files are kept as 16-colour bitmaps, as the artwork always was.
TEST_P(CheckBoxStripTest, FileIsAFourBitBitmap)
{
    QFile file(QStringLiteral(":/res/checkbox-%1.bmp").arg(GetParam().nId));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // In a BMP, the pixel depth is the 16-bit little-endian value at bytes 28 and 29, and 4 means
    // 16 colours. Bytes 0 and 1 hold the "BM" signature checked above.
    const int nBitsPerPixel = static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    EXPECT_EQ(nBitsPerPixel, 4);
}

INSTANTIATE_TEST_SUITE_P(Strips, CheckBoxStripTest,
                         ::testing::Values(StripCase{CCheckBoxStripImage::RAISED_LOOK, 11, ExpectedRaised},
                                           StripCase{CCheckBoxStripImage::FLAT_LOOK, 13, ExpectedFlat}),
                         [](const ::testing::TestParamInfo<StripCase>& info) {
                             // Names the instances "Raised" and "Flat"; any id other than
                             // RAISED_LOOK is named "Flat".
                             return info.param.nId == CCheckBoxStripImage::RAISED_LOOK ? std::string("Raised")
                                                                                       : std::string("Flat");
                         });

TEST(CheckBoxStripShared, IsTheRaisedLook)
{
    const QImage& shared = CCheckBoxStripImage::GetShared();
    EXPECT_EQ(shared, CCheckBoxStripImage::Load(CCheckBoxStripImage::RAISED_LOOK));
    // A second call must return the same object, so the shared image is kept rather than rebuilt.
    EXPECT_EQ(&shared, &CCheckBoxStripImage::GetShared());
}

TEST(CheckBoxStripShared, UnknownNumberGivesNullImage)
{
    EXPECT_TRUE(CCheckBoxStripImage::Load(1).isNull());
}

}  // namespace
