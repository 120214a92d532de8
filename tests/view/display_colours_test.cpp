#include "view/display_colours.h"

#include <gtest/gtest.h>
#include <lcms2.h>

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

// The exact transform, in floating point, of one colour.
std::array<double, 3> Exact(const std::vector<std::uint8_t>& from, std::array<double, 3> rgb) {
    cmsHPROFILE source =
        cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size()));
    cmsHPROFILE screen = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_DBL, screen, TYPE_RGB_DBL,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    std::array<double, 3> in{rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
    std::array<double, 3> out{};
    cmsDoTransform(transform, in.data(), out.data(), 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(screen);
    cmsCloseProfile(source);
    return {std::clamp(out[0] * 255, 0.0, 255.0), std::clamp(out[1] * 255, 0.0, 255.0),
            std::clamp(out[2] * 255, 0.0, 255.0)};
}

std::uint32_t Word(int r, int g, int b) {
    return 0xff000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

const std::array<int, 3> kColours[] = {
    {0, 0, 0},      {255, 255, 255}, {255, 0, 0},   {0, 255, 0},    {0, 0, 255}, {128, 128, 128},
    {200, 150, 90}, {17, 83, 201},   {250, 3, 127}, {64, 200, 180}, {1, 2, 254}, {99, 99, 100}};

} // namespace

// Each colour as the exact transform gives it, within one level, for a profile of wider gamut.
TEST(DisplayColours, AdobeRgbToTheScreenWithinALevelOfTheExactTransform) {
    const std::vector<std::uint8_t> adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(adobe.empty());
    const auto colours = DisplayColours::Make(adobe, {});
    ASSERT_NE(colours, nullptr);
    for (const auto& c : kColours) {
        std::uint32_t pixel = Word(c[0], c[1], c[2]);
        colours->Apply(&pixel, 1);
        const std::array<double, 3> exact =
            Exact(adobe, {double(c[0]), double(c[1]), double(c[2])});
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((pixel >> (16 - 8 * i)) & 0xff, exact[i], 1.0)
                << "channel " << i << " of " << c[0] << ", " << c[1] << ", " << c[2];
        }
        EXPECT_EQ(pixel >> 24, 0xffu);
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
