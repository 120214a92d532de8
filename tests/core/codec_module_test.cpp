#include "core/codecs/codec_module.h"
#include "core/image.h"
#include "fixture_files.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <link.h>

namespace {

// Whether a shared object whose file name holds `name` is loaded in this process. Each test
// runs in a process of its own (gtest_discover_tests), so what one loads, the next does not see.
bool IsLoaded(std::string_view name) {
    const auto visit = [](dl_phdr_info* info, std::size_t, void* wanted) {
        return std::string_view(info->dlpi_name).find(*static_cast<std::string_view*>(wanted)) !=
                       std::string_view::npos
                   ? 1
                   : 0;
    };
    return dl_iterate_phdr(visit, &name) != 0;
}

// The libraries only the module's decoders need.
constexpr std::string_view kModuleLibraries[] = {
    kCodecModuleName, "librsvg", "libcairo", "libglib", "libwmf", "libemf2svg", "libraw"};

class EverydayFormatTest : public testing::TestWithParam<const char*> {};

TEST_P(EverydayFormatTest, OpensWithoutLoadingTheModuleOrItsLibraries) {
    CxImage image;
    ASSERT_TRUE(image.LoadFile(FixturePath(GetParam())));
    for (std::string_view library : kModuleLibraries)
        EXPECT_FALSE(IsLoaded(library)) << library;
}

INSTANTIATE_TEST_SUITE_P(CodecModule, EverydayFormatTest,
                         testing::Values("rgb.png", "rgb.jpg", "rgb.tif", "rgb.gif", "rgb.bmp",
                                         "rgb.jp2"));

class ModuleFormatTest : public testing::TestWithParam<const char*> {};

TEST_P(ModuleFormatTest, OpensThroughTheModule) {
    ASSERT_FALSE(IsLoaded(kCodecModuleName));
    CxImage image;
    ASSERT_TRUE(image.LoadFile(FixturePath(GetParam())));
    EXPECT_TRUE(image.HasPixels());
    EXPECT_TRUE(IsLoaded(kCodecModuleName));
}

INSTANTIATE_TEST_SUITE_P(CodecModule, ModuleFormatTest,
                         testing::Values("shapes.wmf", "shapes.emf", "bayer.dng"));

} // namespace
