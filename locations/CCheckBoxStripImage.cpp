/*
 * Loads the check box strips from the program's resources by number and keeps one shared copy of
 * the raised look.
 */
#include "locations/CCheckBoxStripImage.h"

#include <QString>

#include "res/ProgramResources.h"

QImage CCheckBoxStripImage::Load(int nId)
{
    RegisterProgramResources();
    return QImage(QStringLiteral(":/res/checkbox-%1.bmp").arg(nId));
}

const QImage& CCheckBoxStripImage::GetShared()
{
    // A function-local static is read once and stays until exit.
    static const QImage image = Load(RAISED_LOOK);
    return image;
}
