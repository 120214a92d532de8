#pragma once

#include <cmath>
#include <vector>

// The Gaussian of standard deviation `sigma` and its first two derivatives, sampled over
// ±radius (three deviations), the Gaussian's taps summing to 1.
struct GaussianKernels {
    int radius = 0;
    std::vector<float> smooth, first, second;
};

inline GaussianKernels MakeGaussianKernels(float sigma) {
    GaussianKernels k;
    k.radius = static_cast<int>(std::ceil(3 * sigma));
    float sum = 0;
    for (int i = -k.radius; i <= k.radius; ++i) {
        const float g = std::exp(-0.5F * i * i / (sigma * sigma));
        k.smooth.push_back(g);
        sum += g;
    }
    for (int i = -k.radius; i <= k.radius; ++i) {
        const float g = k.smooth[i + k.radius] / sum;
        k.smooth[i + k.radius] = g;
        k.first.push_back(-i / (sigma * sigma) * g);
        k.second.push_back((i * i / (sigma * sigma) - 1) / (sigma * sigma) * g);
    }
    return k;
}
