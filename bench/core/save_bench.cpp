// Saving a 6000 x 4000 photo as JPEG at the default quality number (10, libjpeg quality 85)
// through SaveImageFile against the plainest use of libjpeg-turbo on the same rows: compress
// them into memory and free the result. That plain compression is the floor; saving adds the
// file (written to a temporary file, flushed to disk, renamed) and nothing else worth its
// cost. EncodeImage alone shows how much of the difference is the file.

#include "core/codecs/save_options.h"
#include "core/image.h"
#include "core/image_save.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photo-like picture: smooth gradients, some structure and a little grain, so that the
// codec works as hard as on a real photograph.
const CxImage& Photo() {
    static const CxImage photo = [] {
        CxImage image;
        image.Create(kWidth, kHeight, 24);
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = image.RowPointer(kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = static_cast<int>(noise >> 29) - 4;
                const double wave = 40 * std::sin(x * 0.01) * std::cos(y * 0.013);
                std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
                p[2] =
                    static_cast<std::uint8_t>(std::clamp(90 + y / 40 + wave + grain, 0.0, 255.0));
                p[1] =
                    static_cast<std::uint8_t>(std::clamp(120 + x / 60 - wave + grain, 0.0, 255.0));
                p[0] = static_cast<std::uint8_t>(std::clamp(200 - y / 30 + grain, 0, 255));
            }
        }
        return image;
    }();
    return photo;
}

void BM_SaveImageFile_Jpeg(benchmark::State& state) {
    const CxImage& photo = Photo();
    const std::string path =
        (std::filesystem::temp_directory_path() / "mendora-bench-save.jpg").string();
    for (auto _ : state) {
        std::string error;
        if (!SaveImageFile(photo, path, ImageFormat::Jpeg, SaveOptions{}, error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}

void BM_EncodeImage_Jpeg(benchmark::State& state) {
    const CxImage& photo = Photo();
    for (auto _ : state) {
        std::vector<std::uint8_t> file;
        std::string error;
        if (!EncodeImage(photo, ImageFormat::Jpeg, SaveOptions{}, file, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(file.data());
    }
}

void BM_PlainLibjpegTurbo(benchmark::State& state) {
    const CxImage& photo = Photo();
    for (auto _ : state) {
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, LibjpegQuality(kDefaultQualityNumber), TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<std::uint8_t*>(
                photo.RowPointer(kHeight - 1 - static_cast<int>(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
}

} // namespace

BENCHMARK(BM_SaveImageFile_Jpeg)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EncodeImage_Jpeg)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PlainLibjpegTurbo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
