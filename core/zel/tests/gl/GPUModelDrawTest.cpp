// GPU models drawn on a real driver: each instance where its transform puts
// it, face culling per instance, stencil per material, distance order, and the
// GL state a draw leaves behind. Pixels are read back.
#include "GLTestSupport.h"
#include "GPUModelTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"

#include <QVector4D>

#include <cmath>
#include <limits>
#include <memory>

using namespace Oberline::Zel;
using GPUModelTest::objectPlan;
using GPUModelTest::translation;

namespace {

// The %1 is filled with the plan's name before compiling. No projection is applied, so a transform
// places its square directly in clip space, and a translation of 0.5 is a quarter of the target's
// width.
const char *kVertex = "#version 150\n"
                      "#instancedata \"%1\"\n"
                      "in vec2 va_Vertex;\n"
                      "out vec4 vo_Color;\n"
                      "void main()\n"
                      "{\n"
                      "    gl_Position = getModelMatrix() * vec4(va_Vertex, 0.0, 1.0);\n"
                      "    vo_Color = getColor();\n"
                      "}\n";
const char *kFragment = "#version 150\n"
                        "in vec4 vo_Color;\n"
                        "out vec4 out_FragColor;\n"
                        "void main() { out_FragColor = vo_Color; }\n";

// At 16 pixels a side one pixel is 0.125 wide in clip space, so a square of half-size 0.125 covers
// two by two pixels. At x = -0.5 these are columns 3 and 4, and pixelAt picks column 4.
constexpr int kSize = 16;

// The program reads the instance's matrix and colour from the plan's records.
std::unique_ptr<ShaderProgram> instanceProgram(InstanceDataPlan *plan)
{
    // The vertex stage is put together from three sources: the shader above, the accessors
    // generated by the plan and a shared utility file. The output location is set first because GL
    // applies such bindings at link time. Link failures are not reported here, so each caller
    // asserts isLinked itself.
    auto program = std::make_unique<ShaderProgram>();
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, QString::fromLatin1(kVertex).arg(plan->name()));
    program->addShader(GL_VERTEX_SHADER, plan->glslc());
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    program->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(kFragment));
    program->compile();
    program->link();
    return program;
}

// A square of half-size 0.125 around the origin, wound counter-clockwise
// unless asked otherwise, with `commands` commands that all draw it.
DrawBuffers *square(int commands, bool clockwise = false)
{
    // Buffers and vertex array are created through the current device context, so a GL context has
    // to be current before this is called.
    QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
    const QVector<float> positions = {-0.125f, -0.125f, 0.125f, -0.125f, 0.125f, 0.125f, -0.125f, 0.125f};
    QSharedPointer<VertexArrayObject> vao = device->newVAO();
    QSharedPointer<BufferObject> vertices = device->newBuffer();
    vertices->setTarget(GL_ARRAY_BUFFER);
    vao->upload(QStringLiteral("va_Vertex"), vertices, positions, 2, GL_STATIC_DRAW);
    const QVector<unsigned short> ccw = {0, 1, 2, 0, 2, 3};
    // Swapping the last two indices of each triangle reverses its winding and leaves the covered
    // pixels the same.
    const QVector<unsigned short> cw = {0, 2, 1, 0, 3, 2};
    const QVector<unsigned short> &indices = clockwise ? cw : ccw;
    QSharedPointer<BufferObject> index = device->newBuffer();
    index->setTarget(GL_ELEMENT_ARRAY_BUFFER);
    {
        AutoBinder binder(index.data());
        index->uploadGLushortData(indices.constData(), indices.size(), GL_STATIC_DRAW);
    }
    // Returned as a raw pointer: the model it is added to deletes it, as models do by default.
    auto *buffers = new DrawBuffers;
    buffers->setVAO(vao);
    buffers->setPrimitiveType(GL_TRIANGLES);
    buffers->setIndexedDraw(index, indices.size(), GL_UNSIGNED_SHORT);
    // One command per instance, each with a count of 6, the two triangles of the square. What sets
    // the commands apart is the transform and the instance record, not the geometry.
    QVector<DrawElementsIndirectCommand> list(commands);
    for (DrawElementsIndirectCommand &command : list)
        command.count = 6;
    buffers->setDrawElementsIndirectCommands(list.constData(), list.size());
    return buffers;
}

// The pixel under the point (x, y) of clip space.
std::array<int, 4> pixelAt(const ColorTarget &target, float x, float y)
{
    // Maps -1..1 to 0..16 and truncates: -0.5 gives 4, 0 gives 8 and 0.5 gives 12. The coordinates
    // must stay below 1, which would give 16, one past the last pixel.
    return target.pixel(int((x + 1.0f) * 0.5f * kSize), int((y + 1.0f) * 0.5f * kSize));
}

