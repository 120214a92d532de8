/*
 * Decodes a JPEG held in memory into an 8-bit gray or 24-bit blue, green, red image through
 * libjpeg. DecodeJpeg owns the libjpeg state, the error manager and the CMYK row, and lends them
 * to DecodeInto, which reads the header, picks the output format and fetches one scan line at a
 * time. Fatal errors and the warnings picked out in OnMessage jump back to the setjmp in
 * DecodeInto and become a plain false, after which DecodeJpeg releases the state.
 */
#include "core/codecs/decoders.h"
#include "core/codecs/exif.h"
#include "core/codecs/resolution.h"
#include "core/image.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// base has to stay the first member: FailDecode receives libjpeg's pointer to it and casts that
// back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void FailDecode(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg only warns about damaged data and pads the picture with gray; a truncated or
// corrupt file must be refused instead. Other warnings (stray bytes between markers, say) are
// common in real cameras' files and harmless.
void OnMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning; 0 and above are trace messages.
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        FailDecode(info);
    default:
        break;
    }
}

int ResolutionOf(const jpeg_decompress_struct& info) {
    if (info.saw_JFIF_marker && info.density_unit == 1)
        return DotsPerInch(info.X_density, ResolutionUnit::Inch);
    if (info.saw_JFIF_marker && info.density_unit == 2)
        return DotsPerInch(info.X_density, ResolutionUnit::Centimetre);
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            // A segment that yields no resolution lets the search go on to the next one; 96 is the
            // last resort.
            if (auto dpi = ExifDotsPerInch(FileBytes(m->data, m->data_length)))
                return *dpi;
        }
    }
    return 96;
}

// Adobe's CMYK JPEGs store inverted inks (255 = no ink), which is what libjpeg hands out.
void CmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        // Both factors are now on the 255 = no ink scale, and adding 127 rounds to nearest: 100 *
        // 130 = 13000 gives 51, where plain division would give 50.
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Everything that libjpeg may leave through longjmp lives in the caller's frame, so no
// destructor is skipped.
bool DecodeInto(jpeg_decompress_struct& info, ErrorManager& errors, FileBytes file, CxImage& image,
                std::vector<std::uint8_t>& cmykRow) {
    // Must run before the first libjpeg call, since errors during creation jump here too.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    // Has to precede jpeg_read_header, which otherwise skips these segments and leaves
    // ResolutionOf no EXIF to search.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;

    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but has no conversion from CMYK to BGR, so CmykRowToBgr does
    // that step.
    info.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    const int bitsPerPixel = gray ? 8 : 24;
    if (!IsAllocatableImageSize(info.image_width, info.image_height, bitsPerPixel))
        return false;
    // Progressive files buffer the whole coefficient set; cap what libjpeg may take.
    info.mem->max_memory_to_use = 4L << 30;

    jpeg_start_decompress(&info);
    if (!image.Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                      bitsPerPixel))
        return false;
    if (cmyk)
        cmykRow.resize(static_cast<std::size_t>(info.output_width) * 4);

    while (info.output_scanline < info.output_height) {
        std::uint8_t* row = image.TopDownRow(static_cast<int>(info.output_scanline));
        if (cmyk) {
            JSAMPROW target = cmykRow.data();
            jpeg_read_scanlines(&info, &target, 1);
            CmykRowToBgr(cmykRow.data(), row, image.Width(), info.saw_Adobe_marker);
        } else {
            jpeg_read_scanlines(&info, &row, 1);
        }
    }
    // The saved markers are released by jpeg_finish_decompress, so the resolution is read first.
    image.SetDpiX(ResolutionOf(info));
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool DecodeJpeg(FileBytes file, CxImage& image) {
    // Zeroed so that jpeg_destroy_decompress finds a null memory manager if creation itself fails.
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = FailDecode;
    errors.base.emit_message = OnMessage;
    std::vector<std::uint8_t> cmykRow;
    // On false, image may already be created and hold the rows decoded up to the error.
    const bool ok = DecodeInto(info, errors, file, image, cmykRow);
    jpeg_destroy_decompress(&info);
    return ok;
}
