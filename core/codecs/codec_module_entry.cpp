#include "core/codecs/codec_module.h"

// The module's one exported function; everything else in it is hidden, so its own copy of the
// image container never stands in for the program's.
extern "C" __attribute__((visibility("default"))) bool
MendoraDecodeInModule(ImageFormat format, FileBytes file, CxImage& image) {
    switch (format) {
    case ImageFormat::Wmf:
        return DecodeWmf(file, image);
    case ImageFormat::Emf:
        return DecodeEmf(file, image);
    case ImageFormat::CameraRaw:
        return DecodeCameraRaw(file, image);
    default:
        return false;
    }
}
