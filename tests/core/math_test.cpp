/*
 * Checks the matrix, vector, quaternion, general-matrix, pose and number-format helpers against
 * closed forms, hand-worked values and random inputs from fixed seeds. M4 stores floats in
 * column-major order while V3, Q and GM work in doubles, which is why tolerances differ between
 * the groups. Many tests take one route through the library and compare it with another, such as a
 * quaternion product with a matrix product. Edge cases have tables of their own: singular
 * matrices, half turns, gimbal lock and the limits of fixed notation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/math.h"
#include "support/math_expect.h"

namespace vantor {
namespace {

using test::m4Near;
using test::rotationNear;
using test::v3Near;

constexpr double kPi = std::numbers::pi;
// Rounding to float moves a value near 1 by up to about 6e-8, so this leaves room for several such
// errors to add up.
constexpr double kFloatTol = 2e-6;  // matrices hold floats

// Plain double triple loop over the column-major layout: the reference product.
M4 referenceProduct(const M4& a, const M4& b) {
  M4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += double(a.at(row, k)) * b.at(k, col);
      // Element (row, col) sits at col * 4 + row. The sum stays in double and is rounded once
      // here, which is what lets the comparison with multiply use a tolerance of 0.
      r.m[col * 4 + row] = static_cast<float>(s);
    }
  return r;
}

// Entries between -2 and 2 in all 16 places, so the bottom row takes part too, which rigid
// transforms would not test.
M4 randomMatrix(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-2, 2);
  M4 m;
  for (float& v : m.m) v = static_cast<float>(u(rng));
  return m;
}

// Three normal samples have no preferred direction, whereas samples from a cube would crowd
// towards its corners. The braces fix the order of the three draws, so a seed gives the same axis
// on each run of one library.
V3 randomUnit(std::mt19937& rng) {
  std::normal_distribution<double> n;
  return V3::normalize({n(rng), n(rng), n(rng)});
}

// ---- M4 ------------------------------------------------------------------------------------------

TEST(M4Test, MultiplyAppliesRightOperandFirst) {
  M4 t = M4::translate(1, 0, 0), r = M4::rotateZ(kPi / 2);
  // rotate first, then translate: x axis goes to y, then shifted by +x
  EXPECT_TRUE(v3Near(M4::transformPoint(M4::multiply(t, r), {1, 0, 0}), {1, 1, 0}, kFloatTol));
  // translate first, then rotate: (2, 0, 0) turned to (0, 2, 0)
  EXPECT_TRUE(v3Near(M4::transformPoint(M4::multiply(r, t), {1, 0, 0}), {0, 2, 0}, kFloatTol));
  EXPECT_TRUE(m4Near(t * r, M4::multiply(t, r), 0));
}

TEST(M4Test, MultiplyMatchesDoubleReferenceAndRoundsOnce) {
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    M4 a = randomMatrix(rng), b = randomMatrix(rng);
    EXPECT_TRUE(m4Near(M4::multiply(a, b), referenceProduct(a, b), 0)) << "case " << i;
  }
  // Row 0 of a is (1, 1, 1, 0), so element 0 is 1 + 2^-24 + 2^-24: float accumulation loses both small
  // terms; double keeps them and rounds once to 1 + 2^-23.
  M4 a, b;
  // Listed by columns: the three ones of row 0 are the entries 0, 4 and 8, and they meet the first
  // column (1, tiny, tiny, 0) of b.
  a.m = {1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1};
  float tiny = std::ldexp(1.0f, -24);
  b.m = {1, tiny, tiny, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(M4::multiply(a, b).m[0], 1.0f + std::ldexp(1.0f, -23));
}

TEST(M4Test, MultiplyAllIsLeftToRight) {
  M4 a = M4::translate(1, 2, 3), b = M4::rotateX(0.4), c = M4::scale(2, 3, 4);
  // Tolerance 0 demands the same grouping, since products rounded to float in another order can
  // differ in the last bit.
  EXPECT_TRUE(m4Near(M4::multiplyAll(a, b, c), M4::multiply(M4::multiply(a, b), c), 0));
  EXPECT_TRUE(m4Near(M4::multiplyAll(a), a, 0));
}

TEST(M4Test, ElementaryMatricesHaveTheDocumentedLayout) {
  double c = std::cos(0.3), s = std::sin(0.3);
  M4 z = M4::rotateZ(0.3), x = M4::rotateX(0.3), y = M4::rotateY(0.3);
  EXPECT_NEAR(z.at(0, 0), c, 1e-7);
  EXPECT_NEAR(z.at(0, 1), -s, 1e-7);
  EXPECT_NEAR(z.at(1, 0), s, 1e-7);
  EXPECT_NEAR(x.at(1, 2), -s, 1e-7);
  EXPECT_NEAR(x.at(2, 1), s, 1e-7);
  EXPECT_NEAR(y.at(0, 2), s, 1e-7);
  EXPECT_NEAR(y.at(2, 0), -s, 1e-7);
  // Right-handed: x→y about z, y→z about x, z→x about y.
  EXPECT_TRUE(v3Near(M4::transformDirection(M4::rotateZ(kPi / 2), {1, 0, 0}), {0, 1, 0}, kFloatTol));
  EXPECT_TRUE(v3Near(M4::transformDirection(M4::rotateX(kPi / 2), {0, 1, 0}), {0, 0, 1}, kFloatTol));
  EXPECT_TRUE(v3Near(M4::transformDirection(M4::rotateY(kPi / 2), {0, 0, 1}), {1, 0, 0}, kFloatTol));

  M4 t = M4::translate(1, 2, 3);
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  EXPECT_EQ(M4::getTranslation(t), (V3{1, 2, 3}));
  M4 sc = M4::scale(2, 3, 4);
  EXPECT_EQ(sc.m, (std::array<float, 16>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
}

TEST(M4Test, PointsGetTranslationDirectionsDoNot) {
  M4 m = M4::multiply(M4::translate(1, 2, 3), M4::scale(2, 2, 2));
  // Entry 3 is row 3 of column 0, so w would be 5 · 1 + 1 = 6. Dividing by it would turn the
  // expected (3, 4, 5) into about (0.5, 0.67, 0.83).
  m.m[3] = 5;  // a bottom row that is not 0 0 0 1 is ignored by the affine image
  EXPECT_TRUE(v3Near(M4::transformPoint(m, {1, 1, 1}), {3, 4, 5}, 1e-12));
  EXPECT_TRUE(v3Near(M4::transformDirection(m, {1, 1, 1}), {2, 2, 2}, 1e-12));
}

TEST(M4Test, Mat3IsUpperLeftColumnMajor) {
  M4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = float(i);
  // Entries 3, 7 and 11 belong to the bottom row and 12 to 15 to the translation column, so these
  // are left out.
  EXPECT_EQ(M4::mat3(m), (std::array<float, 9>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
}

TEST(M4Test, PerspectiveMatchesClosedFormAndMapsDepthRange) {
  // With f = 1, aspect 2, near 1 and far 3, entry 0 is 1 / 2, entry 10 is (3 + 1) / (1 - 3) = -2
  // and entry 14 is 2 · 3 · 1 / (1 - 3) = -3.
  M4 p = M4::perspective(kPi / 2, 2, 1, 3);  // f = 1
  M4 expected;
  expected.m = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
  EXPECT_TRUE(m4Near(p, expected, 1e-7));
  // The near plane lands on NDC −1 and the far plane on +1.
  auto ndcZ = [&](double z) {
    // The camera looks along -z, so clipW is -z. At z = -1 this gives (2 - 3) / 1 = -1, and at z =
    // -3 it gives (6 - 3) / 3 = 1.
    double clipZ = p.at(2, 2) * z + p.at(2, 3), clipW = p.at(3, 2) * z;
    return clipZ / clipW;
  };
  EXPECT_NEAR(ndcZ(-1), -1, 1e-6);
  EXPECT_NEAR(ndcZ(-3), 1, 1e-6);
}

TEST(M4Test, LookAtBuildsRowsAndTranslation) {
  // Eye on +x looking at the origin with z up: x = (0,1,0), y = (0,0,1), z = (1,0,0).
  M4 v = M4::lookAt({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
  M4 expected;
  expected.m = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 1};
  EXPECT_TRUE(m4Near(v, expected, 1e-7));
  // General case: the eye maps to the origin and the centre onto −z at the eye distance.
  V3 eye{3, -2, 5}, center{0.5, 1, -1};
  M4 w = M4::lookAt(eye, center, {0, 0, 1});
  EXPECT_TRUE(v3Near(M4::transformPoint(w, eye), {0, 0, 0}, 1e-5));
  EXPECT_TRUE(v3Near(M4::transformPoint(w, center), {0, 0, -V3::dist(eye, center)}, 1e-5));
  // matT inverts rigid transforms without a general inversion, so getting the identity shows that
  // the view's axes are perpendicular and of unit length.
  EXPECT_TRUE(m4Near(M4::multiply(matT(w), w), M4::identity(), kFloatTol));
}

TEST(M4Test, InvertGivesInverseOrIdentityWhenSingular) {
  std::mt19937 rng(11);
  for (int i = 0; i < 50; ++i) {
    M4 m = randomMatrix(rng);
    // Steps of 5 through the array hit the diagonal entries 0, 5, 10 and 15, lifting them to
    // between 3 and 7.
    for (int d = 0; d < 4; ++d) m.m[d * 5] += 5;  // diagonally dominant: well conditioned
    EXPECT_TRUE(m4Near(M4::multiply(M4::invert(m), m), M4::identity(), 1e-5)) << "case " << i;
  }
  M4 singular;
  singular.m = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 1, 2, 0};  // column 1 = 2 · column 0
  // The identity comes back without an error, so a caller cannot tell a singular input from one
  // whose inverse really is the identity.
  EXPECT_EQ(M4::invert(singular), M4::identity());
  M4 zero;
  zero.m.fill(0);
  EXPECT_EQ(M4::invert(zero), M4::identity());
  // A tiny but regular matrix (det 1e-15 < 1e-12) is treated as singular.
  EXPECT_EQ(M4::invert(M4::scale(1e-5, 1e-5, 1e-5)), M4::identity());
}

TEST(M4Test, FromQuatMatchesAxisAngleClosedForm) {
  // Rodrigues: R = cI + s[k]× + (1 − c)kkᵀ.
  V3 k = V3::normalize({1, -2, 0.5});
  double a = 1.1, c = std::cos(a), s = std::sin(a);
  M4 r = M4::fromQuat(Q::fromAxisAngle(k, a));
  double kk[3] = {k.x, k.y, k.z};
  // The matrix of v → k × v, written by rows. The expected entries use no quaternion code, so a
  // swapped sign in fromQuat shows up as a wrong off-diagonal entry.
  double cross[3][3] = {{0, -k.z, k.y}, {k.z, 0, -k.x}, {-k.y, k.x, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(r.at(i, j), (i == j ? c : 0) + s * cross[i][j] + (1 - c) * kk[i] * kk[j], 1e-7);
  EXPECT_EQ(M4::getTranslation(r), (V3{0, 0, 0}));
  EXPECT_EQ(r.at(3, 3), 1);
}

// ---- V3 ------------------------------------------------------------------------------------------

TEST(V3Test, Operations) {
  V3 a{1, 2, 3}, b{-4, 5, 0.5};
  EXPECT_EQ(V3::cross({1, 0, 0}, {0, 1, 0}), (V3{0, 0, 1}));  // right-handed
  // The cross product is (-14, -12.5, 13), and -14 - 25 + 39 is exactly 0 because these values
  // have exact binary forms.
  EXPECT_DOUBLE_EQ(V3::dot(V3::cross(a, b), a), 0);
  EXPECT_DOUBLE_EQ(V3::dot(a, b), -4 + 10 + 1.5);
  EXPECT_EQ(V3::lerp(a, b, 0.5), (V3{-1.5, 3.5, 1.75}));
  EXPECT_DOUBLE_EQ(V3::dist({1, 1, 1}, {4, 5, 1}), 5);
  EXPECT_DOUBLE_EQ(V3::len(V3::normalize(b)), 1);
  // A zero vector has no direction and stays zero; dividing by its length would give NaN.
  EXPECT_EQ(V3::normalize({0, 0, 0}), (V3{0, 0, 0}));
}

// ---- Q -------------------------------------------------------------------------------------------

TEST(QTest, MultiplyComposesLikeMatrices) {
  std::mt19937 rng(3);
  for (int i = 0; i < 20; ++i) {
    // The first angle runs from 0 to 5.7 and the second from 2.9 down to 1.0, so turns beyond π
    // are covered as well.
    Q a = Q::fromAxisAngle(randomUnit(rng), 0.3 * i), b = Q::fromAxisAngle(randomUnit(rng), 2.9 - 0.1 * i);
    EXPECT_TRUE(m4Near(M4::fromQuat(Q::multiply(a, b)), M4::multiply(M4::fromQuat(a), M4::fromQuat(b)), kFloatTol));
  }
  Q a = Q::fromAxisAngle(V3::normalize({1, 2, 3}), 0.7);
  // The conjugate of a unit quaternion is its inverse, so the product is the identity up to double
  // rounding.
  Q id = Q::multiply(a, Q::conjugate(a));
  EXPECT_NEAR(id.w, 1, 1e-15);
  EXPECT_NEAR(std::fabs(id.x) + std::fabs(id.y) + std::fabs(id.z), 0, 1e-15);
}

TEST(QTest, NormalizeKeepsZeroFinite) {
  // The order is x, y, z, w, and the length is 5: 3 / 5 and 4 / 5. The zero quaternion stays zero
  // instead of becoming NaN.
  Q n = Q::normalize({0, 3, 0, 4});
  EXPECT_DOUBLE_EQ(n.y, 0.6);
  EXPECT_DOUBLE_EQ(n.w, 0.8);
  EXPECT_EQ(Q::normalize({0, 0, 0, 0}), (Q{0, 0, 0, 0}));
}

TEST(QTest, SlerpFollowsTheShortestArc) {
  Q a = Q::fromAxisAngle(V3::normalize({1, 1, 0}), 0.8);
  // The same rotation as a with all signs flipped. Blending the two as they stand would cancel to
  // zero at the middle; taking the shortest arc has to give a itself.
  Q minusA{-a.x, -a.y, -a.z, -a.w};
  Q mid = Q::slerp(a, minusA, 0.5);
  EXPECT_NEAR(mid.x, a.x, 1e-15);
  EXPECT_NEAR(mid.y, a.y, 1e-15);
  EXPECT_NEAR(mid.z, a.z, 1e-15);
  EXPECT_NEAR(mid.w, a.w, 1e-15);

  // Between rotations about one axis, slerp is linear in angle: fraction t of the turn.
  V3 k = V3::normalize({0.2, -1, 0.4});
  // The turn grows by 2.0 - 0.4 = 1.6 rad, so t = 0.25 stands for an angle of 0.8. The ends 0 and
  // 1 must return the inputs.
  for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    Q s = Q::slerp(Q::fromAxisAngle(k, 0.4), Q::fromAxisAngle(k, 2.0), t);
    EXPECT_TRUE(m4Near(M4::fromQuat(s), axisAngleMat(k, 0.4 + 1.6 * t), kFloatTol)) << "t " << t;
  }
  // A turn of 3.5 rad one way is 2π − 3.5 the other: interpolation takes the short way.
  Q far = Q::slerp(Q::identity(), Q::fromAxisAngle({0, 0, 1}, 3.5), 0.5);
  // 2π - 3.5 is about 2.783, so halfway is about 1.392 rad in the negative direction, not 1.75 in
  // the positive one.
  EXPECT_TRUE(m4Near(M4::fromQuat(far), M4::rotateZ(-(2 * kPi - 3.5) / 2), kFloatTol));
  // Nearly equal inputs take the linear branch and still give a unit quaternion.
  Q b = Q::fromAxisAngle(V3::normalize({1, 1, 0}), 0.8 + 1e-5);
  Q near = Q::slerp(a, b, 0.5);
  EXPECT_NEAR(near.x * near.x + near.y * near.y + near.z * near.z + near.w * near.w, 1, 1e-15);
  EXPECT_TRUE(m4Near(M4::fromQuat(near), axisAngleMat({1, 1, 0}, 0.8 + 0.5e-5), 1e-7));
}

TEST(QTest, FromMat4CoversEveryBranch) {
  struct Case {
    const char* name;
    V3 axis;
    double angle;
  };
  // The trace of a rotation is 1 + 2 cos(angle): about 2.76 at 0.5 rad, but about -0.98 at 3.0
  // rad. At the large angles w is close to 0, so the conversion has to start from the largest
  // diagonal term, which the chosen axis decides.
  const Case cases[] = {
      {"trace > 0", {1, 2, 3}, 0.5},
      {"m00 largest", {1, 0.1, 0.05}, 3.0},
      {"m11 largest", {0.1, 1, 0.05}, 3.0},
      {"m22 largest", {0.05, 0.1, 1}, 3.0},
      {"half turn about x", {1, 0, 0}, kPi},
      {"half turn about y", {0, 1, 0}, kPi},
      {"half turn about z", {0, 0, 1}, kPi},
      // Equal diagonal terms fall through to the later branch (m00 = m11 here), which must still be right.
      {"m00 = m11 tie", {1, 1, 0}, kPi},
      {"identity", {0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    V3 k = V3::normalize(c.axis);
    M4 m = axisAngleMat(k, c.angle);
    Q q = Q::fromMat4(m);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-12) << c.name;
    EXPECT_TRUE(m4Near(M4::fromQuat(q), m, kFloatTol)) << c.name;
    // The same rotation up to sign: |⟨q, expected⟩| = 1.
    Q e = Q::fromAxisAngle(k, c.angle);
    EXPECT_NEAR(std::fabs(q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w), 1, 1e-6) << c.name;
  }
}

TEST(QTest, EulerConversions) {
  std::mt19937 rng(5);
  // Pitch stays within 1.5, short of π/2, and the other two angles within 3, short of π. Beyond
  // those limits the same rotation can come back as a different triple, and comparing angles would
  // fail.
  std::uniform_real_distribution<double> angle(-3, 3), pitch(-1.5, 1.5);
  for (int i = 0; i < 50; ++i) {
    V3 rpy{angle(rng), pitch(rng), angle(rng)};
    Q q = Q::fromEulerXYZ(rpy.x, rpy.y, rpy.z);
    EXPECT_TRUE(m4Near(M4::fromQuat(q), rpyToMat(rpy), kFloatTol)) << "case " << i;
    // A tolerance of 1e-9 is out of reach for a route through a float matrix, so this also guards
    // the double precision of toEulerXYZ.
    EXPECT_TRUE(v3Near(Q::toEulerXYZ(q), rpy, 1e-9)) << "case " << i;
  }
}

// ---- GM ------------------------------------------------------------------------------------------

TEST(GMTest, ProductsAndHelpers) {
  std::vector<double> a{1, 2, 3, 4, 5, 6};     // 2×3
  std::vector<double> b{7, 8, 9, 10, 11, 12};  // 3×2
  // GM matrices are stored by rows, unlike M4: the first entry is 1·7 + 2·9 + 3·11 = 58.
  EXPECT_EQ(GM::mul(a, 2, 3, b, 3, 2), (std::vector<double>{58, 64, 139, 154}));
  EXPECT_EQ(GM::transpose(a, 2, 3), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(GM::mulVec(a, 2, 3, std::vector<double>{1, 0, -1}), (std::vector<double>{-2, -2}));
  EXPECT_EQ(GM::addScaledIdentity(std::vector<double>{1, 2, 3, 4}, 2, 0.25), (std::vector<double>{1.25, 2, 3, 4.25}));
  EXPECT_EQ(GM::zeros(2, 3), std::vector<double>(6, 0.0));
}

TEST(GMTest, MulRejectsMismatchedDimensions) {
  std::vector<double> a(6, 1.0), b(6, 1.0), out(4);
  // ADD_FAILURE is reached when the call returns normally, so a missing exception fails the test
  // as surely as a wrong message.
  auto expectDimMismatch = [](auto call) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "dim mismatch");
    }
  };
  // The inner sizes 3 and 2 differ although both arrays hold six values, so the mismatch shows in
  // the dimensions passed and not in the lengths. The form that writes into a caller's buffer has
  // to check as well.
  expectDimMismatch([&] { GM::mul(a, 2, 3, b, 2, 3); });
  expectDimMismatch([&] { GM::mul(a, 2, 3, b, 2, 3, out); });
}

TEST(GMTest, InverseOfRegularMatrices) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = 6;
  // The buffers are reused by all trials, so values left over from the last one must not leak into
  // the next result.
  std::vector<double> a(n * n), inv(n * n), work(n * n), prod(n * n);
  for (int trial = 0; trial < 20; ++trial) {
    for (double& v : a) v = u(rng);
    GM::inverse(a, n, inv, work);
    GM::mul(a, n, n, inv, n, n, prod);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(prod[i * n + j], i == j ? 1 : 0, 1e-9) << trial;
    // The allocating form must agree bit for bit with the one that works in the caller's buffers.
    EXPECT_EQ(GM::inverse(a, n), inv);
  }
  // A zero on the diagonal needs the row swap.
  EXPECT_EQ(GM::inverse(std::vector<double>{0, 1, 1, 0}, 2), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ(GM::inverse(std::vector<double>{0, 2, 4, 0}, 2), (std::vector<double>{0, 0.25, 0.5, 0}));
}

TEST(GMTest, InverseOfSingularMatrixIsLargeButFinite) {
  for (const std::vector<double>& a : {std::vector<double>{1, 2, 2, 4}, std::vector<double>{0, 0, 0, 0},
                                       std::vector<double>{1, 1, 1, 1}}) {
    std::vector<double> inv = GM::inverse(a, 2);
    double largest = 0;
    for (double v : inv) {
      EXPECT_TRUE(std::isfinite(v));
      largest = std::max(largest, std::fabs(v));
    }
    // A vanishing pivot counts as 1e-12, so dividing by it gives entries around 1e12: a singular
    // input shows as huge numbers, not as an exception, infinity or NaN.
    EXPECT_GE(largest, 1e11);
  }
  // Worked by hand: pivot 2 swapped up, then the vanishing pivot replaced by 1e-12.
  std::vector<double> inv = GM::inverse(std::vector<double>{1, 2, 2, 4}, 2);
  // After the swap and scaling, row 0 is (1, 2 | 0, 0.5) and row 1 is (0, 0 | 1, -0.5). Dividing
  // row 1 by 1e-12 gives (1e12, -5e11), and taking it twice from row 0 leaves (-2e12, 1e12 + 0.5).
  EXPECT_DOUBLE_EQ(inv[0], -2e12);
  EXPECT_DOUBLE_EQ(inv[1], 1e12 + 0.5);
  EXPECT_DOUBLE_EQ(inv[2], 1e12);
  EXPECT_DOUBLE_EQ(inv[3], -5e11);
}

// ---- scalars and poses ---------------------------------------------------------------------------

TEST(ScalarTest, AnglesAndClamp) {
  EXPECT_DOUBLE_EQ(deg(kPi), 180);
  EXPECT_DOUBLE_EQ(rad(90), kPi / 2);
  EXPECT_EQ(clamp(5, 0, 1), 1);
  EXPECT_EQ(clamp(-5, 0, 1), 0);
  EXPECT_EQ(clamp(0.5, 0, 1), 0.5);
  EXPECT_EQ(clamp(2, 3, 1), 1);  // inverted bounds give the upper one
}

TEST(PoseTest, RpyToMatIsZYXProductOfElementaryRotations) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(-kPi, kPi);
  for (int i = 0; i < 50; ++i) {
    V3 rpy{u(rng), u(rng), u(rng)}, xyz{u(rng), u(rng), u(rng)};
    // The rightmost factor acts first: roll about x, then pitch about y, then yaw about z, all
    // about fixed axes.
    M4 expected = M4::multiplyAll(M4::rotateZ(rpy.z), M4::rotateY(rpy.y), M4::rotateX(rpy.x));
    EXPECT_TRUE(m4Near(rpyToMat(rpy), expected, kFloatTol)) << "case " << i;
    EXPECT_TRUE(m4Near(poseMat(xyz, rpy), M4::multiply(M4::translate(xyz), expected), kFloatTol)) << "case " << i;
    EXPECT_TRUE(m4Near(poseMat(Pose{xyz, rpy}), poseMat(xyz, rpy), 0));
  }
}

TEST(PoseTest, MatToRpyRoundTripsRandomRotations) {
  std::mt19937 rng(29);
  // Near a pitch of ±π/2 the cosine shrinks to about 1e-3 and magnifies the float error of 6e-8 to
  // about 6e-5 in roll and yaw. Hence the margin here and the 1e-4 tolerance for angles, while the
  // rotation itself is held to a tighter one.
  std::uniform_real_distribution<double> angle(-kPi, kPi), pitch(-kPi / 2 + 1e-3, kPi / 2 - 1e-3);
  for (int i = 0; i < 500; ++i) {
    V3 rpy{angle(rng), pitch(rng), angle(rng)};
    V3 back = matToRpy(rpyToMat(rpy));
    EXPECT_TRUE(v3Near(back, rpy, 1e-4)) << "case " << i;
    EXPECT_TRUE(rotationNear(rpyToMat(back), rpyToMat(rpy), kFloatTol)) << "case " << i;
  }
  // Arbitrary rotations (from random axis-angle) are described exactly and in range.
  for (int i = 0; i < 500; ++i) {
    M4 m = axisAngleMat(randomUnit(rng), angle(rng));
    V3 rpy = matToRpy(m);
    EXPECT_TRUE(rotationNear(rpyToMat(rpy), m, 4e-6)) << "case " << i;
    // Roll and yaw lie in (-π, π], open below and closed above, so a half turn has one spelling;
    // pitch may touch both of its ends.
    EXPECT_GT(rpy.x, -kPi);
    EXPECT_LE(rpy.x, kPi);
    EXPECT_GE(rpy.y, -kPi / 2);
    EXPECT_LE(rpy.y, kPi / 2);
    EXPECT_GT(rpy.z, -kPi);
    EXPECT_LE(rpy.z, kPi);
  }
}

TEST(PoseTest, MatToRpyAtGimbalLockPutsTheTurnIntoYaw) {
  struct Case {
    V3 rpy, expected;
  };
  // At pitch +π/2 the matrix depends on yaw minus roll alone, 0.2 - 0.3 = -0.1, and at -π/2 on
  // their sum, 0.5. Roll is set to 0 and yaw takes the rest; in the third case 2.5 + 2.0 = 4.5
  // wraps to about -1.783.
  const Case cases[] = {
      {{0.3, kPi / 2, 0.2}, {0, kPi / 2, -0.1}},
      {{0.3, -kPi / 2, 0.2}, {0, -kPi / 2, 0.5}},
      {{-2.0, kPi / 2, 2.5}, {0, kPi / 2, 4.5 - 2 * kPi}},  // wrapped into (−π, π]
  };
  for (const Case& c : cases) {
    M4 m = rpyToMat(c.rpy);
    V3 rpy = matToRpy(m);
    EXPECT_EQ(rpy.x, 0);
    EXPECT_TRUE(v3Near(rpy, c.expected, 1e-6));
    EXPECT_TRUE(rotationNear(rpyToMat(rpy), m, kFloatTol));
  }
}

TEST(PoseTest, MatToRpyReportsHalfTurnsAsPlusPi) {
  V3 rpy = matToRpy(M4::rotateZ(kPi));
  EXPECT_TRUE(v3Near(rpy, {0, 0, kPi}, 1e-6));
  // The sine of -π comes out as about -1.2e-16, from which a bare atan2 would return -π. The range
  // excludes that end, so the result has to be +π.
  rpy = matToRpy(M4::rotateX(-kPi));
  EXPECT_TRUE(v3Near(rpy, {kPi, 0, 0}, 1e-6));
  EXPECT_EQ(matToPose(poseMat({1, 2, 3}, {0.1, 0.2, 0.3})).xyz, (V3{1, 2, 3}));
}

TEST(PoseTest, MatTInvertsRigidTransforms) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> u(-3, 3);
  for (int i = 0; i < 50; ++i) {
    M4 m = poseMat({u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)});
    EXPECT_TRUE(m4Near(M4::multiply(matT(m), m), M4::identity(), 4e-6)) << "case " << i;
    EXPECT_TRUE(m4Near(M4::multiply(m, matT(m)), M4::identity(), 4e-6)) << "case " << i;
    // The shortcut for rigid transforms must agree with the general inverse.
    EXPECT_TRUE(m4Near(matT(m), M4::invert(m), 4e-6)) << "case " << i;
  }
  M4 m = poseMat({1, 2, 3}, {0.4, 0.5, 0.6});
  m.m[3] = 7;
  m.m[15] = 2;  // not rigid in the bottom row: the result still is
  // The bottom row, entries 3, 7, 11 and 15, has to be set to 0 0 0 1 and not derived from m,
  // whose own bottom row was spoilt above.
  M4 t = matT(m);
  EXPECT_EQ(t.m[3], 0);
  EXPECT_EQ(t.m[7], 0);
  EXPECT_EQ(t.m[11], 0);
  EXPECT_EQ(t.m[15], 1);
  M4 r = matRot(m);
  EXPECT_EQ(M4::getTranslation(r), (V3{0, 0, 0}));
  EXPECT_EQ(r.m[0], m.m[0]);
}

TEST(PoseTest, RotVecRecoversAxisTimesAngle) {
  std::mt19937 rng(37);
  // Kept away from both ends: near 0 the axis fades out, and at π the vectors k · π and -k · π
  // describe the same rotation, so the sign could not be compared.
  std::uniform_real_distribution<double> angle(1e-3, kPi - 1e-3);
  for (int i = 0; i < 200; ++i) {
    V3 k = randomUnit(rng);
    double a = angle(rng);
    EXPECT_TRUE(v3Near(rotVec(axisAngleMat(k, a)), k * a, 1e-5)) << "case " << i;
  }
  struct Case {
    const char* name;
    M4 m;
    V3 expected;
    double tol;
  };
  // At exactly π the off-diagonal differences that normally give the axis vanish, so it has to
  // come from the symmetric part, with a fixed choice of sign. Just below π the sign counts again:
  // the axis (0, -3, 4) must come out as (0, -0.6, 0.8) times the angle, which the last row writes
  // with both signs flipped.
  const Case cases[] = {
      {"identity", M4::identity(), {0, 0, 0}, 0},
      {"1e-10 rad", axisAngleMat({0, 0, 1}, 1e-10), {0, 0, 0}, 0},
      // Small angles whose cosine rounds to 1 in float still come out (the sine part carries them).
      {"1e-5 rad", axisAngleMat({0, 1, 0}, 1e-5), {0, 1e-5, 0}, 1e-11},
      {"1e-4 rad", axisAngleMat(V3::normalize({1, 1, 1}), 1e-4), V3::normalize({1, 1, 1}) * 1e-4, 1e-10},
      {"pi about y", M4::rotateY(kPi), {0, kPi, 0}, 1e-12},
      {"pi about x", M4::rotateX(kPi), {kPi, 0, 0}, 1e-12},
      {"pi about z", M4::rotateZ(kPi), {0, 0, kPi}, 1e-12},
      {"pi about (1,1,0)", axisAngleMat({1, 1, 0}, kPi), V3::normalize({1, 1, 0}) * kPi, 1e-6},
      {"pi - 1e-7 about (0,-3,4)", axisAngleMat({0, -3, 4}, kPi - 1e-7), V3{0, 0.6, -0.8} * -(kPi - 1e-7), 1e-5},
  };
  for (const Case& c : cases) EXPECT_TRUE(v3Near(rotVec(c.m), c.expected, c.tol)) << c.name;
  // The translation does not matter.
  EXPECT_TRUE(v3Near(rotVec(poseMat({4, 5, 6}, {0, 0, 0.5})), {0, 0, 0.5}, 1e-6));
}

TEST(PoseTest, AxisAngleMatNormalisesTheAxis) {
  // The axis length must not scale the turn, and a negative axis reverses it.
  EXPECT_TRUE(m4Near(axisAngleMat({0, 0, 5}, 0.7), M4::rotateZ(0.7), 1e-7));
  EXPECT_TRUE(m4Near(axisAngleMat({-2, 0, 0}, 0.7), M4::rotateX(-0.7), 1e-7));
}

// ---- nf ------------------------------------------------------------------------------------------

TEST(NumberFormatTest, Table) {
  struct Case {
    double v;
    const char* text;
  };
  // Values are cut to ten significant digits and lose trailing zeros: 12345678901 becomes
  // 1.234567890e10 and prints as 12345678900. Sizes from 1e-6 up to but not including 1e21 use
  // fixed notation, others an exponent, and a negative zero loses its sign.
  const Case cases[] = {
      {0.1 + 0.2, "0.3"},
      {-0.0, "0"},
      {0, "0"},
      {1e-7, "1e-7"},
      {2.5e-8, "2.5e-8"},
      {-2.5e-8, "-2.5e-8"},
      {1e-6, "0.000001"},
      {9.9999999999e-7, "0.000001"},  // rounds up into the fixed range
      {9.99e-7, "9.99e-7"},
      {123456.78901234, "123456.789"},
      {kPi / 2, "1.570796327"},
      {-kPi, "-3.141592654"},
      {250, "250"},
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {1e20, "100000000000000000000"},
      {9.999999999e20, "999999999900000000000"},  // the short digits padded, not the binary value's
      {-1.234567891e20, "-123456789100000000000"},
      {1e15 + 0.3, "1000000000000000"},
      {1e21, "1e+21"},
      {1.2345e25, "1.2345e+25"},
      {1e-300, "1e-300"},
      {12345678901.0, "12345678900"},
      {1e-20, "1e-20"},
      {1e-16 - 1e-32, "1e-16"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},  // ten digits would overflow
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(nf(c.v), c.text) << "value " << c.v;
}

TEST(NumberFormatTest, TextReadsBackAsTheTenDigitValue) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  // Covers sizes on both sides of the two switches in notation, 1e-6 and 1e21.
  std::uniform_int_distribution<int> exponent(-12, 25);
  for (int i = 0; i < 2000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    std::string s = nf(v);
    char tenDigits[40];
    // One digit before the point and nine after it make ten significant digits, an independent
    // reference for the value that nf should print.
    std::snprintf(tenDigits, sizeof tenDigits, "%.9e", v);
    double rounded = std::strtod(tenDigits, nullptr);
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), rounded) << s;
    EXPECT_EQ(s.find_first_of("E "), std::string::npos) << s;
    // Decided on the rounded value, since rounding can lift a number just under 1e-6 to the limit
    // and so into fixed notation.
    bool fixed = std::fabs(rounded) >= 1e-6 && std::fabs(rounded) < 1e21;
    EXPECT_EQ(s.find('e') == std::string::npos, fixed) << s;
    if (fixed && s.find('.') != std::string::npos) {
      // After a decimal point neither a padding zero nor the bare point may remain; whole numbers
      // such as 250 keep their zeros and are skipped by the condition above.
      EXPECT_NE(s.back(), '0') << s;
      EXPECT_NE(s.back(), '.') << s;
    }
  }
}

}  // namespace
}  // namespace vantor