void setColor(InstanceDataCollection *data, int instance, const QVector4D &color)
{
    // The components are copied to a plain array so that the record receives exactly four floats,
    // 16 bytes.
    const float values[4] = {color.x(), color.y(), color.z(), color.w()};
    data->set(instance, QStringLiteral("Color"), values, sizeof values);
}

// One drawable of `instances` squares, each placed by a transform of its own.
struct Model
{
    Model(InstanceDataPlan *plan, int instances, bool clockwise = false, quint64 flags = 0, int material = 1)
    {
        add(plan, instances, clockwise, flags, material);
    }
    // Each call creates one drawable with its own instance data and one root transform per
    // command. The transform and data lists run on across drawables, so the instance numbers used
    // by place() count through the whole scene, while the handle counts drawables.
    int add(InstanceDataPlan *plan, int instances, bool clockwise = false, quint64 flags = 0, int material = 1)
    {
        auto *data = new InstanceDataCollection(plan, quint64(instances));
        const int handle = model.add(square(instances, clockwise), material, nullptr, data, flags);
        for (int i = 0; i < instances; ++i) {
            const int t = model.addTransform(-1, QMatrix4x4());
            model.useTransform(handle, i, t);
            transforms.append(t);
            objectData.append(data);
        }
        return handle;
    }
    // Sets matrix and colour but leaves the transform dirty, so updateTransforms has to follow
    // before a draw. The transform is looked up by the scene-wide number, the colour record by the
    // number within the drawable.
    void place(int instance, const QMatrix4x4 &matrix, const QVector4D &color)
    {
        model.setLocalTransform(transforms.at(instance), matrix, false);
        setColor(objectData.at(instance), instance - firstOf(instance), color);
    }
    // Walks back while the neighbour shares the same collection, which works because add() appends
    // a drawable's instances together. With a drawable of two followed by one of one, instance 1
    // gives 0 and so record 1, while instance 2 gives 2 and so record 0.
    int firstOf(int instance) const
    {
        int first = instance;
        while (first > 0 && objectData.at(first - 1) == objectData.at(instance))
            --first;
        return first;
    }
    GPUModel model;
    QVector<int> transforms;
    // Holds the same pointer once per instance, for lookup; this struct does not delete them.
    QVector<InstanceDataCollection *> objectData;
};

const QVector4D kRed(1, 0, 0, 1);
const QVector4D kGreen(0, 1, 0, 1);
const QVector4D kBlue(0, 0, 1, 1);

} // namespace

class GPUModelDraw : public GLFixture
{ };

TEST_F(GPUModelDraw, TwoInstancesDrawAtTheirTransforms)
{
    // The two cases cover both ways of feeding instance data to the shader and, with them, both
    // forms of draw: one takes a texture manager argument, which may be null, the other has none.
    struct Case
    {
        const char *name;
        InstanceDataPlan::MechanismType mechanism;
        bool engineManager;
    };
    const Case cases[] = {
        {"uniform block, no texture manager", InstanceDataPlan::eUniformBuffer, false},
        {"buffer textures, engine texture manager", InstanceDataPlan::eTextureBuffer, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InstanceDataPlan *plan = objectPlan(c.mechanism);
        std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
        ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
        Model scene(plan, 2);
        scene.place(0, translation(-0.5f, 0.5f, 0), kRed);
        scene.place(1, translation(0.5f, -0.5f, 0), kGreen);
        ASSERT_TRUE(scene.model.updateTransforms());

        ColorTarget target(kSize, kSize);
        ASSERT_TRUE(target.complete());
        {
            // The program has to be bound for the length of the draw, and the scope releases it
            // before the pixels are read.
            AutoBinder binder(program.get());
            if (c.engineManager)
                EXPECT_TRUE(scene.model.draw(program.get(), 0, 0, WindingNone, false));
            else
                EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0));
        }
        EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0.5f), 255, 0, 0, 255);
        EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, -0.5f), 0, 255, 0, 255);
        // The centre and an unused corner must stay clear. If the transforms were ignored, both
        // squares would land on the centre.
        EXPECT_PIXEL_NEAR(pixelAt(target, 0.0f, 0.0f), 0, 0, 0, 0);
        EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, -0.5f), 0, 0, 0, 0);

        // Moved and hidden instances: the draw follows the model's state.
        scene.model.setLocalTransform(scene.transforms[0], translation(-0.5f, -0.5f, 0), false);
        // No cull is run after hiding the instance, so the draw itself has to take the visibility
        // into account. The clear below matters as well: without it the red square would remain at
        // its old place.
        scene.model.setVisibility(scene.transforms[1], 2);
        scene.model.updateTransforms();
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        {
            AutoBinder binder(program.get());
            EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0));
        }
        EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, -0.5f), 255, 0, 0, 255);
        EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0.5f), 0, 0, 0, 0);
        EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, -0.5f), 0, 0, 0, 0);
    }
}

