// CxImage::LoadFile against the plainest use of the same codec library on the same file:
// read the file, decode every row into a freshly allocated buffer, free it. That plain decode
// is the floor our container's loading is measured against.

#include "core/image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photo-like picture: smooth gradients, some structure and a little grain, so that the
// codecs work as hard as on a real photograph.
std::vector<std::uint8_t> SyntheticPhoto() {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    // The fixed seed gives the same pixels in every call, so the JPEG and PNG files are made from
    // one picture and runs stay comparable.
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so grain runs from -4 to 3; the low bits of such a
            // generator repeat too soon to serve as noise.
            const int grain = static_cast<int>(noise >> 29) - 4;
            const double wave = 40 * std::sin(x * 0.01) * std::cos(y * 0.013);
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::clamp(90 + y / 40 + wave + grain, 0.0, 255.0));
            // Green needs the clamp: near x 5812, y 242 the sum is 120 + 96 + 40, about 256 before
            // grain, more than a byte holds.
            p[1] = static_cast<std::uint8_t>(std::clamp(120 + x / 60 - wave + grain, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(200 - y / 30 + grain, 0, 255));
        }
    }
    return rgb;
}

std::string TemporaryPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the test picture on the first call and only returns its path afterwards, since the
// static's initializer runs once per process; "wb" replaces a file left by an earlier run.
const std::string& JpegFile() {
    static const std::string path = [] {
        const std::string file = TemporaryPath("mendora-bench-6000x4000.jpg");
        const std::vector<std::uint8_t> rgb = SyntheticPhoto();
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        jpeg_stdio_dest(&info, out);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space and also set the quality tables, so the colour
        // space comes before this call and the quality after it.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        // jpeg_write_scanlines advances next_scanline, which is both the loop's counter and the
        // row index.
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<std::uint8_t*>(&rgb[info.next_scanline * kWidth * 3]);
            jpeg_write_scanlines(&info, &row, 1);
        }
        // Finishing writes out the last buffered data, so it must precede fclose.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(out);
        return file;
    }();
    return path;
}

const std::string& PngFile() {
    static const std::string path = [] {
        const std::string file = TemporaryPath("mendora-bench-6000x4000.png");
        const std::vector<std::uint8_t> rgb = SyntheticPhoto();
        std::FILE* out = std::fopen(file.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, out);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, &rgb[static_cast<std::size_t>(y) * kWidth * 3]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return file;
    }();
    return path;
}

// The image is made and destroyed inside the loop, so each iteration pays for its memory, as the
// plain versions do with malloc and free.
void LoadFile(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        CxImage image;
        if (!image.LoadFile(path))
            state.SkipWithError("LoadFile failed");
        benchmark::DoNotOptimize(image.RowPointer(0));
    }
}

void BM_LoadFile_Jpeg(benchmark::State& state) {
    // JpegFile is evaluated as an argument, before the timed loop, so making the file is not
    // measured.
    LoadFile(state, JpegFile());
}
void BM_LoadFile_Png(benchmark::State& state) {
    LoadFile(state, PngFile());
}

void BM_PlainLibjpeg(benchmark::State& state) {
    for (auto _ : state) {
        // Reading is part of the timing, as LoadFile also starts from a path. The vector must live
        // until decoding ends, since jpeg_mem_src keeps a pointer to its bytes and copies nothing.
        const std::vector<std::uint8_t> file = ReadFile(JpegFile());
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        // This call settles the output size, so the stride can be computed only afterwards: 6000
        // pixels of 3 bytes make 18000.
        jpeg_start_decompress(&info);
        const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
        auto* pixels = static_cast<std::uint8_t*>(std::malloc(stride * info.output_height));
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels + info.output_scanline * stride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void BM_PlainLibpng(benchmark::State& state) {
    for (auto _ : state) {
        // libpng reads from the stream as it decodes, not from a whole-file buffer as in
        // BM_PlainLibjpeg.
        std::FILE* in = std::fopen(PngFile().c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, in);
        png_read_info(png, info);
        const std::size_t stride = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        auto* pixels = static_cast<std::uint8_t*>(std::malloc(stride * height));
        // One pass is enough because PngFile writes without interlacing, so each row arrives
        // complete.
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, pixels + y * stride, nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(in);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

} // namespace

// Each loader is registered just before its floor, so in a full run the shared file exists before
// the plain version asks for it inside its timed loop.
BENCHMARK(BM_LoadFile_Jpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainLibjpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadFile_Png)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainLibpng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
