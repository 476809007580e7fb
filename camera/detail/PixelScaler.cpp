#include "camera/detail/PixelScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace camera_detail {
namespace {

// The source pixels one destination pixel is made of along an axis, and their weights.
struct Tap {
    int first = 0;
    int count = 0;
    size_t weights = 0; // index of the first weight
};

struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<float> weights;
};

// The taps of `length` destination pixels over `sourceLength` source pixels that start at
// `start` destination pixels, `scale` destination pixels each.
AxisTaps axisTaps(int sourceLength, double start, double scale, Beyond beyond, int length) {
    // In source pixels: one when enlarging (bilinear), the footprint when reducing.
    const double radius = scale < 1 ? 1 / scale : 1;
    AxisTaps axis;
    axis.taps.reserve(static_cast<size_t>(length));
    std::vector<double> weights;
    for (int i = 0; i < length; ++i) {
        const double centre = (i + 0.5 - start) / scale; // in source pixels
        const int low = static_cast<int>(std::ceil(centre - radius - 0.5));
        const int high = static_cast<int>(std::floor(centre + radius - 0.5));
        Tap tap;
        tap.first = std::clamp(low, 0, sourceLength - 1);
        const int last = std::clamp(high, 0, sourceLength - 1);
        weights.assign(static_cast<size_t>(std::max(0, last - tap.first + 1)), 0.0);
        double total = 0;  // over every tap, inside the source or not
        double inside = 0; // over the taps that land on source pixels
        for (int j = low; j <= high; ++j) {
            const double weight = 1 - std::abs(j + 0.5 - centre) / radius;
            if (weight <= 0)
                continue;
            total += weight;
            const bool within = j >= 0 && j < sourceLength;
            if (!within && beyond == Beyond::Nothing)
                continue;
            // Beyond the edge, the edge pixel stands in.
            weights[static_cast<size_t>(std::clamp(j, 0, sourceLength - 1) - tap.first)] += weight;
            inside += weight;
        }
        const double norm = beyond == Beyond::Edge ? inside : total;
        tap.weights = axis.weights.size();
        if (norm > 0 && !weights.empty()) {
            tap.count = static_cast<int>(weights.size());
            for (double weight : weights)
                axis.weights.push_back(static_cast<float>(weight / norm));
        }
        axis.taps.push_back(tap);
    }
    return axis;
}

} // namespace

void scalePixels(const PixelView& source, const ScalePlacement& placement, Beyond beyond, int width,
                 int height, const ScaledRow& row) {
    if (!source.pixels || source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 ||
        placement.scale <= 0)
        return;
    const AxisTaps columns = axisTaps(source.width, placement.x, placement.scale, beyond, width);
    const AxisTaps rows = axisTaps(source.height, placement.y, placement.scale, beyond, height);
    const int channels = source.channels;
    const size_t sourceValues = static_cast<size_t>(source.width) * channels;
    std::vector<float> combined(sourceValues); // the source rows of one destination row
    std::vector<float> scaled(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        const Tap& rowTap = rows.taps[static_cast<size_t>(y)];
        std::fill(combined.begin(), combined.end(), 0.0f);
        for (int k = 0; k < rowTap.count; ++k) {
            const float weight = rows.weights[rowTap.weights + static_cast<size_t>(k)];
            const uint8_t* from =
                source.pixels + static_cast<size_t>(rowTap.first + k) * source.stride;
            for (size_t v = 0; v < sourceValues; ++v)
                combined[v] += weight * from[v];
        }
        float* to = scaled.data();
        for (int x = 0; x < width; ++x, to += channels) {
            const Tap& columnTap = columns.taps[static_cast<size_t>(x)];
            std::fill(to, to + channels, 0.0f);
            const float* from = combined.data() + static_cast<size_t>(columnTap.first) * channels;
            for (int k = 0; k < columnTap.count; ++k, from += channels) {
                const float weight = columns.weights[columnTap.weights + static_cast<size_t>(k)];
                for (int c = 0; c < channels; ++c)
                    to[c] += weight * from[c];
            }
        }
        row(y, scaled.data());
    }
}

} // namespace camera_detail
