#include "core/image.h"
#include "fixture_files.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

struct MetafileCase {
    const char* file;
    int width; // the natural size at 96 dots per inch
    int height;
};

std::ostream& operator<<(std::ostream& out, const MetafileCase& c) {
    return out << c.file;
}

class MetafileTest : public testing::TestWithParam<MetafileCase> {};

// Whether the reference is one flat colour over the 5x5 pixels around (x, top): inside a
// shape, away from the edges where renderers may smooth differently.
bool IsFlat(const std::vector<std::uint8_t>& rgba, int width, int height, int x, int top) {
    if (x < 2 || top < 2 || x + 2 >= width || top + 2 >= height)
        return false;
    const std::uint8_t* centre = &rgba[(static_cast<std::size_t>(top) * width + x) * 4];
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (std::memcmp(centre, &rgba[((top + dy) * width + x + dx) * 4], 4) != 0)
                return false;
    return true;
}

// Drawn at the natural size on white; inside every shape the colours are Inkscape's.
TEST_P(MetafileTest, MatchesInkscapesRenderingInsideTheShapes) {
    const MetafileCase& c = GetParam();
    CxImage image;
    ASSERT_TRUE(image.LoadFile(FixturePath(c.file)));
    ASSERT_EQ(image.Width(), c.width);
    ASSERT_EQ(image.Height(), c.height);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(image.DpiX(), 96);
    EXPECT_FALSE(image.HasAlpha());

    const std::vector<std::uint8_t> reference =
        ReadBytes(FixturePath(std::string(c.file) + ".rgba"));
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    int compared = 0;
    for (int top = 0; top < c.height; ++top) {
        for (int x = 0; x < c.width; ++x) {
            if (!IsFlat(reference, c.width, c.height, x, top))
                continue;
            ++compared;
            const std::uint8_t* expected = &reference[(top * c.width + x) * 4];
            const Rgba got = image.ColourAt({x, top});
            ASSERT_NEAR(got.red, expected[0], 2) << x << "," << top;
            ASSERT_NEAR(got.green, expected[1], 2) << x << "," << top;
            ASSERT_NEAR(got.blue, expected[2], 2) << x << "," << top;
        }
    }
    EXPECT_GT(compared, c.width * c.height / 2); // the shapes are large: most pixels count
}

constexpr MetafileCase kCases[] = {
    {"shapes.wmf", 96, 64}, // placeable: 1199 x 799 units at 1200 per inch
    {"shapes.emf", 98, 64}, // frame: 2599 x 1699 hundredths of a millimetre
};

INSTANTIATE_TEST_SUITE_P(Fixtures, MetafileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MetafileCase>& info) {
                             return std::string(info.param.file).substr(7); // "wmf", "emf"
                         });

} // namespace
