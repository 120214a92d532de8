/*
 * Recognises and decodes TGA pictures: colour-mapped, true-colour or gray, plain or run-length
 * packed. ReadHeader fills and checks a TgaHeader, and the later steps rely on those checks.
 * DecodeTga must create the image and any alpha plane before it builds the PixelSink, which
 * fetches its row pointers at once. One of the two decode loops then hands over stored pixels
 * until the sink is full, and the sink deals with mirrored rows, row order and pixel format.
 */
#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/codecs/image_format.h"
#include "core/image.h"

namespace {

constexpr std::size_t kHeaderSize = 18;
enum Kind { kColourMapped = 1, kTrueColour = 2, kGray = 3 };

struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0;
    int kind = 0;
    bool runLength = false;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int pixelBits = 0;
    int alphaBits = 0;
    bool rightToLeft = false;
    bool topDown = false;
    std::size_t mapOffset = 0;
    std::size_t dataOffset = 0;
};

bool IsColourDepth(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Rounds up, so 15 bits take 2 bytes.
int BytesPer(int bits) {
    return (bits + 7) / 8;
}

// TGA has no signature, so every field must make sense, and the uncompressed data must fit.
bool ReadHeader(const ByteReader& file, TgaHeader& h) {
    if (!file.Has(0, kHeaderSize))
        return false;
    h.idLength = file.U8(0);
    h.colourMapType = file.U8(1);
    const int type = file.U8(2);
    // Type 10 is 8 + 2: run-length packed true colour.
    h.kind = type & 7;
    h.runLength = (type & 8) != 0;
    h.mapFirst = file.U16(3);
    h.mapLength = file.U16(5);
    h.mapEntryBits = file.U8(7);
    h.width = file.U16(12);
    h.height = file.U16(14);
    h.pixelBits = file.U8(16);
    const int descriptor = file.U8(17);
    h.alphaBits = descriptor & 15;
    h.rightToLeft = (descriptor & 0x10) != 0;
    h.topDown = (descriptor & 0x20) != 0;

    // Masks out only the run-length bit, so stray higher bits are caught: type 0x22 has kind 2 but
    // stays 0x22 here and is refused.
    if ((type & ~8) < kColourMapped || (type & ~8) > kGray || (descriptor & 0xC0) != 0 ||
        h.colourMapType > 1 || h.width == 0 || h.height == 0 || h.alphaBits > 8)
        return false;
    // Without a colour map the length must be 0, which also makes the map take no room in
    // dataOffset.
    if (h.colourMapType == 1 ? !IsColourDepth(h.mapEntryBits) || h.mapLength == 0
                             : h.mapLength != 0)
        return false;
    // Indices are one byte, so a map that starts at 256 or later could never be reached.
    const bool depthFits = h.kind == kColourMapped
                               ? h.colourMapType == 1 && h.pixelBits == 8 && h.mapFirst < 256
                           : h.kind == kTrueColour ? IsColourDepth(h.pixelBits)
                                                   : h.pixelBits == 8 || h.pixelBits == 16;
    if (!depthFits)
        return false;
    h.mapOffset = kHeaderSize + h.idLength;
    h.dataOffset = h.mapOffset + static_cast<std::size_t>(h.mapLength) * BytesPer(h.mapEntryBits);
    const std::size_t pixels = static_cast<std::size_t>(h.width) * h.height;
    // Plain data must be present in full, which lets DecodeRaw read without further checks. The
    // size of packed data is not known beforehand, so one byte is enough here and DecodeRunLength
    // checks each packet.
    return file.Has(h.dataOffset, h.runLength ? 1 : pixels * BytesPer(h.pixelBits));
}

std::uint8_t Scale5(unsigned value) {
    // Rounds to the nearest: 16 gives 4095 / 31 = 132, and 31 gives 255.
    return static_cast<std::uint8_t>((value * 255 + 15) / 31);
}

// A 15/16/24/32-bit colour as stored: blue first; 16-bit ARRRRRGG GGGBBBBB little-endian.
Rgba ColourAt(const std::uint8_t* p, int bits, bool alpha) {
    if (bits <= 16) {
        const unsigned v = p[0] | p[1] << 8;
        // The top bit counts as alpha only in 16-bit colours of a file that declares alpha bits;
        // then a clear bit means fully transparent.
        const std::uint8_t a = alpha && bits == 16 && !(v & 0x8000) ? 0 : 255;
        return {Scale5(v >> 10 & 31), Scale5(v >> 5 & 31), Scale5(v & 31), a};
    }
    return {p[2], p[1], p[0], bits == 32 && alpha ? p[3] : std::uint8_t{255}};
}

void SetColourMap(const ByteReader& file, const TgaHeader& h, CxImage& image) {
    const int bytes = BytesPer(h.mapEntryBits);
    // Entries past the palette's end are dropped: with 256 colours, a map of 10 starting at 250
    // fills only 250 to 255.
    for (int i = 0; i < h.mapLength && h.mapFirst + i < image.PaletteSize(); ++i)
        image.SetPaletteColor(h.mapFirst + i, ColourAt(file.At(h.mapOffset + i * bytes),
                                                       h.mapEntryBits, h.alphaBits > 0));
}

// Writes the pixels in the order the file stores them, turning stored positions into image
// positions once per row.
class PixelSink {
public:
    // Header and image are held by reference and must outlive the sink.
    PixelSink(const TgaHeader& h, CxImage& image) : h_(h), image_(image) { StartRow(); }

    bool Full() const { return storedRow_ >= h_.height; }

    // The sink must not be full, and p must point to one whole stored pixel.
    void Put(const std::uint8_t* p) {
        const int x = h_.rightToLeft ? h_.width - 1 - column_ : column_;
        if (h_.kind == kTrueColour) {
            const Rgba c = ColourAt(p, h_.pixelBits, h_.alphaBits > 0);
            row_[3 * x] = c.blue;
            row_[3 * x + 1] = c.green;
            row_[3 * x + 2] = c.red;
            if (alpha_)
                alpha_[x] = c.alpha;
        } else {
            // The byte is a gray level or a palette index. DecodeTga adds an alpha plane to these
            // kinds only for 16-bit gray, whose second byte is the alpha.
            row_[x] = p[0];
            if (alpha_)
                alpha_[x] = p[1];
        }
        if (++column_ == h_.width) {
            column_ = 0;
            ++storedRow_;
            // After the last row there is no further row to fetch a pointer for.
            if (!Full())
                StartRow();
        }
    }

private:
    void StartRow() {
        // Image row 0 is the bottom one, as in files stored bottom-up. In a top-down file of
        // height 3, stored row 0 goes to row 2.
        const int row = h_.topDown ? h_.height - 1 - storedRow_ : storedRow_;
        row_ = image_.RowPointer(row);
        alpha_ = image_.HasAlpha() ? image_.AlphaRowPointer(row) : nullptr;
    }

    const TgaHeader& h_;
    CxImage& image_;
    int column_ = 0;
    int storedRow_ = 0;
    std::uint8_t* row_ = nullptr;
    std::uint8_t* alpha_ = nullptr;
};

bool DecodeRaw(const ByteReader& file, const TgaHeader& h, PixelSink& sink) {
    const int bytes = BytesPer(h.pixelBits);
    for (std::size_t at = h.dataOffset; !sink.Full(); at += bytes)
        sink.Put(file.At(at));
    return true;
}

// Packets: a count byte, then one pixel repeated (high bit set) or that many pixels; packets
// may run on from one row into the next.
bool DecodeRunLength(const ByteReader& file, const TgaHeader& h, PixelSink& sink) {
    const std::size_t bytes = BytesPer(h.pixelBits);
    std::size_t at = h.dataOffset;
    while (!sink.Full()) {
        if (!file.Has(at, 1))
            return false;
        const int packet = file.U8(at++);
        // The low seven bits hold the count less one: 0x82 repeats one pixel 3 times, 0x02 is
        // followed by 3 separate pixels.
        const int count = (packet & 0x7F) + 1;
        const bool run = (packet & 0x80) != 0;
        if (!file.Has(at, run ? bytes : count * bytes))
            return false;
        // The last packet may hold more pixels than the picture still needs; the surplus is
        // ignored.
        for (int i = 0; i < count && !sink.Full(); ++i)
            sink.Put(file.At(at + (run ? 0 : i * bytes)));
        at += run ? bytes : count * bytes;
    }
    return true;
}

} // namespace

