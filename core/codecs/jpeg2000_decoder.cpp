/*
 * Decodes a JPEG 2000 file, boxed or bare codestream, into an 8-bit grey or 24-bit BGR image with
 * optional alpha, using OpenJPEG. DecodeJpeg2000 connects the library to a MemoryStream, reads the
 * header, and checks layout and memory needs before the costly decode. CopyPixels then reads each
 * pixel through one ComponentReader per channel, which evens out differences in subsampling, sign
 * and precision. IsUsable must have passed before any ComponentReader is used, since the reader
 * divides by values that it checks. The closers release the OpenJPEG objects on every return path.
 */
#include "core/codecs/decoders.h"
#include "core/image.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <openjpeg.h>

namespace {

// OpenJPEG reads the file straight from memory through these.
struct MemoryStream {
    FileBytes file;
    // Stays between 0 and the file's size; the callbacks below rely on this when they subtract.
    std::size_t position = 0;
};

// OpenJPEG expects -1, not 0, when no bytes are left. A request reaching past the end gets the
// bytes that remain.
OPJ_SIZE_T ReadStream(void* out, OPJ_SIZE_T count, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    const std::size_t taken = std::min(count, s->file.size() - s->position);
    if (taken == 0)
        return static_cast<OPJ_SIZE_T>(-1); // end of stream
    std::memcpy(out, s->file.data() + s->position, taken);
    s->position += taken;
    return taken;
}
// A target outside the file is refused and the position stays where it was. Landing exactly on the
// end is allowed, as it is in SeekStream.
OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    const auto target = static_cast<std::int64_t>(s->position) + count;
    if (target < 0 || target > static_cast<std::int64_t>(s->file.size()))
        return -1;
    s->position = static_cast<std::size_t>(target);
    return count;
}
OPJ_BOOL SeekStream(OPJ_OFF_T offset, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > s->file.size())
        return OPJ_FALSE;
    s->position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}
// Drops the library's messages; failures are noticed through return values alone.
void Silence(const char*, void*) {}

struct CodecCloser {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamCloser {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageCloser {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// One component on the first component's grid (subsampled components repeat their samples),
// scaled from its precision to 8 bits.
class ComponentReader {
public:
    // Signed samples are shifted up to start at 0: at 8 bits the offset is 128 and the maximum
    // 255, so -128 to 127 becomes 0 to 255. The reader keeps a reference to the component, so the
    // decoded image must outlive it.
    ComponentReader(const opj_image_comp_t& first, const opj_image_comp_t& c) : c_(c) {
        const int precision = static_cast<int>(c.prec);
        maximum_ = (std::int64_t{1} << precision) - 1;
        offset_ = c.sgnd ? std::int64_t{1} << (precision - 1) : 0;
        firstDx_ = first.dx;
        firstDy_ = first.dy;
    }

