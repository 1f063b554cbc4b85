// The blend pass on real GL: every mode against the compositing formulas
// computed here, on premultiplied colours, and its mode and brightness inputs.
#include "RenderPassTestSupport.h"

#include "gl/TextureManager.h"
#include "renderpasses/BlendRenderPass.h"
#include "renderpasses/PortValues.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Oberline::Zel;

namespace {

// Input numbers passed to setInput(), counted up from 0 to 4. The order has to agree with the
// pass's own inputs, since nothing but the number ties the two together.
enum Port
{
    Viewport = 0,
    FrameA,
    FrameB,
    Mode,
    Brightness
};

// The same as 1 - (1 - sa)(1 - da): alphas 0.5 and 0.8 give 0.9.
float unionAlpha(float sa, float da)
{
    return sa + da - sa * da;
}

// What each colour contributes where the other layer does not cover it. Colours are premultiplied,
// so sc already includes sa and must not be multiplied by it again. The separable modes add their
// overlap term to this.
float outside(float sc, float sa, float dc, float da)
{
    return sc * (1 - da) + dc * (1 - sa);
}

// One colour channel of a mode whose alpha is the union.
using Channel = std::function<float(float sc, float sa, float dc, float da)>;

// Hands f each colour channel together with both alphas, for modes that branch on a channel's
// value and so cannot be written as vector arithmetic.
QVector4D perChannel(const QVector4D &s, const QVector4D &d, const Channel &f)
{
    return QVector4D(f(s.x(), s.w(), d.x(), d.w()), f(s.y(), s.w(), d.y(), d.w()), f(s.z(), s.w(), d.z(), d.w()),
                     unionAlpha(s.w(), d.w()));
}

QVector4D withAlpha(const QVector3D &rgb, float a)
{
    return QVector4D(rgb, a);
}

// The result of each mode on premultiplied S (frame A) and D (frame B after brightness).
QVector4D reference(int mode, const QVector4D &S, const QVector4D &D)
{
    const QVector3D Sc = S.toVector3D(), Dc = D.toVector3D();
    const float Sa = S.w(), Da = D.w();
    // Vector form of outside(), used by the modes that need no branch per channel.
    const QVector3D out = Sc * (1 - Da) + Dc * (1 - Sa);
    auto cmin = [](QVector3D a, QVector3D b) {
        return QVector3D(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
    };
    auto cmax = [](QVector3D a, QVector3D b) {
        return QVector3D(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
    };
    switch (mode) {
    case 0:
        return QVector4D();
    case 1:
        return S;
    case 2:
        return D;
    case 3:
        return withAlpha(Sc + Dc * (1 - Sa), unionAlpha(Sa, Da));
    case 4:
        return withAlpha(Dc + Sc * (1 - Da), unionAlpha(Sa, Da));
    case 5:
        return withAlpha(Sc * Da, Sa * Da);
    case 6:
        return withAlpha(Dc * Sa, Da * Sa);
    case 7:
        return withAlpha(Sc * (1 - Da), Sa * (1 - Da));
    case 8:
        return withAlpha(Dc * (1 - Sa), Da * (1 - Sa));
    case 9:
        return withAlpha(Sc * Da + Dc * (1 - Sa), Da);
    case 10:
        return withAlpha(Dc * Sa + Sc * (1 - Da), Sa);
    case 11:
        return withAlpha(out, Sa + Da - 2 * Sa * Da);
    case 12:
        // Not clamped: pair 2 of the tables gives green 0.9 + 0.7 = 1.6 and alpha 2, and the
        // target has to keep both.
        return S + D;
    case 13:
        return withAlpha(Sc * Dc + out, unionAlpha(Sa, Da));
    case 14:
        return withAlpha(Sc + Dc - Sc * Dc, unionAlpha(Sa, Da));
    case 15:
        return perChannel(S, D, [](float sc, float sa, float dc, float da) {
            // Chooses by the destination, while case 20 has the same two formulas chosen by the
            // source. They meet at 2 * dc == da, so rounding at the boundary does no harm. Pair 0
            // red takes this branch: 2 * 0.1 * 0.2 + 0.1 * 0.2 + 0.2 * 0.5 = 0.16.
            if (2 * dc <= da)
                return 2 * sc * dc + outside(sc, sa, dc, da);
            return sc * (1 + da) + dc * (1 + sa) - 2 * sc * dc - sa * da;
        });
    case 16:
        return withAlpha(cmin(Sc * Da, Dc * Sa) + out, unionAlpha(Sa, Da));
    case 17:
        return withAlpha(cmax(Sc * Da, Dc * Sa) + out, unionAlpha(Sa, Da));
    case 18:
        return perChannel(S, D, [](float sc, float sa, float dc, float da) {
            // A full source channel would make sa - sc zero in the last formula, so both such
            // cases are settled before the division.
            if (sc == sa && dc == 0)
                return sc * (1 - da);
            if (sc == sa)
                return sa * da + outside(sc, sa, dc, da);
            return sa * da * std::min(1.0f, (dc / da) * sa / (sa - sc)) + outside(sc, sa, dc, da);
        });
    case 19:
        return perChannel(S, D, [](float sc, float sa, float dc, float da) {
            // The division by sc below needs the zero case handled first. Pair 2 red gets there:
            // sc is 0 and dc 0.6 differs from da 1, so the result is 0.6 * (1 - 1) = 0.
            if (sc == 0 && dc == da)
                return sa * da + dc * (1 - sa);
            if (sc == 0)
                return dc * (1 - sa);
            return sa * da * (1 - std::min(1.0f, (1 - dc / da) * sa / sc)) + outside(sc, sa, dc, da);
        });
    case 20:
        return perChannel(S, D, [](float sc, float sa, float dc, float da) {
            if (2 * sc <= sa)
                return 2 * sc * dc + outside(sc, sa, dc, da);
            return sc * (1 + da) + dc * (1 + sa) - sa * da - 2 * sc * dc;
        });
    case 21:
        return perChannel(S, D, [](float sc, float sa, float dc, float da) {
            // The destination colour with its alpha divided out. The three branches below are all
            // reached by pair 0: red has 2 * 0.1 <= 0.5, green is brighter than that over a dark 4
            // * 0.05 <= 0.8, and blue lies over 0.4, which takes the square root.
            const float m = dc / da;
            if (2 * sc <= sa)
                return dc * (sa + (2 * sc - sa) * (1 - m)) + outside(sc, sa, dc, da);
            if (4 * dc <= da)
                return da * (2 * sc - sa) * (16 * m * m * m - 12 * m * m - 3 * m) + sc - sc * da + dc;
            return da * (2 * sc - sa) * (std::sqrt(m) - m) + sc - sc * da + dc;
        });
    case 22:
        return withAlpha(Sc * Da + Dc * Sa - 2 * Sc * Dc + out, unionAlpha(Sa, Da));
    case 23:
        return withAlpha(Sc + Dc - 2 * cmin(Sc * Da, Dc * Sa), unionAlpha(Sa, Da));
    case 24:
        // The bracket is weighted by Sa * Da, the overlap. Equal source and destination channels
        // leave 0.5 there.
        return withAlpha(out + (QVector3D(0.5f, 0.5f, 0.5f) - 0.5f * (Dc - Sc)) * Sa * Da, unionAlpha(Sa, Da));
    case 25:
        return withAlpha(Sc * Dc, Sa * Da);
    // Values outside the table, such as 26 and -1, are expected to give transparent black, the
    // same as mode 0.
    default:
        return QVector4D();
    }
}

// Premultiplied pixel pairs chosen to reach both branches of the per-channel modes.
const std::vector<QVector4D> kSources
    = {{0.1f, 0.3f, 0.45f, 0.5f}, {0.6f, 0.2f, 0.7f, 0.75f}, {0.0f, 0.9f, 0.25f, 1.0f}, {0.05f, 0.1f, 0.2f, 0.25f}};
// Paired with kSources by index, so both tables need the same length. Alpha must stay above 0
// because several reference formulas divide by it.
const std::vector<QVector4D> kDestinations
    = {{0.2f, 0.05f, 0.4f, 0.8f}, {0.3f, 0.45f, 0.1f, 0.5f}, {0.6f, 0.7f, 0.9f, 1.0f}, {0.5f, 0.125f, 0.3f, 0.6f}};

// A pass together with the textures it reads. The unique_ptrs keep ownership while the inputs are
// built from raw pointers, so a and b must stay in place for as long as frames are drawn.
struct BlendRun
{
    BlendRenderPass pass;
    std::unique_ptr<Texture> a;
    std::unique_ptr<Texture> b;

    explicit BlendRun(BlendRenderPass::BlendMode mode)
        : pass(mode)
    {
    }
    BlendRun() = default;

    // Lays the pixels out as one row and sizes the viewport to src, so output pixel i blends
    // src[i] with dst[i]. dst should be as long as src.
    std::vector<QVector4D> run(const std::vector<QVector4D> &src, const std::vector<QVector4D> &dst)
    {
        a = makeRowTexture(src);
        b = makeRowTexture(dst);
        pass.setInput(Viewport, QRect(0, 0, int(src.size()), 1));
        pass.setInput(FrameA, textureValue(a.get()));
        pass.setInput(FrameB, textureValue(b.get()));
        return frame();
    }
    // Draws with the inputs as they stand, so a test can change one input and call it again. It
    // returns an empty vector if there is no output texture, which is why callers assert the size
    // before indexing.
    std::vector<QVector4D> frame()
    {
        // Declares one user of the output; the release of one reference after reading balances it.
        // The pixels are read first, while that reference is still held.
        pass.setNumOutputUsers(0, 1);
        pass.start(nullptr);
        Texture *out = portTexture(pass.output(0));
        if (!out)
            return {};
        std::vector<QVector4D> pixels = readTexture(out);
        TextureManager::Instance().releaseTempTextureRef(out, 1);
        return pixels;
    }
};

} // namespace

using BlendRenderPassTest = RenderPassFixture;

// The must-hold case: src + dst * (1 - src alpha) for alpha 0, 0.25, 0.5 and 1.
TEST_F(BlendRenderPassTest, SourceOverOnPremultipliedColours)
{
    const float alphas[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    std::vector<QVector4D> src, dst;
    for (float a : alphas) {
        // Colours are scaled by alpha to be premultiplied; at alpha 0 the source is all zeros.
        src.push_back(QVector4D(0.8f * a, 0.4f * a, 1.0f * a, a));
        dst.push_back(QVector4D(0.2f, 0.6f, 0.4f, 0.8f));
    }
    BlendRun run(BlendRenderPass::SrcOver);
    const std::vector<QVector4D> pixels = run.run(src, dst);
    ASSERT_EQ(pixels.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "source alpha " << alphas[i]);
        // For alpha 0.25 this is (0.2, 0.1, 0.25, 0.25) + 0.75 * (0.2, 0.6, 0.4, 0.8) = (0.35,
        // 0.55, 0.55, 0.85).
        const QVector4D expected(src[i].toVector3D() + dst[i].toVector3D() * (1 - alphas[i]),
                                 alphas[i] + dst[i].w() * (1 - alphas[i]));
        EXPECT_RGBA_NEAR(pixels[size_t(i)], expected, 2e-3);
    }
    // An opaque source hides the destination; a transparent one shows it.
    EXPECT_RGBA_NEAR(pixels[3], src[3], 2e-3);
    EXPECT_RGBA_NEAR(pixels[0], dst[0], 2e-3);
}

TEST_F(BlendRenderPassTest, EveryModeMatchesItsFormula)
{
    BlendRun run;
    run.a = makeRowTexture(kSources);
    run.b = makeRowTexture(kDestinations);
    run.pass.setInput(Viewport, QRect(0, 0, 4, 1));
    run.pass.setInput(FrameA, textureValue(run.a.get()));
    run.pass.setInput(FrameB, textureValue(run.b.get()));
    // The last round sends -1 in place of 27. Frames and viewport are set once above and stay in
    // force; only the mode changes between rounds.
    for (int mode = 0; mode <= 27; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << (mode == 27 ? -1 : mode));
        const int value = mode == 27 ? -1 : mode; // 26, 27 and -1: outside the table
        run.pass.setInput(Mode, value);
        const std::vector<QVector4D> pixels = run.frame();
        ASSERT_EQ(pixels.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "pixel " << i);
            // Half floats keep about three decimal digits.
            EXPECT_RGBA_NEAR(pixels[i], reference(value, kSources[i], kDestinations[i]), 3e-3);
        }
    }
}

