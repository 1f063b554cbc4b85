#include "ScriptSupport.h"
#include "SlxProjectFiles.h"

#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLEffectReader.h"
#include "model/slx/Effect.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"
#include "python/utils/PythonInterpreter.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/TextureManager.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QVector3D>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace ScriptTest;
using namespace SlxTest;
using namespace Hueloom;
using namespace Hueloom::Solum;
using Hueloom::Python::Utils::PythonInterpreter;

namespace {

// The shaded sample: a flask with a rounded body and a cap, tessellated with
// normals and UVs and rasterised here into the passes a project holds, since
// the project renderer works from pre-rendered passes only.
const QSize kProductSize(1280, 720);
const int kSamples = 2; // per axis, for smooth part edges

struct Vertex
{
    QVector3D position;
    QVector3D normal;
    QVector2D uv;
};

struct Mesh
{
    std::vector<Vertex> vertices;
    std::vector<int> triangles;
};

// A surface of revolution around the y axis through the given profile (radius,
// height), sampled smoothly; normals come from the profile's tangent.
Mesh lathe(const std::vector<QVector2D> &profile, int steps, int segments)
{
    auto point = [&](float t) {
        // Catmull-Rom through the profile points.
        const float f = t * float(profile.size() - 1);
        const int i = std::min(int(f), int(profile.size()) - 2);
        const float s = f - float(i);
        const QVector2D p0 = profile[size_t(std::max(i - 1, 0))];
        const QVector2D p1 = profile[size_t(i)];
        const QVector2D p2 = profile[size_t(i + 1)];
        const QVector2D p3 = profile[size_t(std::min(i + 2, int(profile.size()) - 1))];
        return 0.5f
               * ((2.0f * p1) + (-p0 + p2) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s * s
                  + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * s * s * s);
    };
    Mesh mesh;
    for (int j = 0; j <= steps; ++j) {
        const float t = float(j) / float(steps);
        const QVector2D p = point(t);
        const float e = 1e-3f;
        const QVector2D d = point(std::min(1.0f, t + e)) - point(std::max(0.0f, t - e));
        QVector2D n(d.y(), -d.x());
        n.normalize();
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * float(M_PI) * float(i) / float(segments);
            Vertex v;
            v.position = QVector3D(p.x() * std::cos(a), p.y(), p.x() * std::sin(a));
            v.normal = QVector3D(n.x() * std::cos(a), n.y(), n.x() * std::sin(a)).normalized();
            v.uv = QVector2D(float(i) / float(segments), t);
            mesh.vertices.push_back(v);
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < segments; ++i) {
            const int a = j * row + i;
            mesh.triangles.insert(mesh.triangles.end(), {a, a + 1, a + row, a + 1, a + row + 1, a + row});
        }
    return mesh;
}

struct Sample
{
    float depth = std::numeric_limits<float>::infinity();
    int part = -1;
    QVector3D normal;
    QVector2D uv;
};

struct Camera
{
    QVector3D eye{0.0f, 1.55f, 4.6f};
    QVector3D target{0.0f, 0.92f, 0.0f};
    float focal = 1.0f / std::tan(float(M_PI) * 14.0f / 180.0f); // 28 degrees vertically

