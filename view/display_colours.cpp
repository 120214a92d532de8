#include "view/display_colours.h"

#include "core/image.h"
#include "view/picture_pyramid.h"

#include <immintrin.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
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
    std::unique_ptr<DisplayColours> colours(new DisplayColours);
    if (!gray && colours->TakeMatrixShaper(source.get(), screen.get())) {
        return colours;
    }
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

namespace {

// The profile's colorants (columns of its matrix to the connection space's XYZ) and its three
// tone curves, when it is a matrix-shaper RGB profile.
struct MatrixShaper {
    double colorants[9];
    cmsToneCurve* curves[3];
};

bool ReadMatrixShaper(cmsHPROFILE profile, MatrixShaper& out) {
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile)) {
        return false;
    }
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                          cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
        out.curves[c] = static_cast<cmsToneCurve*>(cmsReadTag(profile, curves[c]));
        if (xyz == nullptr || out.curves[c] == nullptr) {
            return false;
        }
        out.colorants[c] = xyz->X;
        out.colorants[3 + c] = xyz->Y;
        out.colorants[6 + c] = xyz->Z;
    }
    return true;
}

bool Invert(const double m[9], double out[9]) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::abs(det) < 1e-12) {
        return false;
    }
    out[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    out[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    out[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    out[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    out[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    out[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    out[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    out[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    out[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    return true;
}

struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

} // namespace

// Both profiles' colorants are in the connection space (D50), so the screen's inverse matrix
// after the picture's takes linear picture light to linear screen light; both intents are
// the same for such profiles, which carry no perceptual tables.
bool DisplayColours::TakeMatrixShaper(void* picture, void* screen) {
    MatrixShaper from{}, to{};
    double toInverse[9];
    if (!ReadMatrixShaper(picture, from) || !ReadMatrixShaper(screen, to) ||
        !Invert(to.colorants, toInverse)) {
        return false;
    }
    std::unique_ptr<cmsToneCurve, CurveDeleter> reversed[3];
    for (int c = 0; c < 3; ++c) {
        reversed[c].reset(cmsReverseToneCurve(to.curves[c]));
        if (!reversed[c]) {
            return false;
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += toInverse[3 * row + k] * from.colorants[3 * k + column];
            }
            toScreen_[3 * row + column] = static_cast<float>(sum);
        }
    }
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            linear_[c][v] = cmsEvalToneCurveFloat(from.curves[c], static_cast<float>(v / 255.0));
        }
    }
    // Steps of the light's square root: fine where the screen's curve is steep, near black.
    encoded_.resize(3 * kLightSteps);
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < kLightSteps; ++i) {
            const double root = static_cast<double>(i) / (kLightSteps - 1);
            const float value =
                cmsEvalToneCurveFloat(reversed[c].get(), static_cast<float>(root * root));
            const auto level =
                static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255));
            encoded_[c * kLightSteps + i] = 0xff000000u | level << (16 - 8 * c);
        }
    }
    matrix_ = true;
    return true;
}

void DisplayColours::Apply(std::uint32_t* pixels, std::int64_t count) const {
    if (matrix_) {
        ApplyMatrix(pixels, count);
    } else {
        ApplyGrid(pixels, count);
    }
}

namespace {

// The matrix path, pixel by pixel: the light's table step is its square root's, clamped as an
// integer without branches that out-of-gamut colours would mispredict.
void ConvertThroughMatrix(const float linear[3][256], const float m[9],
                          const std::uint32_t* encoded, std::uint32_t* pixels, std::int64_t count) {
    constexpr int kSteps = DisplayColours::kLightSteps;
    const auto step = [](float light) {
        const float root = std::sqrt(light > 0 ? light : 0.0F);
        return std::min(static_cast<int>(root * (kSteps - 1) + 0.5F), kSteps - 1);
    };
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const float r = linear[0][(p >> 16) & 0xff];
        const float g = linear[1][(p >> 8) & 0xff];
        const float b = linear[2][p & 0xff];
        pixels[i] = encoded[step(m[0] * r + m[1] * g + m[2] * b)] |
                    encoded[kSteps + step(m[3] * r + m[4] * g + m[5] * b)] |
                    encoded[2 * kSteps + step(m[6] * r + m[7] * g + m[8] * b)];
    }
}

