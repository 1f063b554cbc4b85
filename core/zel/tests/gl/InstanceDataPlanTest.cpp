/*
 * Checks how a plan turns typed members into byte offsets, padding and GLSL text, and whether a
 * driver agrees with the result. Members and the storage mechanism are set first; registering the
 * plan with the process-wide registry then generates the header and code that the tests read back.
 * The first two tests run without the GL fixture and cover the uniform-block and texture-buffer
 * forms. The last one links the generated code and compares the block size reported by the driver.
 * Plans are handed to the registry and not deleted here.
 */
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"

#include "GLTestSupport.h"
#include "MessageCapture.h"
#include "gl/ShaderProgram.h"

#include <gtest/gtest.h>

using Oberline::Zel::InstanceDataPlan;
using Oberline::Zel::InstanceDataRegistry;

namespace {

// The two floats are added first but end up last, at 80 and 84, which makes the reordering by size
// visible.
InstanceDataPlan *objMaterial(const QString &name)
{
    auto *plan = new InstanceDataPlan(name);
    plan->addMember(InstanceDataPlan::eFloat, "Ns");
    plan->addMember(InstanceDataPlan::eFloat, "d");
    plan->addMember(InstanceDataPlan::eVec3, "Kd");
    plan->addMember(InstanceDataPlan::eVec3, "Ks");
    plan->addMember(InstanceDataPlan::eVec3, "Ke");
    plan->addMember(InstanceDataPlan::eTexture, "map_Ns");
    plan->addMember(InstanceDataPlan::eTexture, "map_Kd");
    plan->addMember(InstanceDataPlan::eTexture, "map_Ks");
    plan->addMember(InstanceDataPlan::eTexture, "map_Ke");
    return plan;
}

// Two matrices of 64 bytes make a 128-byte record, the divisor behind the array sizes expected in
// the GL test.
InstanceDataPlan *instanceInfo(const QString &name)
{
    auto *plan = new InstanceDataPlan(name);
    plan->addMember(InstanceDataPlan::eMat4, "ModelMatrix");
    plan->addMember(InstanceDataPlan::eMat4, "ModelNormalMatrix");
    return plan;
}

} // namespace

TEST(InstanceDataPlanTest, MaterialLayoutAndTexts)
{
    MessageCapture log;
    InstanceDataPlan *plan = objMaterial("OBJMaterial");
    InstanceDataRegistry::Instance().registerPlan(plan);

    // Three vec3 members take 16 bytes each, four tokens 8 each and two floats 4 each: 48 + 32 + 8
    // = 88, rounded up to 96, a multiple of 16.
    EXPECT_EQ(plan->totalDataSize(), 96u);
    const QList<QPair<QString, int>> offsets
        = {{"Kd", 0},      {"Ks", 16},     {"Ke", 32}, {"map_Ns", 48}, {"map_Kd", 56},
           {"map_Ks", 64}, {"map_Ke", 72}, {"Ns", 80}, {"d", 84}};
    for (const auto &row : offsets) {
        SCOPED_TRACE(row.first.toStdString());
        EXPECT_EQ(plan->offset(row.first), row.second);
    }
    EXPECT_EQ(plan->textureTokenOffsets(), QList<int>({48, 56, 64, 72}));
    // The 8 bytes from 88 to 96 are filled by floats named after their offsets, _dummy88 and
    // _dummy92. contains() knows the padding, while memberNames() lists just the nine members that
    // were added.
    EXPECT_TRUE(plan->contains("_dummy88"));
    EXPECT_EQ(plan->offset("_dummy88"), 0);
    EXPECT_EQ(plan->memberNames().size(), 9);
    // An unknown name yields size 0 but a real type, so the type alone does not tell whether a
    // member exists.
    EXPECT_EQ(plan->dataSize("unknown"), 0u);
    EXPECT_EQ(plan->dataType("unknown"), InstanceDataPlan::eTexture);

    const QString header = plan->glslh();
    EXPECT_TRUE(header.contains("#define OBJMATERIAL_ARRAY_SIZE 150\n")) << header.toStdString();
    EXPECT_TRUE(header.contains("#include \"TextureManager.glslh\"\n"));
    EXPECT_TRUE(header.contains("mediump vec3 getKd(void);\nmediump vec3 getKd( uint Index);\n"));
    const QString code = plan->glslc();
    // The struct holds a vec3 member as a vec4, which makes its 16 bytes explicit; the getter cuts
    // it back with .rgb.
    EXPECT_TRUE(code.contains("  mediump vec4 Kd;\n"));
    EXPECT_TRUE(code.contains("  float _dummy92;\n"));
    EXPECT_TRUE(code.contains("layout (std140) uniform u_OBJMaterialUniform{\n  OBJMaterial OBJMaterials[150];\n};\n"));
    EXPECT_TRUE(
        code.contains("mediump vec3 getKd(uint Index) { return OBJMaterials[ Index].Kd.rgb; } // off 16 0 (0:0)\n"
                      "mediump vec3 getKd(void)       { return getKd( uint(getDrawID())); }\n"))
        << code.toStdString();
    // The trailing remark gives size, offset and, in brackets, the 16-byte row and the 4-byte
    // component in it. Offset 56 is row 3 (48 bytes) plus 8 bytes, hence 3:2.
    EXPECT_TRUE(code.contains(
        "ZelTextureToken getMap_Kd(uint Index) { return OBJMaterials[ Index].map_Kd; } // off 8 56 (3:2)\n"));

    // Without loaded entry points the limits stay and a warning says so, unless
    // a context loaded them earlier in this process.
    if (!zgl::glGetIntegerv) {
        EXPECT_FALSE(log.lines(QtWarningMsg).isEmpty());
    }
    // Registration has already written 150 into the generated texts, so a new size at this point
    // would disagree with them; the call is reported as critical.
    plan->setArraySize(10);
    EXPECT_FALSE(log.lines(QtCriticalMsg).filter("setArraySize() can only be called before").isEmpty());
}