    // Screen position (samples) and view depth of a point.
    QVector3D project(const QVector3D &p, int width, int height) const
    {
        const QVector3D forward = (target - eye).normalized();
        const QVector3D right = QVector3D::crossProduct(forward, QVector3D(0, 1, 0)).normalized();
        const QVector3D up = QVector3D::crossProduct(right, forward);
        const QVector3D d = p - eye;
        const float z = QVector3D::dotProduct(d, forward);
        const float x = QVector3D::dotProduct(d, right) / z * focal;
        const float y = QVector3D::dotProduct(d, up) / z * focal;
        return QVector3D(width * 0.5f + x * height * 0.5f, height * 0.5f - y * height * 0.5f, z);
    }
};

void rasterise(const Mesh &mesh, int part, const Camera &camera, int width, int height, std::vector<Sample> &samples)
{
    std::vector<QVector3D> screen;
    for (const Vertex &v : mesh.vertices)
        screen.push_back(camera.project(v.position, width, height));
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int i[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
        const QVector3D a = screen[size_t(i[0])], b = screen[size_t(i[1])], c = screen[size_t(i[2])];
        const float area = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
        if (std::abs(area) < 1e-9f)
            continue;
        const int x0 = std::max(0, int(std::floor(std::min({a.x(), b.x(), c.x()}))));
        const int x1 = std::min(width - 1, int(std::ceil(std::max({a.x(), b.x(), c.x()}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y(), b.y(), c.y()}))));
        const int y1 = std::min(height - 1, int(std::ceil(std::max({a.y(), b.y(), c.y()}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float w0 = ((b.x() - px) * (c.y() - py) - (b.y() - py) * (c.x() - px)) / area;
                const float w1 = ((c.x() - px) * (a.y() - py) - (c.y() - py) * (a.x() - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                const float depth = w0 * a.z() + w1 * b.z() + w2 * c.z();
                Sample &s = samples[size_t(y * width + x)];
                if (depth >= s.depth)
                    continue;
                const Vertex &va = mesh.vertices[size_t(i[0])], &vb = mesh.vertices[size_t(i[1])],
                             &vc = mesh.vertices[size_t(i[2])];
                s.depth = depth;
                s.part = part;
                s.normal = (w0 * va.normal + w1 * vb.normal + w2 * vc.normal).normalized();
                s.uv = w0 * va.uv + w1 * vb.uv + w2 * vc.uv;
            }
    }
}

int byte(float value)
{
    return std::max(0, std::min(255, int(std::lround(value * 255.0f))));
}

// The passes of the two parts under a key light from the upper left and a
// weak fill from the right: per part its UV pass (UV in red and green,
// coverage in alpha), per light its light pass, and the view's alpha and
// normals.
struct Passes
{
    QImage uv[2];
    QImage key, fill, alpha, normals;
};

Passes bakePasses()
{
    // Radius and height of the profiles, bottom to top.
    const Mesh body = lathe({{0.0f, 0.0f},
                             {0.42f, 0.0f},
                             {0.56f, 0.06f},
                             {0.66f, 0.3f},
                             {0.68f, 0.58f},
                             {0.6f, 0.9f},
                             {0.4f, 1.18f},
                             {0.25f, 1.36f},
                             {0.22f, 1.5f}},
                            96, 128);
    const Mesh cap = lathe(
        {{0.0f, 1.44f}, {0.27f, 1.44f}, {0.3f, 1.5f}, {0.31f, 1.68f}, {0.29f, 1.8f}, {0.2f, 1.88f}, {0.0f, 1.91f}}, 48,
        128);
    const int width = kProductSize.width() * kSamples, height = kProductSize.height() * kSamples;
    std::vector<Sample> samples(size_t(width * height));
    const Camera camera;
    rasterise(body, 0, camera, width, height, samples);
    rasterise(cap, 1, camera, width, height, samples);

    const QVector3D key = QVector3D(-0.8f, 0.65f, 0.75f).normalized();
    const QVector3D fill = QVector3D(1.0f, 0.1f, 0.3f).normalized();
    Passes passes;
    for (QImage *image : {&passes.uv[0], &passes.uv[1], &passes.key, &passes.fill, &passes.alpha, &passes.normals}) {
        *image = QImage(kProductSize, QImage::Format_ARGB32);
        image->fill(0);
    }
    const float share = 1.0f / float(kSamples * kSamples);
    for (int y = 0; y < kProductSize.height(); ++y)
        for (int x = 0; x < kProductSize.width(); ++x) {
            float coverage[2] = {0, 0};
            QVector2D uv[2];
            QVector3D normal;
            float keyLight = 0, fillLight = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Sample &s = samples[size_t((y * kSamples + sy) * width + x * kSamples + sx)];
                    if (s.part < 0)
                        continue;
                    coverage[s.part] += share;
                    uv[s.part] += s.uv * share;
                    normal += s.normal * share;
                    keyLight += share * std::max(0.0f, QVector3D::dotProduct(s.normal, key));
                    fillLight += share * (0.05f + 0.22f * std::max(0.0f, QVector3D::dotProduct(s.normal, fill)));
                }
            const float total = coverage[0] + coverage[1];
            if (total <= 0)
                continue;
            for (int p = 0; p < 2; ++p)
                if (coverage[p] > 0) {
                    const QVector2D at = uv[p] / coverage[p];
                    passes.uv[p].setPixel(x, y, qRgba(byte(at.x()), byte(at.y()), 0, byte(coverage[p])));
                }
            // Light passes are light arriving where a part is, as opaque colour.
            const int k = byte(keyLight / total), f = byte(fillLight / total);
            passes.key.setPixel(x, y, qRgba(k, k, k, 255));
            passes.fill.setPixel(x, y, qRgba(f, f, f, 255));
            passes.alpha.setPixel(x, y, qRgba(byte(total), byte(total), byte(total), 255));
            const QVector3D n = normal.normalized() * 0.5f + QVector3D(0.5f, 0.5f, 0.5f);
            passes.normals.setPixel(x, y, qRgba(byte(n.x()), byte(n.y()), byte(n.z()), byte(total)));
        }
    return passes;
}

void registerShippedEffects()
{
    if (!EffectRegistry::Instance()->findEffect(QStringLiteral("backdrop")))
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
}

EffectSP effect(const char *id, const QVector<QPair<const char *, QVariant>> &values)
{
    EffectSP made = EffectRegistry::Instance()->createEffect(QString::fromLatin1(id));
    if (!made)
        return made;
    for (const auto &value : values)
        made->Object::setProperty(QString::fromLatin1(value.first), value.second);
    return made;
}

QVariant colour(float r, float g, float b)
{
    return QVariant::fromValue(QVector4D(r, g, b, 1.0f));
}

// The sample project of the looks script: the flask's body and cap with a
// material each, a key and a fill light, and three looks with their own
// materials and filters.
void writeProductProject(const QString &path)
{
    registerShippedEffects();
    ProjectSP project = createProjectFile(path);
    ASSERT_TRUE(project);
    project->setName(QStringLiteral("Flask"));
    project->setSize(kProductSize);
    setFrontView(*project, 0);

    QList<PartSP> parts;
    for (const int id : {1, 2}) {
        PartSP part(new Part(project.data()));
        part->setStringIdentifier(QString::number(id));
        part->setIdentifier(id);
        part->setName(id == 1 ? QStringLiteral("Body") : QStringLiteral("Cap"));
        part->insertToParent(project->partTree().data(), -1);
        parts << part;
    }
    project->setParts(parts);
    QVector<LightSP> lights;
    for (const int id : {1, 2}) {
        LightSP light(new Light());
        light->setStringIdentifier(QString::number(id));
        light->setIdentifier(id);
        light->setName(id == 1 ? QStringLiteral("Key") : QStringLiteral("Fill"));
        lights << light;
    }
    project->setLights(lights);

    const struct
    {
        const char *name;
        QColor body, cap;
    } variants[] = {{"Coral", QColor::fromRgbF(0.85, 0.25, 0.18), QColor::fromRgbF(0.95, 0.8, 0.55)},
                    {"Meadow", QColor::fromRgbF(0.2, 0.6, 0.25), QColor::fromRgbF(0.92, 0.92, 0.88)},
                    {"Ocean", QColor::fromRgbF(0.1, 0.3, 0.8), QColor::fromRgbF(0.75, 0.78, 0.82)}};
    QVector<MaterialSP> materials;
    int materialId = 1;
    for (const auto &variant : variants)
        for (const QColor &c : {variant.body, variant.cap}) {
            MaterialSP material(new Material());
            material->setIdentifier(materialId++);
            material->setName(QString::fromLatin1(variant.name)
                              + (materials.size() % 2 ? QStringLiteral(" cap") : QStringLiteral(" body")));
            material->setColor(c);
            materials << material;
        }
    project->setMaterials(materials);
    project->workingLook()->initFromProject();
    // A white key and a cooler fill; the looks start as copies of these.
    project->workingLook()->lightStates()[0]->setColor(QColor(Qt::white));
    project->workingLook()->lightStates()[1]->setColor(QColor::fromRgbF(0.85, 0.9, 1.0));

    // Each look has a filter of its own: a backdrop behind the flask and a
    // finishing effect.
    const QVector<QVector<EffectSP>> effects
        = {{effect("backdrop",
                   {{"uType", 1}, {"uColour1", colour(0.95f, 0.85f, 0.75f)}, {"uColour2", colour(0.55f, 0.35f, 0.3f)}}),
            effect("vignette", {{"uRadius", 0.55f}, {"uSoftness", 0.5f}, {"uOpacity", 0.6f}})},
           {effect("backdrop",
                   {{"uType", 2}, {"uColour1", colour(0.9f, 0.95f, 0.85f)}, {"uColour2", colour(0.35f, 0.5f, 0.3f)}})},
           {effect("backdrop", {{"uColour1", colour(0.12f, 0.16f, 0.28f)}}),
            effect("color-correct", {{"uSaturation", 1.4f}, {"uContrast", 1.15f}})}};
    QVector<FilterSP> filters;
    QVector<LookSP> looks;
    for (int i = 0; i < 3; ++i) {
        FilterSP filter(new Filter());
        filter->setIdentifier(i + 1);
        filter->setName(QString::fromLatin1(variants[i].name));
        QVector<EffectSP> own;
        for (const EffectSP &e : effects[i]) {
            ASSERT_TRUE(e) << "an effect of the sample is not registered";
            own << e;
        }
        filter->setEffects(own);
        filters << filter;
        project->setFilters(filters);
        LookSP look = project->createLook();
        look->setIdentifier(i + 1);
        look->setName(QString::fromLatin1(variants[i].name));
        look->partStates()[0]->setMaterial(materials[2 * i]);
        look->partStates()[1]->setMaterial(materials[2 * i + 1]);
        look->setFilter(filter);
        looks << look;
        project->setLooks(looks);
    }
    project->workingLook()->copyFrom(*looks[0]);

    const Passes passes = bakePasses();
    ProjectFile *file = project->projectFile();
    const QString frame = QStringLiteral("_0000.png");
    for (int p = 0; p < 2; ++p)
        ASSERT_TRUE(
            file->writeFile(QStringLiteral("Views/front/Materials/%1/UV").arg(p + 1) + frame, pngBytes(passes.uv[p])));
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/Lights/1/LightPass") + frame, pngBytes(passes.key)));
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/Lights/2/LightPass") + frame, pngBytes(passes.fill)));
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/ProjectPasses/Alpha") + frame, pngBytes(passes.alpha)));
    ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/ProjectPasses/Normals") + frame, pngBytes(passes.normals)));
    writeProjectXml(*project);
}

float luminance(QRgb c)
{
    return 0.2126f * float(qRed(c)) + 0.7152f * float(qGreen(c)) + 0.0722f * float(qBlue(c));
}

} // namespace

// Run with HUELOOM_WRITE_PRODUCT_SAMPLE=path to make the sample project of the
// looks script (apps/solum/scripts/samples/sample_looks.slx).
TEST(SampleProduct, WritesTheSampleProject)
{
    const QString path = qEnvironmentVariable("HUELOOM_WRITE_PRODUCT_SAMPLE");
    if (path.isEmpty())
        GTEST_SKIP() << "only run to write the sample project";
    QFile::remove(path);
    writeProductProject(path);
}

// The looks script renders the shipped sample as shaded images: light falls
// off across the curved body, the cap has its own colour, and each look its
// own materials and filter.
TEST(SampleProduct, TheLooksSampleRendersShadedLooksWithTheirFilters)
{
    ensureRenderSingletons();
    registerShippedEffects();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString scripts = QStringLiteral(HUELOOM_TEST_DATA_DIR "/../../scripts");
    const QString out = folder.filePath(QStringLiteral("out"));
    PythonInterpreter interpreter;
    EXPECT_EQ(
        lastLine(run(interpreter, QStringLiteral("import runpy\ng = runpy.run_path(%1)\n"
                                                 "print('exit', g['run']([%2, %3]))")
                                      .arg(quoted(scripts + QStringLiteral("/sample_3d_looks.py")),
                                           quoted(scripts + QStringLiteral("/samples/sample_looks.slx")), quoted(out))))
            .toStdString(),
        std::string("exit 0"));

    // Across the body's widest row, from where the key light from the left
    // meets it most to its far side.
    const int row = 430;
    QList<QImage> images;
    for (const char *name : {"Coral", "Meadow", "Ocean"}) {
        SCOPED_TRACE(name);
        const QImage image(out + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
        ASSERT_EQ(image.size(), kProductSize);
        images << image;
        // The body is not flat: the lit side is brighter than the middle,
        // the middle brighter than the far side, in small steps.
        const float lit = luminance(image.pixel(520, row));
        const float middle = luminance(image.pixel(680, row));
        const float far = luminance(image.pixel(800, row));
        EXPECT_GT(lit, middle + 4) << lit << " " << middle;
        EXPECT_GT(middle, far + 4) << middle << " " << far;
        int largestStep = 0;
        for (int x = 521; x <= 800; ++x)
            largestStep = std::max(largestStep, std::abs(qGray(image.pixel(x, row)) - qGray(image.pixel(x - 1, row))));
        EXPECT_LE(largestStep, 6) << "a step of " << largestStep << " in a smooth gradient";
        // The cap and the body have their own materials.
        const QColor cap(image.pixel(640, 142));
        const QColor body(image.pixel(600, row));
        EXPECT_GT(std::abs(cap.hsvHue() - body.hsvHue()) + std::abs(cap.saturation() - body.saturation()), 30);
    }
    // The looks differ on the product and in their backdrops.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            EXPECT_NE(images[i].pixel(600, row), images[j].pixel(600, row)) << i << " " << j;
            EXPECT_NE(images[i].pixel(40, 40), images[j].pixel(40, 40)) << i << " " << j;
        }
    // The first look's vignette darkens its corners against its centre backdrop.
    EXPECT_LT(luminance(images[0].pixel(5, 715)), luminance(images[0].pixel(200, 360)));
}
