/*
 * Translates the plain integers of the settings and the save dialog into typed save options and
 * formats, with SaveFormatFromId as the single id table that the reverse lookup and
 * ResolveSaveTarget both consult.
 */
#include "app/save_settings.h"

#include "app/open_filter_table.h"
#include "core/image_save.h"

SaveOptions SaveOptionsFromSettings(const COptions& options) {
    SaveOptions save;
    save.jpegQuality = options.jpegQuality;
    save.jpegFormatType =
        options.jpegFormatType == 1 ? JpegFormatType::Progressive : JpegFormatType::Baseline;
    save.jpegOptimize = options.jpegOptimize;
    const int gif = options.gifCompression;
    // The range test comes before the cast, since the stored number becomes the enum value
    // directly: 2 is cast, 3 or -1 gives Lzw.
    save.gifCompression =
        gif >= 0 && gif <= 2 ? static_cast<GifCompression>(gif) : GifCompression::Lzw;
    save.pngInterlace = options.pngInterlace;
    const int tiff = options.tiffCompression;
    save.tiffCompression =
        tiff >= 0 && tiff <= 3 ? static_cast<TiffCompression>(tiff) : TiffCompression::Auto;
    save.tiffJpegQuality = options.tiffJpegQuality;
    return save;
}

std::optional<ImageFormat> SaveFormatFromId(int formatId) {
    switch (formatId) {
    case 1:
        return ImageFormat::Bmp;
    case 2:
        return ImageFormat::Gif;
    case 3:
        return ImageFormat::Jpeg;
    case 4:
        return ImageFormat::Png;
    case 6:
        return ImageFormat::Tiff;
    case 7:
        return ImageFormat::Tga;
    case 8:
        return ImageFormat::Pcx;
    default:
        return std::nullopt;
    }
}

int FormatIdFromSaveFormat(ImageFormat format) {
    for (int id = 1; id <= 8; ++id) {
        // An id without a format, such as 5, yields an empty optional, which equals no format, so
        // the search passes over it.
        if (SaveFormatFromId(id) == format) {
            return id;
        }
    }
    return -1;
}

SaveTarget ResolveSaveTarget(const std::string& path, int chosenFormatId) {
    if (const std::optional<ImageFormat> named = SaveFormatFromPath(path))
        return {path, *named};
    const std::optional<ImageFormat> chosen = SaveFormatFromId(chosenFormatId);
    const std::string extension = DefaultExtension(chosen ? chosenFormatId : -1);
    // The extension is appended, not swapped in, so the typed name stays whole; id 5 has no
    // format, so it looks up the extension for -1 and writes BMP.
    return {path + "." + extension, chosen.value_or(ImageFormat::Bmp)};
}
