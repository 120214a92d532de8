/*
 * Walks the directories of a TIFF file to tell whether it holds raw sensor data and which crop a
 * DNG asks for. TiffReader collects directory offsets, visits the entries of each and turns an
 * entry into a number; the two public functions only compare the results. IsTiff must succeed
 * before Directories is called, because that reads the first offset from the header without a
 * check of its own. Damaged offsets and counts shorten the walk or yield no value.
 */
#include "core/codecs/raw_tiff.h"

#include "core/codecs/byte_reader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum Tag : std::uint16_t {
    kNewSubfileType = 254,
    kImageWidth = 256,
    kImageLength = 257,
    kPhotometric = 262,
    kSubIfds = 330,
    kDngVersion = 50706,
    kDefaultCropOrigin = 50719,
    kDefaultCropSize = 50720,
};
// These two are values of the photometric tag, not tags.
constexpr std::uint16_t kColourFilterArray = 32803;
constexpr std::uint16_t kLinearRaw = 34892;
// Enough for every real camera file; a bound keeps damaged files from looping or piling up.
constexpr std::size_t kMaxDirectories = 64;
constexpr int kMaxEntries = 4096;

// The position is kept because the value may sit inside the entry itself, in its last four bytes.
struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::size_t at = 0; // of the entry itself
};

class TiffReader {
public:
    // Two leading M's mean big-endian numbers; the size test keeps shorter files from being
    // indexed.
    explicit TiffReader(FileBytes file)
        : reader_(file, file.size() >= 2 && file[0] == 'M' && file[1] == 'M') {}

    bool IsTiff() const {
        if (!reader_.Has(0, 8))
            return false;
        const std::uint8_t* p = reader_.At(0);
        return (p[0] == 'I' || p[0] == 'M') && p[0] == p[1] && reader_.U16(2) == 42;
    }

    // Every directory's offset: IFD0's chain first, then the SubIFDs of each, once each.
    std::vector<std::size_t> Directories() const {
        std::vector<std::size_t> found;
        auto add = [&](std::size_t offset) {
            if (offset != 0 && reader_.Has(offset, 2) && found.size() < kMaxDirectories &&
                std::find(found.begin(), found.end(), offset) == found.end())
                found.push_back(offset);
        };
        // An offset that add refuses, such as one already seen, ends the chain. This stops
        // directories that link in a circle, and NextDirectory is only given offsets whose entry
        // count lies within the file.
        for (std::size_t offset = reader_.U32(4); offset != 0 && found.size() < kMaxDirectories;) {
            const std::size_t before = found.size();
            add(offset);
            if (found.size() == before)
                break;
            offset = NextDirectory(offset);
        }
        // Goes by index because add may reallocate the vector during the visit. SubIFDs appended
        // here are scanned in their turn, so nested ones are found as well.
        for (std::size_t i = 0; i < found.size(); ++i) { // grows while it runs
            ForEachEntry(found[i], [&](const Entry& e) {
                if (e.tag == kSubIfds && (e.type == 4 || e.type == 13))
                    for (std::uint32_t k = 0; k < e.count && k < kMaxDirectories; ++k)
                        if (auto v = Number(e, k))
                            add(static_cast<std::size_t>(*v));
            });
        }
        return found;
    }

    template <typename Visit> void ForEachEntry(std::size_t directory, Visit visit) const {
        if (!reader_.Has(directory, 2))
            return;
        const int count = std::min<int>(reader_.U16(directory), kMaxEntries);
        for (int i = 0; i < count; ++i) {
            // A directory is a 2-byte count followed by 12-byte entries, so entry 2 starts at
            // directory + 26. If the file ends early, the entries before that point have still
            // been visited.
            const std::size_t at = directory + 2 + static_cast<std::size_t>(i) * 12;
            if (!reader_.Has(at, 12))
                return;
            visit(Entry{reader_.U16(at), reader_.U16(at + 2), reader_.U32(at + 4), at});
        }
    }

