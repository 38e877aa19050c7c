/*
 * Turns a band's centre, octave width and gain factor into the hertz and decibel properties of the
 * equaliser element, clamping each to the range that element declares.
 */
#include "engine/Equaliser.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

double clampToProperty(GObject* object, const char* name, double value)
{
    auto* spec = G_PARAM_SPEC_DOUBLE(g_object_class_find_property(G_OBJECT_GET_CLASS(object), name));
    return std::clamp(value, spec->minimum, spec->maximum);
}

} // namespace

void applyBand(GObject* band, const BandValues& values)
{
    const double centre = values.centre;
    // A band `width` octaves wide around the centre spans centre·2^(−w/2) .. centre·2^(w/2).
    const double bandwidth = centre * (std::exp2(values.width / 2.0) - std::exp2(-values.width / 2.0));
    // A factor of 2.0 gives about 6.02 dB; zero or less has no logarithm, so minus infinity goes
    // in and the clamp makes it the element's lowest gain.
    const double gainDb = values.bypass ? 0.0 : values.gain > 0.0f ? 20.0 * std::log10(values.gain) : -HUGE_VAL;
    g_object_set(band,
                 "freq", clampToProperty(band, "freq", centre),
                 "bandwidth", clampToProperty(band, "bandwidth", bandwidth),
                 "gain", clampToProperty(band, "gain", gainDb), nullptr);
}

} // namespace engine::detail
