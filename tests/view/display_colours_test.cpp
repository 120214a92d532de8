#include "view/display_colours.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Debian's icc-profiles-free.
const std::string kProfiles = "/usr/share/color/icc/";

std::vector<std::uint8_t> ReadProfile(const std::string& name) {
    std::ifstream file(kProfiles + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> SrgbProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The exact transform, in floating point; an empty screen profile is sRGB.
class Exact {
public:
    Exact(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to) {
        cmsHPROFILE source =
            cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size()));
        cmsHPROFILE screen =
            to.empty() ? cmsCreate_sRGBProfile()
                       : cmsOpenProfileFromMem(to.data(), static_cast<cmsUInt32Number>(to.size()));
        transform_ = cmsCreateTransform(source, TYPE_RGB_DBL, screen, TYPE_RGB_DBL,
                                        INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
        cmsCloseProfile(screen);
        cmsCloseProfile(source);
    }
    ~Exact() { cmsDeleteTransform(transform_); }

    std::array<double, 3> operator()(std::array<int, 3> rgb) const {
        const std::array<double, 3> in{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
        std::array<double, 3> out{};
        cmsDoTransform(transform_, in.data(), out.data(), 1);
        return {std::clamp(out[0] * 255, 0.0, 255.0), std::clamp(out[1] * 255, 0.0, 255.0),
                std::clamp(out[2] * 255, 0.0, 255.0)};
    }

private:
    cmsHTRANSFORM transform_;
};

std::uint32_t Word(int r, int g, int b) {
    return 0xff000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

const std::array<int, 3> kColours[] = {
    {0, 0, 0},      {255, 255, 255}, {255, 0, 0},   {0, 255, 0},    {0, 0, 255}, {128, 128, 128},
    {200, 150, 90}, {17, 83, 201},   {250, 3, 127}, {64, 200, 180}, {1, 2, 254}, {99, 99, 100}};

} // namespace

// Each colour as the exact transform gives it, within one level: wider gamut to the screen,
// the screen's gamut into a wider one (whose curve is steep near black), curves of another
// shape; the colours listed, then a spread of others, many of them dark or out of gamut.
TEST(DisplayColours, EachColourWithinALevelOfTheExactTransform) {
    const std::vector<std::uint8_t> adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    const std::vector<std::uint8_t> lStar = ReadProfile("LStar-RGB.icc");
    ASSERT_FALSE(adobe.empty());
    ASSERT_FALSE(lStar.empty());
    const struct {
        const char* name;
        std::vector<std::uint8_t> picture, screen;
    } cases[] = {{"Adobe RGB on sRGB", adobe, {}},
                 {"sRGB on Adobe RGB", SrgbProfile(), adobe},
                 {"L* RGB on sRGB", lStar, {}},
                 {"Adobe RGB on L* RGB", adobe, lStar}};
    std::vector<std::array<int, 3>> colours(std::begin(kColours), std::end(kColours));
    for (int i = 0; i < 600; ++i) {
        colours.push_back({(i * 37) % 256, (i * i * 11 + 5) % 256, (i * 101 + i / 7) % 64});
    }
    for (const auto& c : cases) {
        const auto converted = DisplayColours::Make(c.picture, c.screen);
        ASSERT_NE(converted, nullptr) << c.name;
        std::vector<std::uint32_t> pixels;
        for (const auto& colour : colours) {
            pixels.push_back(Word(colour[0], colour[1], colour[2]));
        }
        // The first half at once (eight at a time where the processor can), the rest one by
        // one.
        const std::size_t half = pixels.size() / 2;
        converted->Apply(pixels.data(), static_cast<std::int64_t>(half));
        for (std::size_t k = half; k < pixels.size(); ++k) {
            converted->Apply(&pixels[k], 1);
        }
        const Exact exactly(c.picture, c.screen);
        for (std::size_t k = 0; k < colours.size(); ++k) {
            const auto& colour = colours[k];
            const std::array<double, 3> exact = exactly(colour);
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR((pixels[k] >> (16 - 8 * i)) & 0xff, exact[i], 1.0)
                    << c.name << ": channel " << i << " of " << colour[0] << ", " << colour[1]
                    << ", " << colour[2];
            }
            ASSERT_EQ(pixels[k] >> 24, 0xffu);
        }
    }
}

// A picture in the screen's own profile is shown as it is.
TEST(DisplayColours, TheScreensOwnProfileChangesNothing) {
    const auto colours = DisplayColours::Make(SrgbProfile(), {});
    ASSERT_NE(colours, nullptr);
    for (const auto& c : kColours) {
        std::uint32_t pixel = Word(c[0], c[1], c[2]);
        colours->Apply(&pixel, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(int((pixel >> (16 - 8 * i)) & 0xff), c[i], 1);
        }
    }
}

// A gray picture profile turns the picture's gray into the screen's.
TEST(DisplayColours, GrayProfilesConvertTheGray) {
    const auto colours = DisplayColours::Make(ReadProfile("Gray.icc"), {});
    ASSERT_NE(colours, nullptr);
    std::uint32_t pixel = Word(128, 128, 128);
    colours->Apply(&pixel, 1);
    const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    EXPECT_NEAR(r, g, 1);
    EXPECT_NEAR(g, b, 1);
}

TEST(DisplayColours, NothingToConvertWithoutAUsableProfile) {
    EXPECT_EQ(DisplayColours::Make({}, {}), nullptr);
    EXPECT_EQ(DisplayColours::Make({1, 2, 3, 4}, {}), nullptr);
    // A screen profile that is not RGB.
    EXPECT_EQ(DisplayColours::Make(SrgbProfile(), ReadProfile("Gray.icc")), nullptr);
}
