#include "locations/CCheckBoxStripImage.h"

#include <QString>

// The resources live in a static library: nothing else references their
// registration, so the linker would drop it unless it is called explicitly.
static void RegisterResources()
{
    static const bool bRegistered = [] {
        Q_INIT_RESOURCE(vorlund);
        return true;
    }();
    (void)bRegistered;
}

QImage CCheckBoxStripImage::Load(int nId)
{
    RegisterResources();
    return QImage(QStringLiteral(":/res/checkbox-%1.bmp").arg(nId));
}

const QImage& CCheckBoxStripImage::GetShared()
{
    static const QImage image = Load(RAISED_LOOK);
    return image;
}