// The same, eight pixels at a time, the tables read by gathers, the square root as the light
// times its reciprocal square root (close enough for the table's steps). The last few pixels
// go through a padded block, so that a pixel comes out the same wherever it lies in a run.
__attribute__((target("avx2,fma"))) void
ConvertThroughMatrixAvx2(const float linear[3][256], const float m[9], const std::uint32_t* encoded,
                         std::uint32_t* pixels, std::int64_t count) {
    constexpr int kSteps = DisplayColours::kLightSteps;
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256 half = _mm256_set1_ps(0.5F);
    const __m256 scale = _mm256_set1_ps(kSteps - 1);
    // Black stays black: its root comes out a millionth.
    const __m256 darkest = _mm256_set1_ps(1e-12F);
    const __m256i top = _mm256_set1_epi32(kSteps - 1);
    __m256 matrix[9];
    for (int k = 0; k < 9; ++k) {
        matrix[k] = _mm256_set1_ps(m[k]);
    }
    std::uint32_t last[8] = {};
    for (std::int64_t i = 0; i < count; i += 8) {
        const bool whole = i + 8 <= count;
        if (!whole) {
            std::copy(pixels + i, pixels + count, last);
        }
        auto* at = reinterpret_cast<__m256i*>(whole ? pixels + i : last);
        const __m256i p = _mm256_loadu_si256(at);
        const __m256 r =
            _mm256_i32gather_ps(linear[0], _mm256_and_si256(_mm256_srli_epi32(p, 16), byte), 4);
        const __m256 g =
            _mm256_i32gather_ps(linear[1], _mm256_and_si256(_mm256_srli_epi32(p, 8), byte), 4);
        const __m256 b = _mm256_i32gather_ps(linear[2], _mm256_and_si256(p, byte), 4);
        __m256i out = _mm256_setzero_si256();
        for (int c = 0; c < 3; ++c) {
            const __m256 light =
                _mm256_max_ps(_mm256_fmadd_ps(matrix[3 * c], r,
                                              _mm256_fmadd_ps(matrix[3 * c + 1], g,
                                                              _mm256_mul_ps(matrix[3 * c + 2], b))),
                              darkest);
            const __m256 root = _mm256_mul_ps(light, _mm256_rsqrt_ps(light));
            const __m256i steps =
                _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_fmadd_ps(root, scale, half)), top);
            out = _mm256_or_si256(
                out, _mm256_i32gather_epi32(reinterpret_cast<const int*>(encoded + c * kSteps),
                                            steps, 4));
        }
        _mm256_storeu_si256(at, out);
        if (!whole) {
            std::copy(last, last + (count - i), pixels + i);
        }
    }
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

} // namespace

void DisplayColours::ApplyMatrix(std::uint32_t* pixels, std::int64_t count) const {
    if (HasAvx2()) {
        ConvertThroughMatrixAvx2(linear_, toScreen_, encoded_.data(), pixels, count);
    } else {
        ConvertThroughMatrix(linear_, toScreen_, encoded_.data(), pixels, count);
    }
}

// Tetrahedral interpolation: of the cube's six tetrahedra along its diagonal, the one the
// colour lies in, picked by the order of its fractions, gives three steps from the cube's low
// corner to its high one. Without branches: the order's three comparisons pick the steps
// from a table, as photographs would mispredict them at every other pixel.
void DisplayColours::ApplyGrid(std::uint32_t* pixels, std::int64_t count) const {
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

void DisplayColours::Convert(const CxImage& picture, Rect area, CxImage& shown) const {
    area = Intersect(area, picture.Bounds());
    if (area.IsEmpty()) {
        return;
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
}