    // The index-th value of a SHORT, LONG, IFD or RATIONAL entry.
    std::optional<double> Number(const Entry& e, std::uint32_t index) const {
        // Size 0 marks the types that are not read; they give no value.
        const std::size_t size = e.type == 3                   ? 2
                                 : e.type == 4 || e.type == 13 ? 4
                                 : e.type == 5                 ? 8
                                                               : 0;
        if (size == 0 || index >= e.count)
            return std::nullopt;
        const std::uint64_t total = static_cast<std::uint64_t>(size) * e.count;
        // Values of up to 4 bytes in total are stored in the entry, larger ones at the offset it
        // holds. Two SHORTs take 4 bytes and lie at e.at + 8 and e.at + 10; two LONGs take 8 and
        // lie elsewhere.
        const std::size_t base = total <= 4 ? e.at + 8 : reader_.U32(e.at + 8);
        const std::size_t at = base + index * size;
        if (!reader_.Has(at, size))
            return std::nullopt;
        if (size == 2)
            return reader_.U16(at);
        if (size == 4)
            return reader_.U32(at);
        const std::uint32_t denominator = reader_.U32(at + 4);
        if (denominator == 0)
            return std::nullopt;
        return static_cast<double>(reader_.U32(at)) / denominator;
    }

    std::optional<double> Find(std::size_t directory, std::uint16_t tag,
                               std::uint32_t index = 0) const {
        std::optional<double> value;
        ForEachEntry(directory, [&](const Entry& e) {
            // The first entry that yields a value wins; a repeated tag counts only if the earlier
            // one could not be read.
            if (e.tag == tag && !value)
                value = Number(e, index);
        });
        return value;
    }

    // Tests presence alone, which suits the DNG version: its BYTE values are a type Number does
    // not read.
    bool Has(std::size_t directory, std::uint16_t tag) const {
        bool found = false;
        ForEachEntry(directory, [&](const Entry& e) { found = found || e.tag == tag; });
        return found;
    }

private:
    std::size_t NextDirectory(std::size_t directory) const {
        // Uses the full count, not the one capped by kMaxEntries, because the link to the next
        // directory follows the last entry. A link beyond the file reads as 0, the end of the
        // chain.
        const std::size_t at =
            directory + 2 + static_cast<std::size_t>(reader_.U16(directory)) * 12;
        return reader_.Has(at, 4) ? reader_.U32(at) : 0;
    }

    ByteReader reader_;
};

} // namespace

bool IsRawTiff(FileBytes file) {
    const TiffReader tiff(file);
    if (!tiff.IsTiff())
        return false;
    if (ByteReader(file).HasText(8, "CR\x02")) // Canon CR2
        return true;
    for (std::size_t directory : tiff.Directories()) {
        // A directory without the tag gives an empty optional, which equals neither constant
        // below.
        const auto photometric = tiff.Find(directory, kPhotometric);
        if (tiff.Has(directory, kDngVersion) || photometric == kColourFilterArray ||
            photometric == kLinearRaw)
            return true;
    }
    return false;
}

std::optional<CropRectangle> DngDefaultCrop(FileBytes file, int rawWidth, int rawHeight) {
    const TiffReader tiff(file);
    if (!tiff.IsTiff())
        return std::nullopt;
    for (std::size_t directory : tiff.Directories()) {
        // A missing subfile type counts as 0, the main image. A missing width or height differs
        // from any number, so that directory is skipped.
        if (tiff.Find(directory, kNewSubfileType).value_or(0) != 0 ||
            tiff.Find(directory, kImageWidth) != rawWidth ||
            tiff.Find(directory, kImageLength) != rawHeight)
            continue;
        const auto left = tiff.Find(directory, kDefaultCropOrigin, 0);
        const auto top = tiff.Find(directory, kDefaultCropOrigin, 1);
        const auto width = tiff.Find(directory, kDefaultCropSize, 0);
        const auto height = tiff.Find(directory, kDefaultCropSize, 1);
        // The first matching directory decides: without a size there is no crop, while a missing
        // origin is taken as 0 below.
        if (!width || !height)
            return std::nullopt;
        // Fractional crops exist for scaled pictures; whole pixels serve here.
        const auto whole = [](double v) {
            // Clamping comes before the cast so that a huge value still fits an int; 12.5 becomes
            // 13.
            return static_cast<int>(std::clamp(std::round(v), 0.0, 1e9));
        };
        return CropRectangle{whole(left.value_or(0)), whole(top.value_or(0)), whole(*width),
                             whole(*height)};
    }
    return std::nullopt;
}