TEST_F(GPUModelDraw, FaceCullingFollowsMirroringAndDoubleSidedDrawables)
{
    InstanceDataPlan *plan = objectPlan();
    std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    // A mirrored square, a back-facing double-sided one, then a back-facing one.
    Model scene(plan, 1);
    scene.add(plan, 1, true, GPUModel::kDrawableDoubleSided);
    scene.add(plan, 1, true);
    // Scaling x by -1 turns the counter-clockwise square clockwise on screen. It must still show,
    // so the model has to allow for the mirroring when it decides which side is the front.
    QMatrix4x4 mirrored = translation(-0.5f, 0, 0);
    mirrored.scale(-1.0f, 1.0f, 1.0f);
    scene.place(0, mirrored, kRed);
    scene.place(1, translation(0, 0, 0), kGreen);
    scene.place(2, translation(0.5f, 0, 0), kBlue);
    scene.model.updateTransforms();

    ColorTarget target(kSize, kSize);
    {
        AutoBinder binder(program.get());
        const WindingType winding = WindingCounterClockwise;
        EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0, winding, false));
    }
    EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0), 255, 0, 0, 255);
    EXPECT_PIXEL_NEAR(pixelAt(target, 0, 0), 0, 255, 0, 255);
    // The third square is clockwise, neither mirrored nor double-sided, so it is the one that gets
    // culled.
    EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, 0), 0, 0, 0, 0);
    GLint frontFace = 0;
    zgl::glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // The draw has to leave the front face counter-clockwise and culling off, whatever the
    // individual drawables needed.
    EXPECT_EQ(frontFace, GL_CCW);
    EXPECT_FALSE(zgl::glIsEnabled(GL_CULL_FACE));

    // Keeping the current state issues no culling call of its own: after the
    // double-sided drawable switched culling off, the back-facing one shows too.
    zgl::glClear(GL_COLOR_BUFFER_BIT);
    // Culling is switched on from outside so that there is a state to keep. The order of the
    // drawables matters here: the double-sided one comes before the back-facing one and switches
    // culling off for it too.
    zgl::glEnable(GL_CULL_FACE);
    {
        AutoBinder binder(program.get());
        const WindingType winding = WindingKeep;
        EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0, winding, false));
    }
    EXPECT_PIXEL_NEAR(pixelAt(target, 0, 0), 0, 255, 0, 255);
    EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, 0), 0, 0, 255, 255);
}

TEST_F(GPUModelDraw, TheTextureManagerIsBoundAroundDrawnDrawablesOnly)
{
    InstanceDataPlan *plan = objectPlan();
    std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    Model scene(plan, 2);
    scene.place(0, translation(-0.5f, 0, 0), kRed);
    scene.place(1, translation(0.5f, 0, 0), kGreen);
    scene.model.updateTransforms();
    ColorTarget target(kSize, kSize);

    GPUModelTest::RecordingTextureManager manager;
    {
        AutoBinder binder(program.get());
        EXPECT_TRUE(scene.model.draw(program.get(), &manager, 0, 0));
    }
    EXPECT_EQ(manager.programBinds, QList<ShaderProgram *>{program.get()});
    EXPECT_EQ(manager.programUnbinds, QList<ShaderProgram *>{program.get()});
    // One token bind for two instances: textures are bound per drawable, not per command.
    EXPECT_EQ(manager.tokenBinds.size(), 1);
    EXPECT_EQ(manager.tokenUnbinds.size(), 1);

    // All commands hidden and culled: the drawable is skipped and binds nothing.
    scene.model.setVisibility(scene.transforms[0], 2);
    scene.model.setVisibility(scene.transforms[1], 2);
    // The cull is what marks the commands, and a drawable with all its commands marked is skipped.
    // Returning true below shows that a draw with nothing to do still counts as a success.
    EXPECT_EQ(scene.model.visibilityCull(), 2);
    GPUModelTest::RecordingTextureManager idle;
    zgl::glClear(GL_COLOR_BUFFER_BIT);
    {
        AutoBinder binder(program.get());
        EXPECT_TRUE(scene.model.draw(program.get(), &idle, 0, 0));
    }
    EXPECT_TRUE(idle.programBinds.isEmpty());
    EXPECT_TRUE(idle.tokenBinds.isEmpty());
    EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0), 0, 0, 0, 0);
}

