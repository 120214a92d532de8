/*
 * Compresses an image to JPEG with libjpeg and passes the bytes to a sink as they are produced.
 * EncodeJpeg prepares the error manager and a custom destination, then EncodeInto runs the fixed
 * libjpeg sequence: create, set parameters, start, write rows, finish. During it libjpeg calls
 * StartSink, PassFullBuffer and PassRest to empty the buffer. A sink that returns false raises a
 * libjpeg error, which jumps back to EncodeInto and ends as false. The vector overload is the same
 * path with a sink that appends.
 */
#include "core/codecs/encoders.h"
#include "core/image.h"

#include <algorithm>
#include <csetjmp>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// base comes first because FailEncode casts libjpeg's pointer to it back to this struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void FailEncode(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Drops warnings and trace messages; fatal errors still go through FailEncode.
void Quiet(j_common_ptr, int) {}

// libjpeg's output goes to the sink in pieces of one buffer.
struct SinkDestination {
    jpeg_destination_mgr base;
    const ByteSink* sink;
    std::vector<std::uint8_t> buffer;
};

// Runs once when compression starts and again from PassFullBuffer, making the whole buffer free
// each time.
void StartSink(j_compress_ptr info) {
    auto* d = reinterpret_cast<SinkDestination*>(info->dest);
    d->base.next_output_byte = d->buffer.data();
    d->base.free_in_buffer = d->buffer.size();
}

boolean PassFullBuffer(j_compress_ptr info) {
    auto* d = reinterpret_cast<SinkDestination*>(info->dest);
    // The whole buffer goes out whatever free_in_buffer says, as libjpeg requires of this
    // callback. ERREXIT does not return: it ends in the setjmp of EncodeInto.
    if (!(*d->sink)(d->buffer))
        ERREXIT(info, JERR_FILE_WRITE);
    StartSink(info);
    return TRUE;
}

void PassRest(j_compress_ptr info) {
    auto* d = reinterpret_cast<SinkDestination*>(info->dest);
    // The last piece is usually partial: a buffer of 262144 bytes with 262000 free holds 144 to
    // pass on.
    const std::size_t used = d->buffer.size() - d->base.free_in_buffer;
    if (used > 0 && !(*d->sink)(std::span<const std::uint8_t>(d->buffer.data(), used)))
        ERREXIT(info, JERR_FILE_WRITE);
}

bool IsGrayPalette(const CxImage& image) {
    for (int i = 0; i < image.PaletteSize(); ++i) {
        const Rgba c = image.PaletteColor(i);
        if (c.red != c.green || c.green != c.blue)
            return false;
    }
    return true;
}

// The order matters: jpeg_set_defaults derives its settings from in_color_space, and overwrites
// quality, scan script and density, so those follow it.
void SetUp(jpeg_compress_struct& info, const CxImage& image, bool gray, int qualityNumber,
           JpegFormatType type, bool optimize) {
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, LibjpegQuality(qualityNumber), TRUE);
    if (type == JpegFormatType::Progressive)
        jpeg_simple_progression(&info);
    info.optimize_coding = optimize ? TRUE : FALSE;
    if (image.DpiX() > 0) {
        info.density_unit = 1; // dots per inch
        // Clamped before the cast to 16 bits, where a larger value would wrap: 70000 would become
        // 4464. Without a positive resolution libjpeg's default density stays.
        info.X_density = info.Y_density = static_cast<UINT16>(std::min(image.DpiX(), 65535));
    }
}

// The container's rows go to libjpeg as they lie in memory (top row first, blue, green, red);
// palette pictures pass through one converted row at a time.
void WriteRows(jpeg_compress_struct& info, const CxImage& image, bool gray,
               std::vector<std::uint8_t>& converted) {
    while (info.next_scanline < info.image_height) {
        // libjpeg's interface takes non-const rows but reads them only, so the image is not
        // altered.
        JSAMPROW pointer =
            const_cast<std::uint8_t*>(image.TopDownRow(static_cast<int>(info.next_scanline)));
        if (image.IsPalette()) {
            for (int x = 0; x < image.Width(); ++x) {
                const Rgba c = image.PaletteColor(pointer[x]);
                // Gray output takes one byte per pixel and colour three: pixel 5 starts at byte 5
                // or at byte 15.
                std::uint8_t* p = converted.data() + (gray ? x : 3 * static_cast<std::size_t>(x));
                if (gray) {
                    // IsGrayPalette has established that the three components are equal, so one of
                    // them will do.
                    p[0] = c.red;
                } else {
                    p[0] = c.blue;
                    p[1] = c.green;
                    p[2] = c.red;
                }
            }
            pointer = converted.data();
        }
        jpeg_write_scanlines(&info, &pointer, 1);
    }
}

// Everything that libjpeg may leave through longjmp lives in the caller's frame.
bool EncodeInto(jpeg_compress_struct& info, ErrorManager& errors, const CxImage& image,
                int qualityNumber, JpegFormatType type, bool optimize, SinkDestination& destination,
                std::vector<std::uint8_t>& converted) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    // Only palette pictures can become one-component files; a 24-bit picture is written in colour
    // even if its pixels are all gray.
    const bool gray = image.IsPalette() && IsGrayPalette(image);
    SetUp(info, image, gray, qualityNumber, type, optimize);
    // Three bytes a pixel are enough for both the gray and the colour conversion.
    if (image.IsPalette())
        converted.resize(3 * static_cast<std::size_t>(image.Width()));
    jpeg_start_compress(&info, TRUE);
    WriteRows(info, image, gray, converted);
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool EncodeJpeg(const CxImage& image, const ByteSink& sink, int qualityNumber, JpegFormatType type,
                bool optimize) {
    if (!image.HasPixels() || image.Width() > JPEG_MAX_DIMENSION ||
        image.Height() > JPEG_MAX_DIMENSION)
        return false;
    // Zeroed so that jpeg_destroy_compress can run even when jpeg_create_compress failed.
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = FailEncode;
    errors.base.emit_message = Quiet;
    SinkDestination destination{};
    destination.base.init_destination = StartSink;
    destination.base.empty_output_buffer = PassFullBuffer;
    destination.base.term_destination = PassRest;
    destination.sink = &sink;
    // Needs its size before compression starts, because StartSink hands libjpeg this memory as it
    // is.
    destination.buffer.resize(256 * 1024);
    std::vector<std::uint8_t> converted;
    const bool ok =
        EncodeInto(info, errors, image, qualityNumber, type, optimize, destination, converted);
    jpeg_destroy_compress(&info);
    return ok;
}

bool EncodeJpeg(const CxImage& image, std::vector<std::uint8_t>& file, int qualityNumber,
                JpegFormatType type, bool optimize) {
    // Earlier contents are dropped even if encoding then fails, and a failure midway leaves the
    // pieces appended so far.
    file.clear();
    // Nothing may be thrown through libjpeg's frames.
    const ByteSink append = [&file](std::span<const std::uint8_t> piece) {
        try {
            file.insert(file.end(), piece.begin(), piece.end());
            return true;
        } catch (const std::bad_alloc&) {
            // Running out of memory is reported as a refused piece, which the callbacks turn into
            // a libjpeg error.
            return false;
        }
    };
    return EncodeJpeg(image, append, qualityNumber, type, optimize);
}
