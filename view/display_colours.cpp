#include "view/display_colours.h"

#include "core/image.h"
#include "view/picture_pyramid.h"

#include <lcms2.h>

#include <algorithm>
#include <utility>

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile OpenProfile(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        return Profile(cmsCreate_sRGBProfile());
    }
    return Profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

constexpr int kNodes = DisplayColours::kNodes;

// The grid's input, node after node, red slowest: 16-bit RGB, or for a gray picture profile the
// gray of each node's colour (the picture's channels are equal where it is gray).
std::vector<std::uint16_t> GridInput(bool gray) {
    std::vector<std::uint16_t> input;
    for (int r = 0; r < kNodes; ++r) {
        for (int g = 0; g < kNodes; ++g) {
            for (int b = 0; b < kNodes; ++b) {
                const auto value = [](int node) {
                    return static_cast<std::uint16_t>(node * 65535 / (kNodes - 1));
                };
                if (gray) {
                    input.push_back(static_cast<std::uint16_t>(
                        (306 * value(r) + 601 * value(g) + 117 * value(b)) >> 10));
                } else {
                    input.insert(input.end(), {value(r), value(g), value(b)});
                }
            }
        }
    }
    return input;
}

} // namespace

std::unique_ptr<DisplayColours>
DisplayColours::Make(const std::vector<std::uint8_t>& pictureProfile,
                     const std::vector<std::uint8_t>& screenProfile) {
    if (pictureProfile.empty()) {
        return nullptr;
    }
    const Profile source = OpenProfile(pictureProfile);
    const Profile screen = OpenProfile(screenProfile);
    if (!source || !screen || cmsGetColorSpace(screen.get()) != cmsSigRgbData) {
        return nullptr;
    }
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    if (space != cmsSigRgbData && space != cmsSigGrayData) {
        return nullptr;
    }
    const bool gray = space == cmsSigGrayData;
    const Transform transform(cmsCreateTransform(source.get(), gray ? TYPE_GRAY_16 : TYPE_RGB_16,
                                                 screen.get(), TYPE_RGB_16, INTENT_PERCEPTUAL,
                                                 cmsFLAGS_NOCACHE));
    if (!transform) {
        return nullptr;
    }
    constexpr int kCount = kNodes * kNodes * kNodes;
    const std::vector<std::uint16_t> input = GridInput(gray);
    std::vector<std::uint16_t> output(3 * kCount);
    cmsDoTransform(transform.get(), input.data(), output.data(), kCount);

    std::unique_ptr<DisplayColours> colours(new DisplayColours);
    colours->nodes_.resize(4 * kCount);
    for (int i = 0; i < kCount; ++i) {
        for (int c = 0; c < 3; ++c) {
            // 0..65535 to 8.8 fixed point of 0..255.
            colours->nodes_[4 * i + c] =
                static_cast<std::uint16_t>((output[3 * i + c] * 256 + 128) / 257);
        }
    }
    for (int v = 0; v < 256; ++v) {
        const int position = v * (kNodes - 1) * 256 / 255;
        colours->axis_.cell[v] = static_cast<std::uint16_t>(std::min(position >> 8, kNodes - 2));
        colours->axis_.fraction[v] =
            static_cast<std::uint8_t>(position - 256 * colours->axis_.cell[v] - (v == 255));
    }
    return colours;
}

// Tetrahedral interpolation: of the cube's six tetrahedra along its diagonal, the one the
// colour lies in, picked by the order of its fractions, gives three steps from the cube's low
// corner to its high one. Without branches: the order's three comparisons pick the steps
// from a table, as photographs would mispredict them at every other pixel.
void DisplayColours::Apply(std::uint32_t* pixels, std::int64_t count) const {
    constexpr int kRed = 4 * kNodes * kNodes;
    constexpr int kGreen = 4 * kNodes;
    constexpr int kBlue = 4;
    // By (red >= green) + 2 (green >= blue) + 4 (red >= blue): the steps largest fraction
    // first. Orders that cannot be (red < green <= blue < red ...) never come.
    static constexpr int kSteps[8][3] = {
        {kBlue, kGreen, kRed}, {kBlue, kRed, kGreen}, {kGreen, kBlue, kRed}, {kRed, kGreen, kBlue},
        {kGreen, kRed, kBlue}, {kRed, kBlue, kGreen}, {kGreen, kRed, kBlue}, {kRed, kGreen, kBlue}};
    const std::uint16_t* nodes = nodes_.data();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const int r = (p >> 16) & 0xff;
        const int g = (p >> 8) & 0xff;
        const int b = p & 0xff;
        const int fr = axis_.fraction[r];
        const int fg = axis_.fraction[g];
        const int fb = axis_.fraction[b];
        const int* steps = kSteps[(fr >= fg) + 2 * (fg >= fb) + 4 * (fr >= fb)];
        const int high = std::max({fr, fg, fb});
        const int low = std::min({fr, fg, fb});
        const int middle = fr + fg + fb - high - low;
        const std::uint16_t* c0 =
            nodes + kRed * axis_.cell[r] + kGreen * axis_.cell[g] + kBlue * axis_.cell[b];
        const std::uint16_t* c1 = c0 + steps[0];
        const std::uint16_t* c2 = c1 + steps[1];
        const std::uint16_t* c3 = c2 + steps[2];
        std::uint32_t out = 0xff000000u;
        for (int c = 0; c < 3; ++c) {
            const int value = c0[c] * 256 + high * (c1[c] - c0[c]) + middle * (c2[c] - c1[c]) +
                              low * (c3[c] - c2[c]);
            const int level = std::clamp((value + (1 << 15)) >> 16, 0, 255);
            out |= static_cast<std::uint32_t>(level) << (16 - 8 * c);
        }
        pixels[i] = out;
    }
}

bool DisplayColours::Convert(const CxImage& picture, Rect area, CxImage& shown) const {
    if (shown.Width() != picture.Width() || shown.Height() != picture.Height() ||
        shown.BitsPerPixel() != 24) {
        if (!shown.Create(picture.Width(), picture.Height(), 24)) {
            return false;
        }
    }
    area = Intersect(area, picture.Bounds());
    if (area.IsEmpty()) {
        return true;
    }
    std::vector<std::uint32_t> words(static_cast<std::size_t>(area.Width()));
    for (int y = area.top; y < area.bottom; ++y) {
        ReadPictureRow(picture, y, area.left, area.right, words.data());
        Apply(words.data(), area.Width());
        std::uint8_t* row = shown.TopDownRow(y) + 3 * area.left;
        for (const std::uint32_t word : words) {
            *row++ = static_cast<std::uint8_t>(word);
            *row++ = static_cast<std::uint8_t>(word >> 8);
            *row++ = static_cast<std::uint8_t>(word >> 16);
        }
    }
    return true;
}
