// The check box artwork of the location list as Qt images, read from the
// program's resources. Each strip is a row of three square cells, left to
// right: unchecked, checked, indeterminate; the cell width is the image width
// divided by 3, the cell height the image height.
#pragma once

#include <QImage>

class CCheckBoxStripImage final {
public:
    // Resource numbers of the two looks. Only the raised look is drawn: no
    // desktop this program runs on needs the flat one.
    static constexpr int RAISED_LOOK = 30996;
    static constexpr int FLAT_LOOK = 30995;

    // Reads strip nId from the resources; a null image for an unknown number.
    static QImage Load(int nId);

    // The strip every check list box draws with, read on first use and shared
    // until the process ends.
    static const QImage& GetShared();
};
