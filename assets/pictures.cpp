// The built-in pictures, decoded once from the embedded PNG files into core surfaces.
#include "pictures.h"

#include <QImage>
#include <QtGlobal>
#include <cstring>

#include "tiles.h"

// Q_INIT_RESOURCE may not be used inside a namespace.
static void RegisterPictureResources() { Q_INIT_RESOURCE(tessary_pictures); }

namespace tessary {
namespace {

// The conversion comes first because the row copy needs one four-byte pixel per Rgb32. An indexed
// PNG holds one byte per pixel, so copying it directly would take palette indexes for colours and
// run past the end of the row.
Surface SurfaceFromImage(const QImage& decoded) {
    const QImage image = decoded.convertToFormat(QImage::Format_RGB32);
    Surface surface(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(surface.row(y), image.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * sizeof(Rgb32));
    }
    return surface;
}

// An effect picture that shows nothing: composing it leaves every board pixel as it was.
Surface BlankEffect() {
    Surface blank(kEffectWidth, kEffectHeight, kBlack);
    // The box ends on the last column and row of the mask half, so the image half below keeps the
    // black it was created with.
    blank.FillBox(0, 0, kEffectWidth - 1, kEffectHalfHeight - 1, kWhite);
    return blank;
}

Surface DecodeTileAtlas() {
    return LoadPicture(kTileAtlasResource, kAtlasWidth, kAtlasHeight,
                       Surface(kAtlasWidth, kAtlasHeight, Rgb(128, 128, 128)));
}

Pictures DecodePictures() {
    Pictures pictures;
    // Taken from the atlas's own static, so the atlas is decoded once whichever accessor runs
    // first.
    pictures.TileAtlas = BuiltInTileAtlas();
    pictures.GDpic = LoadPicture(kGoodResource, kEffectWidth, kEffectHeight, BlankEffect());
    pictures.BADpic = LoadPicture(kOutResource, kEffectWidth, kEffectHeight, BlankEffect());
    return pictures;
}

}  // namespace

Surface LoadPicture(const char* resource, int width, int height, Surface fallback) {
    RegisterPictureResources();
    const QImage image(QString::fromLatin1(resource));
    // The size must match exactly, since callers index the result by fixed offsets.
    if (image.isNull() || image.width() != width || image.height() != height) {
        qWarning("tessary: the built-in picture %s could not be decoded; drawing without it",
                 resource);
        return fallback;
    }
    return SurfaceFromImage(image);
}

const Surface& BuiltInTileAtlas() {
    // The function-local static is initialised once, even with concurrent first calls, and the
    // returned reference stays valid until the program exits.
    static const Surface atlas = DecodeTileAtlas();
    return atlas;
}

const Pictures& BuiltInPictures() {
    static const Pictures pictures = DecodePictures();
    return pictures;
}

QIcon WindowIcon() {
    // The resources must be registered before the paths below can be opened; the icon does not go
    // through LoadPicture.
    RegisterPictureResources();
    QIcon icon;
    icon.addFile(QString::fromLatin1(kIcon16Resource), QSize(16, 16));
    icon.addFile(QString::fromLatin1(kIcon32Resource), QSize(32, 32));
    return icon;
}

}  // namespace tessary