TEST(InstanceDataPlanTest, OrderPaddingAndTheTextureBufferForm)
{
    auto *plan = new InstanceDataPlan("ZelTestTexels");
    plan->addMember(InstanceDataPlan::eFloat, "early");
    plan->addMember(InstanceDataPlan::eVec4, "colour");
    plan->addMember(InstanceDataPlan::eBVec4, "flagsA");
    plan->addMember(InstanceDataPlan::eBVec4, "flagsB");
    plan->addMember(InstanceDataPlan::eMat4, "matrix");
    // The mechanism has to be chosen before registerPlan(), because it decides which form of code
    // is generated there.
    plan->setMechanism(InstanceDataPlan::eTextureBuffer);
    InstanceDataRegistry::Instance().registerPlan(plan);

    EXPECT_EQ(plan->offset("matrix"), 0);
    EXPECT_EQ(plan->offset("colour"), 64);
    EXPECT_EQ(plan->offset("early"), 80) << "a 4-byte member added first goes after the larger ones";
    EXPECT_EQ(plan->offset("flagsA"), 84);
    EXPECT_EQ(plan->offset("flagsB"), 88) << "same size and type keep the order of adding";
    EXPECT_EQ(plan->totalDataSize(), 96u);

    const QString code = plan->glslc();
    // One texel holds 16 bytes, so a 96-byte record spans 6 texels, and the colour at offset 64 is
    // fetched from texel 4.
    EXPECT_TRUE(code.contains(
        "uniform  samplerBuffer u_fZelTestTexelsSampler;\nuniform isamplerBuffer u_iZelTestTexelsSampler;\n"
        "#define TABLE_ENTRY_PIXEL_SIZE_ZelTestTexels uint(6)\n"));
    EXPECT_TRUE(code.contains(
        "texelFetch( u_fZelTestTexelsSampler, int( (Index * TABLE_ENTRY_PIXEL_SIZE_ZelTestTexels) + uint(4) )).xyzw;"));
    EXPECT_TRUE(code.contains("return mat4(texelFetch( u_fZelTestTexelsSampler, int( ((Index) * "
                              "TABLE_ENTRY_PIXEL_SIZE_ZelTestTexels) + uint(0) )),\n"));
    // Offset 84 is texel 5 (80 bytes) plus 4 bytes, so flagsA starts at component 1.
    EXPECT_TRUE(code.contains(
        "u_iZelTestTexelsSampler, int( (Index * TABLE_ENTRY_PIXEL_SIZE_ZelTestTexels) + uint(5) )).ERROR;"))
        << "a bvec4 away from component 0 cannot be read";

    // Members whose sizes do not add up to a multiple of 4 still end padded.
    auto *bools = new InstanceDataPlan("ZelTestBools");
    bools->addMember(InstanceDataPlan::eBool, "a");
    bools->addMember(InstanceDataPlan::eBVec2, "b");
    InstanceDataRegistry::Instance().registerPlan(bools);
    EXPECT_EQ(bools->totalDataSize(), 16u);
}

class InstanceDataPlanGLTest : public GLFixture
{ };

TEST_F(InstanceDataPlanGLTest, ProgramsAgreeWithTheLayout)
{
    InstanceDataPlan *info = instanceInfo("ZelTestInstanceInfo");
    InstanceDataRegistry::Instance().registerPlan(info);
    GLint limit = 0;
    zgl::glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &limit);
    // With a limit of 16384 bytes, 128 records fit and the array shrinks to 128; with 65536, 512
    // would fit and the default of 150 stays.
    EXPECT_EQ(info->arraySizeMax(), quint64(limit) / 128);
    EXPECT_EQ(info->arraySize(), qMin<quint64>(150, quint64(limit) / 128));

    QString code = info->glslc();
    // #include is not core GLSL, so the line is swapped for a small getDrawID(), which the getters
    // without an argument call.
    code.replace("#include \"ZelUtilities.glslh\"", "int getDrawID() { return gl_InstanceID; }");
    Oberline::Zel::ShaderProgram program;
    // One getter is called without an index and the other with one, so both generated overloads
    // must compile.
    program.addShader(GL_VERTEX_SHADER, code
                                            + "\nin vec4 position;\nvoid main() { gl_Position = getModelMatrix() * "
                                              "getModelNormalMatrix(0u) * position; }\n");
    program.addShader(GL_FRAGMENT_SHADER, "#version 150\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n");
    ASSERT_TRUE(program.link());

    GLint blockSize = 0;
    const GLuint index = zgl::glGetUniformBlockIndex(program.shaderProgramID(), "u_ZelTestInstanceInfoUniform");
    zgl::glGetActiveUniformBlockiv(program.shaderProgramID(), index, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
    // A std140 array of this record has a stride of 128 bytes, so 150 elements make a block of
    // 19200 bytes.
    EXPECT_EQ(quint64(blockSize), info->arraySize() * 128);

    // The capture starts after linking, so any message it holds comes from the layout check
    // itself.
    MessageCapture log;
    info->assertShaderProgram(&program);
    EXPECT_TRUE(log.messages().isEmpty()) << log.dump().toStdString();
}