bool IsTgaHeader(FileBytes file) {
    TgaHeader h;
    return ReadHeader(ByteReader(file), h);
}

bool DecodeTga(FileBytes bytes, CxImage& image) {
    const ByteReader file(bytes);
    TgaHeader h;
    // 16-bit gray also gets 8 bits a pixel, as its alpha goes to a plane of its own.
    if (!ReadHeader(file, h) || !image.Create(h.width, h.height, h.kind == kTrueColour ? 24 : 8))
        return false;
    if (h.kind == kColourMapped) {
        // Gives a defined colour, opaque black, to indices the file's map leaves out, so it must
        // run before SetColourMap.
        for (int i = 0; i < image.PaletteSize(); ++i)
            image.SetPaletteColor(i, {0, 0, 0, 255});
        SetColourMap(file, h, image);
    }
    // Stored pixels of 15 and 24 bits have no room for alpha, whatever the header declares. Alpha
    // in a colour map goes into the palette instead.
    const bool alpha =
        (h.kind == kTrueColour && h.alphaBits > 0 && h.pixelBits != 24 && h.pixelBits != 15) ||
        (h.kind == kGray && h.pixelBits == 16);
    if (alpha)
        image.CreateAlpha();
    PixelSink sink(h, image);
    return h.runLength ? DecodeRunLength(file, h, sink) : DecodeRaw(file, h, sink);
}
