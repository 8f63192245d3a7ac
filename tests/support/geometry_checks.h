// Checks shared by the tests of the plane geometry: exact bits, points near enough, and the
// inverse map that reads a point back into a curve's own frame.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "entity_writer/geometry.h"

namespace qm::test {

inline std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

inline void expect_near(Vec2 got, Vec2 want, double eps, const std::string& label) {
    EXPECT_NEAR(got.x, want.x, eps) << label;
    EXPECT_NEAR(got.y, want.y, eps) << label;
}

inline void expect_near(Vec3 got, Vec3 want, double eps, const std::string& label) {
    EXPECT_NEAR(got.x, want.x, eps) << label;
    EXPECT_NEAR(got.y, want.y, eps) << label;
    EXPECT_NEAR(got.z, want.z, eps) << label;
}

// The inverse map, which reads a point back into a curve's own frame; empty when the map is
// singular or not finite.
inline std::optional<Affine2> inverse(const Affine2& m) {
    const double det = determinant(m);
    if (!is_finite(m) || det == 0 || !std::isfinite(det)) return std::nullopt;
    Affine2 r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    const Vec2 t = apply_linear(r, {m.e, m.f});
    r.e = -t.x;
    r.f = -t.y;
    if (!is_finite(r)) return std::nullopt;
    return r;
}

} // namespace qm::test