TEST_F(GPUModelDraw, EachMaterialWritesItsStencilValue)
{
    InstanceDataPlan *plan = objectPlan();
    std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    // The stencil value written is the material plus one, so material 1 gives 2 and material 3
    // gives 4. That keeps each of them apart from the cleared value 0.
    Model scene(plan, 1, false, 0, 1);
    scene.add(plan, 1, false, 0, 3);
    // Filtered out below: its group must not set a stencil reference.
    scene.add(plan, 1, false, 0x10, 7);
    scene.place(0, translation(-0.5f, 0, 0), kRed);
    scene.place(1, translation(0.5f, 0, 0), kGreen);
    scene.place(2, translation(0, 0.5f, 0), kBlue);
    scene.model.updateTransforms();

    ColorTarget target(kSize, kSize);
    GLuint stencil = 0;
    zgl::glGenRenderbuffers(1, &stencil);
    zgl::glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    zgl::glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    // This attaches to whichever framebuffer is bound, so it relies on the colour target above
    // still being the bound one. Completeness is checked after this, with both attachments in
    // place.
    zgl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    ASSERT_TRUE(target.complete());
    // Fresh renderbuffer storage has undefined content, so without this clear the checks for 0
    // would mean nothing.
    zgl::glClear(GL_STENCIL_BUFFER_BIT);
    {
        AutoBinder binder(program.get());
        // The filter asks for bit 0x10 to be 0, which leaves out the third drawable.
        EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0x10, WindingKeep, true));
    }
    auto stencilAt = [](float x, float y) {
        GLuint value = 0;
        zgl::glReadPixels(int((x + 1.0f) * 0.5f * kSize), int((y + 1.0f) * 0.5f * kSize), 1, 1, GL_DEPTH_STENCIL,
                          GL_UNSIGNED_INT_24_8, &value);
        // In this packed format the depth takes the upper 24 bits and the stencil the lower 8, so
        // the mask drops the depth.
        return int(value & 0xFF);
    };
    EXPECT_EQ(stencilAt(-0.5f, 0), 2);
    EXPECT_EQ(stencilAt(0.5f, 0), 4);
    EXPECT_EQ(stencilAt(0, 0.5f), 0);
    EXPECT_EQ(stencilAt(0, -0.5f), 0);
    GLint reference = 0;
    zgl::glGetIntegerv(GL_STENCIL_REF, &reference);
    // Either group may have been drawn last, so both values are accepted. An 8 would show that the
    // filtered group of material 7 had set its reference.
    EXPECT_TRUE(reference == 2 || reference == 4) << reference;
    EXPECT_FALSE(zgl::glIsEnabled(GL_STENCIL_TEST));
    zgl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    zgl::glDeleteRenderbuffers(1, &stencil);
}