TEST_F(BlendRenderPassTest, ModeAndBrightnessInputs)
{
    BlendRun run; // DstOver unless told otherwise
    // Neither the constructor nor the mode input names a mode here, so this is the pass's own
    // default.
    EXPECT_EQ(run.pass.blendMode(), BlendRenderPass::DstOver);
    std::vector<QVector4D> pixels = run.run(kSources, kDestinations);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_RGBA_NEAR(pixels[i], reference(BlendRenderPass::DstOver, kSources[i], kDestinations[i]), 3e-3);

    // The mode input sticks after it is emptied again.
    run.pass.setInput(Mode, int(BlendRenderPass::Screen));
    // Draws once with Screen set before the input is emptied; the pixels are not checked.
    run.frame();
    run.pass.setInput(Mode, QVariant());
    pixels = run.frame();
    EXPECT_EQ(run.pass.blendMode(), BlendRenderPass::Screen);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_RGBA_NEAR(pixels[i], reference(BlendRenderPass::Screen, kSources[i], kDestinations[i]), 3e-3);

    // Brightness scales all four components of B before blending.
    run.pass.setInput(Mode, int(BlendRenderPass::Dst));
    run.pass.setInput(Brightness, 0.5f);
    pixels = run.frame();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_RGBA_NEAR(pixels[i], kDestinations[i] * 0.5f, 2e-3);
    run.pass.setInput(Brightness, QStringLiteral("dim"));
    pixels = run.frame();
    // A brightness that is no number reads as 0.
    EXPECT_RGBA_NEAR(pixels[0], QVector4D(), 1e-6);
}

