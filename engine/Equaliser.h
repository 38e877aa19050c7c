// One equaliser band as the caller sets it, and its translation to the GStreamer element's terms.
#pragma once

#include <array>

#include <gst/gst.h>

namespace engine::detail {

struct BandValues {
    float centre = 8000.0f;   // Hz
    float width = 1.0f;       // octaves
    float gain = 1.0f;        // factor; 1.0 leaves the band flat
    bool bypass = false;      // flat without forgetting the values above
};

constexpr int BandCount = 10;
using Bands = std::array<BandValues, BandCount>;

// Sets one band object of an equalizer-nbands element, kept inside the element's ranges.
void applyBand(GObject* band, const BandValues& values);

} // namespace engine::detail