TEST_F(GPUModelDraw, InstancesAreDrawnNearestFirstWhenAskedTo)
{
    InstanceDataPlan *plan = objectPlan();
    std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    const GPUModel::BoundingBox box = [] {
        GPUModel::BoundingBox b;
        for (int axis = 0; axis < 3; ++axis) {
            b.min[axis] = -0.125f;
            b.max[axis] = 0.125f;
        }
        return b;
    }();
    // The reference point is the negated translation of the matrix's inverse: (0, 0, -5).
    const QMatrix4x4 view = translation(0, 0, -5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A comparison with NaN is false both ways, so a plain less-than would treat this instance as
    // equal to both neighbours although they differ, and sorting needs a consistent order.
    QMatrix4x4 broken;
    broken.fill(nan);
    struct Case
    {
        const char *name;
        float redZ, greenZ;
        std::array<int, 4> expected; // the farther one is drawn last and stays
    };
    const Case cases[] = {
        {"red nearer", -0.5f, 0.5f, {0, 255, 0, 255}},
        {"green nearer", 0.5f, -0.5f, {255, 0, 0, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A NaN instance between them sorts last and must not upset the order.
        Model scene(plan, 3, false, GPUModel::kDrawableSortByDistance);
        // Each instance gets a box, and all three stand at the same x and y. The target has no
        // depth buffer, so the draw order alone decides which colour stays.
        scene.model.loadBoundingBoxes(&box, 1);
        for (int i = 0; i < 3; ++i)
            scene.model.useBoundingBox(0, i, 0);
        scene.place(0, translation(0, 0, c.redZ), kRed);
        scene.place(1, broken, kBlue);
        scene.place(2, translation(0, 0, c.greenZ), kGreen);
        scene.model.updateTransforms();
        ColorTarget target(kSize, kSize);
        {
            AutoBinder binder(program.get());
            EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0, WindingKeep, &view, false));
        }
        const std::array<int, 4> pixel = pixelAt(target, 0, 0);
        EXPECT_PIXEL_NEAR(pixel, c.expected[0], c.expected[1], c.expected[2], c.expected[3]);
    }
}

TEST_F(GPUModelDraw, MaterialGroupsKeepTheirDrawablesThroughASort)
{
    InstanceDataPlan *plan = objectPlan();
    std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    // Flags 9 come before flags 5 here, so the sort swaps the two drawables. If the material
    // groups kept the old positions, asking for material 1 would draw the green square instead of
    // the red one.
    Model scene(plan, 1, false, 9, 1);
    scene.add(plan, 1, false, 5, 2);
    scene.place(0, translation(-0.5f, 0, 0), kRed);
    scene.place(1, translation(0.5f, 0, 0), kGreen);
    scene.model.updateTransforms();
    scene.model.sortDrawablesByFlags();

    ColorTarget target(kSize, kSize);
    {
        AutoBinder binder(program.get());
        const WindingType winding = WindingKeep;
        EXPECT_TRUE(scene.model.drawMaterials(program.get(), nullptr, 0, 0, winding, nullptr, {1}));
    }
    EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0), 255, 0, 0, 255);
    EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, 0), 0, 0, 0, 0);

    zgl::glClear(GL_COLOR_BUFFER_BIT);
    {
        AutoBinder binder(program.get());
        // The complement of the draw above: the same list now names what to leave out, so just
        // material 2 appears.
        EXPECT_TRUE(scene.model.drawExclude(program.get(), nullptr, 0, 0, WindingKeep, nullptr, {1}));
    }
    EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0), 0, 0, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, 0), 0, 255, 0, 255);
}

TEST_F(GPUModelDraw, SimpleDrawIgnoresCullingAndVisibility)
{
    InstanceDataPlan *plan = objectPlan();
    std::unique_ptr<ShaderProgram> program = instanceProgram(plan);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    Model scene(plan, 2);
    scene.place(0, translation(-0.5f, 0, 0), kRed);
    scene.place(1, translation(0.5f, 0, 0), kGreen);
    scene.model.updateTransforms();
    scene.model.setVisibility(scene.transforms[1], 2);
    // This replaces the whole flag set, so bit 16 is on and the four default bits are off. The
    // hidden instance is expected to show, where a draw with the default flags leaves it out.
    scene.model.setFeatureFlags(16);

    ColorTarget target(kSize, kSize);
    {
        AutoBinder binder(program.get());
        EXPECT_TRUE(scene.model.draw(program.get(), nullptr, 0, 0));
    }
    EXPECT_PIXEL_NEAR(pixelAt(target, -0.5f, 0), 255, 0, 0, 255);
    EXPECT_PIXEL_NEAR(pixelAt(target, 0.5f, 0), 0, 255, 0, 255);
}

TEST_F(GPUModelDraw, EveryContextThatDrawsGetsPrimitiveRestart)
{
    // Even a model without drawables, drawn with a null program, has to switch primitive restart
    // on.
    GPUModel empty;
    EXPECT_TRUE(empty.draw(nullptr, nullptr, 0, 0));
    EXPECT_TRUE(zgl::glIsEnabled(GL_PRIMITIVE_RESTART));

    HueloomTest::TestGLContext second;
    ASSERT_TRUE(second.isValid());
    // The second context is current now and still has GL's default, since this state belongs to
    // each context. Remembering once per process that it was set would leave this context without
    // it.
    EXPECT_FALSE(zgl::glIsEnabled(GL_PRIMITIVE_RESTART));
    EXPECT_TRUE(empty.draw(nullptr, nullptr, 0, 0));
    EXPECT_TRUE(zgl::glIsEnabled(GL_PRIMITIVE_RESTART));
    GLint index = 0;
    zgl::glGetIntegerv(GL_PRIMITIVE_RESTART_INDEX, &index);
    // The query returns a signed integer, in which the all-ones index may read as -1, hence the
    // cast.
    EXPECT_EQ(GLuint(index), 0xFFFFFFFFu);
    EXPECT_TRUE(empty.drawSimple(nullptr, nullptr, 0, 0));
}
