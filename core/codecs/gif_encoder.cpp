#include "core/codecs/encoders.h"
#include "core/image.h"

#include <array>
#include <vector>

namespace {

// GIF's variable-width codes, least significant bit first, in sub-blocks of up to 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& file) : file_(file) {}

    void Put(int code, int width) {
        bits_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            PutByte(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish() {
        if (count_ > 0)
            PutByte(static_cast<std::uint8_t>(bits_));
        if (!block_.empty())
            FlushBlock();
        file_.push_back(0); // block terminator
    }

private:
    void PutByte(std::uint8_t byte) {
        block_.push_back(byte);
        if (block_.size() == 255)
            FlushBlock();
    }
    void FlushBlock() {
        file_.push_back(static_cast<std::uint8_t>(block_.size()));
        file_.insert(file_.end(), block_.begin(), block_.end());
        block_.clear();
    }

    std::vector<std::uint8_t>& file_;
    std::vector<std::uint8_t> block_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

constexpr int kMaxCodes = 4096;
// Clear the table a little before it fills, away from the edge cases of decoders there.
constexpr int kTableLimit = kMaxCodes - 3;

// The decoder's side of the table: which code it defines next and how wide codes are. Every
// encoder below mirrors it, so that any code stream it writes decodes as intended. A decoder
// defines one entry for each code after the first since a clear code, and widens the codes
// once the next free entry no longer fits.
class CodeStream {
public:
    CodeStream(std::vector<std::uint8_t>& file, int minimumCodeSize)
        : writer_(file), clear_(1 << minimumCodeSize), firstFree_(clear_ + 2),
          initialWidth_(minimumCodeSize + 1), width_(initialWidth_) {
        Clear();
    }

    int Clear() {
        writer_.Put(clear_, width_);
        width_ = initialWidth_;
        next_ = firstFree_;
        codesSinceClear_ = 0;
        return next_;
    }
    // Writes one code; returns the table index the decoder defines on reading it, or -1.
    int Emit(int code) {
        writer_.Put(code, width_);
        int defined = -1;
        if (codesSinceClear_++ > 0)
            defined = next_++;
        if (next_ >= (1 << width_) && width_ < 12)
            ++width_;
        return defined;
    }
    void End() {
        writer_.Put(clear_ + 1, width_);
        writer_.Finish();
    }
    int NextFree() const { return next_; }
    int FirstFree() const { return firstFree_; }
    int InitialWidth() const { return initialWidth_; }

private:
    CodeWriter writer_;
    int clear_;
    int firstFree_;
    int initialWidth_;
    int width_;
    int next_ = 0;
    int codesSinceClear_ = 0;
};

// Pixels in file order: the top row first.
template <typename Visit> void ForEachIndex(const CxImage& image, Visit visit) {
    for (int y = image.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = image.RowPointer(y);
        for (int x = 0; x < image.Width(); ++x)
            visit(row[x]);
    }
}

// Classic LZW: the longest string already in the table, then that string plus one pixel as a
// new entry. The table maps (prefix code, pixel) to a code through an open-addressed hash.
void WriteLzw(const CxImage& image, CodeStream& stream) {
    constexpr int kSlots = 5003; // prime, a little over the 4096 entries
    std::vector<std::int32_t> keys(kSlots, -1);
    std::vector<std::int16_t> codes(kSlots, 0);
    int prefix = -1;
    ForEachIndex(image, [&](std::uint8_t pixel) {
        if (prefix < 0) {
            prefix = pixel;
            return;
        }
        const std::int32_t key = prefix << 8 | pixel;
        int slot = key % kSlots;
        while (keys[slot] >= 0 && keys[slot] != key)
            slot = (slot + 1) % kSlots;
        if (keys[slot] == key) {
            prefix = codes[slot];
            return;
        }
        stream.Emit(prefix);
        // The entry the decoder defines on the next code is this string plus `pixel`.
        if (stream.NextFree() < kTableLimit) {
            keys[slot] = key;
            codes[slot] = static_cast<std::int16_t>(stream.NextFree());
        } else {
            stream.Clear();
            std::fill(keys.begin(), keys.end(), -1);
        }
        prefix = pixel;
    });
    stream.Emit(prefix);
}

// Each pixel as its own code, with a clear code before the codes would widen: the table the
// decoder builds is never used.
void WriteUncompressed(const CxImage& image, CodeStream& stream) {
    const int limit = (1 << stream.InitialWidth()) - 1;
    ForEachIndex(image, [&](std::uint8_t pixel) {
        stream.Emit(pixel);
        if (stream.NextFree() >= limit)
            stream.Clear();
    });
}

// Runs of one index written with the codes for runs that the decoder has built so far. After
// a code for a run of n pixels of colour c, the next code starting with c makes the decoder
// define the run of n + 1, so a run of length L takes about 2 sqrt(L) codes.
void WriteRuns(const CxImage& image, CodeStream& stream) {
    std::array<std::vector<int>, 256> runCodes; // [colour][length] = code, -1 when unknown
    int lastColour = -1;
    int lastLength = 0;
    auto reset = [&] {
        for (int c = 0; c < 256; ++c)
            runCodes[c] = {-1, c};
        lastColour = -1;
    };
    reset();
    auto emitRun = [&](int colour, int length) {
        while (length > 0) {
            const std::vector<int>& known = runCodes[colour];
            int take = std::min<int>(length, static_cast<int>(known.size()) - 1);
            while (known[take] < 0)
                --take;
            const int defined = stream.Emit(known[take]);
            if (defined >= 0 && lastColour == colour) {
                std::vector<int>& codes = runCodes[colour];
                if (static_cast<int>(codes.size()) <= lastLength + 1)
                    codes.resize(lastLength + 2, -1);
                if (codes[lastLength + 1] < 0)
                    codes[lastLength + 1] = defined;
            }
            lastColour = colour;
            lastLength = take;
            length -= take;
            if (stream.NextFree() >= kTableLimit) {
                stream.Clear();
                reset();
            }
        }
    };
    int colour = -1;
    int length = 0;
    ForEachIndex(image, [&](std::uint8_t pixel) {
        if (pixel == colour) {
            ++length;
            return;
        }
        if (length > 0)
            emitRun(colour, length);
        colour = pixel;
        length = 1;
    });
    emitRun(colour, length);
}

void Put16(std::vector<std::uint8_t>& file, int value) {
    file.push_back(static_cast<std::uint8_t>(value));
    file.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The palette index that stands for transparency, or -1.
int TransparentIndex(const CxImage& image) {
    for (int i = 0; i < image.PaletteSize(); ++i)
        if (image.PaletteColor(i).alpha < 128)
            return i;
    return -1;
}

// A palette picture with an alpha plane: pixels below half opacity take the transparent index,
// which is the first entry no pixel uses (or, with every entry used, the least used one).
int MarkTransparentPixels(const CxImage& image, CxImage& marked) {
    std::vector<std::int64_t> uses(image.PaletteSize(), 0);
    ForEachIndex(image, [&](std::uint8_t pixel) { ++uses[pixel]; });
    int index = 0;
    for (int i = 1; i < image.PaletteSize(); ++i)
        if (uses[i] < uses[index])
            index = i;
    marked = image;
    for (int y = 0; y < marked.Height(); ++y) {
        std::uint8_t* row = marked.RowPointer(y);
        const std::uint8_t* alpha = marked.AlphaRowPointer(y);
        for (int x = 0; x < marked.Width(); ++x)
            if (alpha[x] < 128)
                row[x] = static_cast<std::uint8_t>(index);
    }
    return index;
}

void WriteHeader(std::vector<std::uint8_t>& file, const CxImage& image, int transparent) {
    const int bits = image.BitsPerPixel() == 1 ? 1 : image.BitsPerPixel() == 4 ? 4 : 8;
    const std::uint8_t signature[] = {'G', 'I', 'F', '8', '9', 'a'};
    file.assign(signature, signature + 6);
    Put16(file, image.Width());
    Put16(file, image.Height());
    file.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1)));
    file.push_back(0); // background colour
    file.push_back(0); // square pixels
    for (int i = 0; i < (1 << bits); ++i) {
        const Rgba c = i < image.PaletteSize() ? image.PaletteColor(i) : Rgba{};
        file.insert(file.end(), {c.red, c.green, c.blue});
    }
    if (transparent >= 0)
        file.insert(file.end(),
                    {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
    file.push_back(0x2C); // image descriptor: the whole screen, not interlaced
    Put16(file, 0);
    Put16(file, 0);
    Put16(file, image.Width());
    Put16(file, image.Height());
    file.push_back(0);
}

} // namespace

bool EncodeGif(const CxImage& image, std::vector<std::uint8_t>& file, GifCompression compression) {
    if (!image.HasPixels() || !image.IsPalette() || image.Width() > 0xFFFF ||
        image.Height() > 0xFFFF)
        return false;
    CxImage marked;
    const bool withAlpha = image.HasAlpha();
    const int transparent =
        withAlpha ? MarkTransparentPixels(image, marked) : TransparentIndex(image);
    const CxImage& source = withAlpha ? marked : image;
    WriteHeader(file, source, transparent);
    const int minimumCodeSize = image.BitsPerPixel() == 8 ? 8 : image.BitsPerPixel() == 4 ? 4 : 2;
    file.push_back(static_cast<std::uint8_t>(minimumCodeSize));
    CodeStream stream(file, minimumCodeSize);
    if (compression == GifCompression::Rle)
        WriteRuns(source, stream);
    else if (compression == GifCompression::None)
        WriteUncompressed(source, stream);
    else
        WriteLzw(source, stream);
    stream.End();
    file.push_back(0x3B); // trailer
    return true;
}