    std::uint8_t At(std::uint64_t x, std::uint64_t y) const {
        // With a step of 1 for the first component and 2 for this one, columns 4 and 5 both read
        // sample 2. The minimum repeats the last sample where this component has fewer columns or
        // rows than the grid asks for.
        const std::uint64_t cx = std::min<std::uint64_t>(x * firstDx_ / c_.dx, c_.w - 1);
        const std::uint64_t cy = std::min<std::uint64_t>(y * firstDy_ / c_.dy, c_.h - 1);
        const std::int64_t v =
            std::clamp<std::int64_t>(c_.data[cy * c_.w + cx] + offset_, 0, maximum_);
        // Half the maximum is added to round to nearest: a 12-bit 2048 gives (522240 + 2047) /
        // 4095 = 128. The 64-bit type is needed because a 31-bit sample times 255 overflows 32
        // bits.
        return static_cast<std::uint8_t>((v * 255 + maximum_ / 2) / maximum_);
    }

private:
    const opj_image_comp_t& c_;
    std::int64_t maximum_ = 255;
    std::int64_t offset_ = 0;
    std::uint64_t firstDx_ = 1;
    std::uint64_t firstDy_ = 1;
};

// sYCC (ITU-R BT.601 full range) to RGB.
void YccToBgr(int luma, int cb, int cr, std::uint8_t* bgr) {
    // Chroma is stored around 128, so 128 in both means grey. The sums can leave the byte range
    // and are clamped: luma 100 with cr 255 gives a red of about 278, stored as 255.
    cb -= 128;
    cr -= 128;
    auto clamp = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
    };
    bgr[2] = clamp(luma + 1.402 * cr);
    bgr[1] = clamp(luma - 0.344136 * cb - 0.714136 * cr);
    bgr[0] = clamp(luma + 1.772 * cb);
}

// Runs on the header and again after decoding. It rejects the colour spaces that CopyPixels has no
// conversion for, and the zero steps, sizes and precisions that would break ComponentReader's
// arithmetic.
bool IsUsable(const opj_image_t& image) {
    if (image.numcomps == 0 || image.numcomps > 4 || image.x1 <= image.x0 || image.y1 <= image.y0)
        return false;
    if (image.color_space == OPJ_CLRSPC_CMYK || image.color_space == OPJ_CLRSPC_EYCC)
        return false;
    for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& c = image.comps[i];
        if (c.dx == 0 || c.dy == 0 || c.prec == 0 || c.prec > 31 || c.w == 0 || c.h == 0)
            return false;
    }
    return true;
}

// OpenJPEG keeps every sample as a 32-bit integer: its memory, not only ours, must be there.
bool SizesAreAllocatable(const opj_image_t& image) {
    // IsUsable has already ensured x1 > x0 and y1 > y0; otherwise these unsigned subtractions
    // would wrap. The second check below counts OpenJPEG's samples as bytes in a row: 1000 pixels
    // of 3 components take 12000.
    const std::int64_t width = image.x1 - image.x0;
    const std::int64_t height = image.y1 - image.y0;
    return IsAllocatableImageSize(width, height, 24) &&
           IsAllocatableImageSize(width * image.numcomps * 4, height, 8);
}

bool CopyPixels(const opj_image_t& decoded, CxImage& image) {
    for (OPJ_UINT32 i = 0; i < decoded.numcomps; ++i)
        if (decoded.comps[i].data == nullptr)
            return false;
    // The component count alone decides the meaning: 1 is grey, 2 grey with alpha, 3 colour, 4
    // colour with alpha. Alpha is taken to be the last component.
    const int channels = static_cast<int>(decoded.numcomps);
    const bool colour = channels >= 3;
    const bool alpha = channels == 2 || channels == 4;
    const bool ycc = colour && decoded.color_space == OPJ_CLRSPC_SYCC;
    const int width = image.Width();
    const int height = image.Height();
    if (alpha)
        image.CreateAlpha();
    const opj_image_comp_t* c = decoded.comps;
    // Indices are capped at the last component, so all four readers can be built even for a
    // single-component image; the surplus ones are then not read.
    ComponentReader first(c[0], c[0]);
    ComponentReader second(c[0], c[std::min(1, channels - 1)]);
    ComponentReader third(c[0], c[std::min(2, channels - 1)]);
    ComponentReader last(c[0], c[channels - 1]);
    for (int top = 0; top < height; ++top) {
        std::uint8_t* target = image.TopDownRow(top);
        std::uint8_t* alphaRow = alpha ? image.TopDownAlphaRow(top) : nullptr;
        for (int x = 0; x < width; ++x) {
            const auto ux = static_cast<std::uint64_t>(x);
            const auto uy = static_cast<std::uint64_t>(top);
            if (!colour) {
                target[x] = first.At(ux, uy);
            } else if (ycc) {
                YccToBgr(first.At(ux, uy), second.At(ux, uy), third.At(ux, uy), target + 3 * x);
            } else {
                // Rows are stored blue first, so the components go in reversed.
                target[3 * x] = third.At(ux, uy);
                target[3 * x + 1] = second.At(ux, uy);
                target[3 * x + 2] = first.At(ux, uy);
            }
            if (alphaRow)
                alphaRow[x] = last.At(ux, uy);
        }
    }
    return true;
}

} // namespace

bool DecodeJpeg2000(FileBytes file, CxImage& image) {
    // A bare codestream starts with the bytes FF 4F; anything else is handed to the JP2 container
    // reader.
    const bool codestream = file.size() >= 2 && file[0] == 0xFF && file[1] == 0x4F;
    std::unique_ptr<opj_codec_t, CodecCloser> codec(
        opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    if (!codec)
        return false;
    opj_set_error_handler(codec.get(), Silence, nullptr);
    opj_set_warning_handler(codec.get(), Silence, nullptr);
    opj_set_info_handler(codec.get(), Silence, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters) ||
        !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE)) // a cut file fails, not pads
        return false;

    // Declared before the stream, so it is destroyed after it. The null passed with the user data
    // below means OpenJPEG has nothing to free there.
    MemoryStream memory{file};
    std::unique_ptr<opj_stream_t, StreamCloser> stream(opj_stream_create(1 << 16, OPJ_TRUE));
    if (!stream)
        return false;
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    // OpenJPEG cannot find the length through the callbacks, so it is told here how much data
    // there is.
    opj_stream_set_user_data_length(stream.get(), file.size());
    opj_stream_set_read_function(stream.get(), ReadStream);
    opj_stream_set_skip_function(stream.get(), SkipStream);
    opj_stream_set_seek_function(stream.get(), SeekStream);

    opj_image_t* header = nullptr;
    const bool read = opj_read_header(stream.get(), codec.get(), &header);
    // Ownership is taken before the result is examined, so an image allocated by a failed header
    // read is still released.
    std::unique_ptr<opj_image_t, ImageCloser> decoded(header);
    if (!read || !decoded || !IsUsable(*decoded) || !SizesAreAllocatable(*decoded))
        return false;
    // Ending the decompression reads what remains of the codestream, and a failure there rejects
    // the file too.
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return false;
    // The first component sets the picture's size: writers that subsample every component put
    // it on a grid twice as large.
    if (!IsUsable(*decoded) || decoded->comps[0].w > INT32_MAX || decoded->comps[0].h > INT32_MAX ||
        !image.Create(static_cast<int>(decoded->comps[0].w), static_cast<int>(decoded->comps[0].h),
                      decoded->numcomps >= 3 ? 24 : 8))
        return false;
    return CopyPixels(*decoded, image);
}