TEST_F(BlendRenderPassTest, MissingFramesAndEmptyViewports)
{
    // Without frame B, source over gives frame A unchanged.
    BlendRun run(BlendRenderPass::SrcOver);
    run.a = makeRowTexture(kSources);
    run.pass.setInput(Viewport, QRect(0, 0, 4, 1));
    run.pass.setInput(FrameA, textureValue(run.a.get()));
    // A value that holds no texture has to count as a missing frame. With a destination of zero, S
    // + 0 * (1 - Sa) is S.
    run.pass.setInput(FrameB, QStringLiteral("no texture"));
    std::vector<QVector4D> pixels = run.frame();
    ASSERT_EQ(pixels.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_RGBA_NEAR(pixels[i], kSources[i], 2e-3);

    // No frames and no viewport: a 1 x 1 transparent target, no GL error.
    BlendRun empty(BlendRenderPass::Add);
    pixels = empty.frame();
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_RGBA_NEAR(pixels[0], QVector4D(), 1e-6);
    EXPECT_EQ(empty.pass.errorCode(), 0u);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// The output has the viewport's size; a viewport away from the origin still fills it.
TEST_F(BlendRenderPassTest, AnOffsetViewportFillsTheWholeTarget)
{
    BlendRun run(BlendRenderPass::Src);
    // Draws first with the viewport at the origin, then moves it without changing its size. Pixel
    // 0 must still be kSources[0]: the offset must not shift the image inside the target.
    run.run(kSources, kDestinations);
    run.pass.setInput(Viewport, QRect(2, 1, 4, 1));
    const std::vector<QVector4D> pixels = run.frame();
    ASSERT_EQ(pixels.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_RGBA_NEAR(pixels[i], kSources[i], 2e-3);
}
