// Writes a small 3D project file for the program runs: one red part in the
// middle of a 320x240 frame, lit by one warm light, one saved look.
// Usage: HueloomSlxProjectWriter <path>
//        HueloomSlxProjectWriter --without-thumbnail <path>   (as a project made
//            elsewhere: no stored picture)
//        HueloomSlxProjectWriter --two-looks <path>   (a second look "Blue")
//        HueloomSlxProjectWriter --two-frames <path>   (the view runs over frames
//            7 and 8; in frame 8 the part is half as wide and half as tall)
//        HueloomSlxProjectWriter --showdeck-looks <path>   (the two-look project's
//            looks exported as a Showdeck looks file; the project itself is
//            written beside it as <path>.slx)
//        HueloomSlxProjectWriter --looks <path>   (prints the saved looks' names)
//        HueloomSlxProjectWriter --xml <path>   (prints the stored Project.xml)
#include "io/brookhold/SlxLoader.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>

using namespace Hueloom::Solum;

namespace {

const QSize kSize(320, 240);
const QRect kPart(80, 60, 160, 120);
const QRect kSmallPart(120, 90, 80, 60);

QByteArray png(const std::function<QRgb(int, int)> &colour)
{
    QImage image(kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            image.setPixel(x, y, colour(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--xml") {
        // The stored Project.xml as it is.
        SqlProjectFile file(QString::fromLocal8Bit(argv[2]));
        QString error;
        if (!file.open(&error, true)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QByteArray xml = file.readFile(QStringLiteral("Project.xml"));
        std::fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
        return 0;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--looks") {
        // Read from the stored Project.xml as written: the first look of
        // "looks" is the working look, the others the saved ones.
        SqlProjectFile file(QString::fromLocal8Bit(argv[2]));
        QString error;
        if (!file.open(&error, true)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QXmlStreamReader xml(file.readFile(QStringLiteral("Project.xml")));
        int depth = 0, looksDepth = -1, looks = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (xml.name() == QLatin1String("looks") && looksDepth < 0)
                    looksDepth = depth;
                else if (depth == looksDepth + 1 && xml.name() == QLatin1String("look") && looks++ > 0)
                    std::printf("%s\n", qPrintable(xml.attributes().value(QLatin1String("name")).toString()));
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == looksDepth)
                    looksDepth = -2;
                --depth;
            }
        }
        return xml.hasError() ? 1 : 0;
    }
    const QByteArray option = argc == 3 ? QByteArray(argv[1]) : QByteArray();
    const bool withoutThumbnail = option == "--without-thumbnail";
    const bool showdeckLooks = option == "--showdeck-looks";
    const bool twoLooks = option == "--two-looks" || showdeckLooks;
    const bool twoFrames = option == "--two-frames";
    if (argc != 2 && !withoutThumbnail && !twoLooks && !twoFrames) {
        std::fprintf(stderr, "usage: %s [--without-thumbnail | --two-looks | --two-frames | --showdeck-looks] <path>\n",
                     argv[0]);
        return 2;
    }
    const QString looksPath = showdeckLooks ? QString::fromLocal8Bit(argv[argc - 1]) : QString();
    const QString path = showdeckLooks ? looksPath + QStringLiteral(".slx") : QString::fromLocal8Bit(argv[argc - 1]);
    QFile::remove(path);
    {
        SolumtintFile container(path.toStdString());
        std::string error;
        if (!container.create(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    ProjectSP project(new Project());
    auto *file = new SqlProjectFile(path);
    QString error;
    if (!file->open(&error, false)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    project->setProjectFile(file);
    project->setSize(kSize);
    project->setReflectionsEnabled(false);
    // A view's passes are filed under its name.
    ViewSP view(new View());
    view->setName(QStringLiteral("front"));
    view->setStringIdentifier(QStringLiteral("front"));
    view->setStartFrame(7);
    view->setEndFrame(twoFrames ? 8 : 7);
    project->setViews({view});
    project->setCurrentView(view);
    project->setCurrentFrame(7);

    PartSP part(new Part());
    part->setStringIdentifier(QStringLiteral("1"));
    part->setIdentifier(1);
    part->setName(QStringLiteral("Body"));
    project->setParts({part});
    LightSP light(new Light());
    light->setStringIdentifier(QStringLiteral("1"));
    light->setIdentifier(1);
    light->setName(QStringLiteral("Key"));
    project->setLights({light});
    // Identifier 0 stands for "no material" in a look's part state.
    MaterialSP material(new Material());
    material->setIdentifier(1);
    material->setName(QStringLiteral("Red"));
    material->setColor(QColor::fromRgbF(0.8, 0.2, 0.2));
    MaterialSP blue(new Material());
    blue->setIdentifier(2);
    blue->setName(QStringLiteral("Blue"));
    blue->setColor(QColor::fromRgbF(0.1, 0.2, 0.9));
    project->setMaterials(twoLooks ? QVector<MaterialSP>{material, blue} : QVector<MaterialSP>{material});

    // Each frame has its own passes: the part covers `area` in it.
    const auto writeFrame = [&](const QString &frame, const QRect &area) {
        bool written
            = file->writeFile(QStringLiteral("Views/front/Materials/1/UV_%1.png").arg(frame),
                              png([&](int x, int y) { return area.contains(x, y) ? qRgba(128, 128, 0, 255) : 0; }));
        written = written
                  && file->writeFile(QStringLiteral("Views/front/Lights/1/LightPass_%1.png").arg(frame),
                                     png([](int, int) { return qRgba(200, 200, 200, 255); }));
        return written
               && file->writeFile(QStringLiteral("Views/front/ProjectPasses/Alpha_%1.png").arg(frame),
                                  png([&](int x, int y) {
                                      return area.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255);
                                  }));
    };
    bool ok = writeFrame(QStringLiteral("0007"), kPart);
    if (twoFrames)
        ok = ok && writeFrame(QStringLiteral("0008"), kSmallPart);

    LookSP working = project->workingLook();
    working->initFromProject();
    working->partStates().first()->setMaterial(material);
    working->lightStates().first()->setColor(QColor::fromRgbF(1.0, 0.9, 0.7));
    LookSP saved(new Look(project.data()));
    saved->setName(QStringLiteral("Original"));
    saved->setIdentifier(1);
    saved->copyFrom(*working);
    project->setLooks({saved});
    if (twoLooks) {
        // A second look with the part in blue.
        LookSP second(new Look(project.data()));
        second->setName(QStringLiteral("Blue"));
        second->setIdentifier(2);
        second->copyFrom(*working);
        second->partStates().first()->setMaterial(blue);
        project->setLooks({saved, second});
    }

    // Saved the way the program saves, so the file reads back as a saved one.
    if (ok) {
        Hueloom::Brookhold::SlxLoader loader;
        QString saveError;
        const Hueloom::ObjectPointer<Hueloom::Brookhold::Resource> resource(
            new Hueloom::Brookhold::Resource(nullptr, Hueloom::Brookhold::ResourceType_Slx));
        resource->setAsset(project);
        ok = loader.saveResource(resource.data(), path, saveError, false, nullptr)
             == Hueloom::Brookhold::AssetLoader::kNoError;
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(saveError));
    }
    if (!ok) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    // A new container starts at the oldest version; bring it to the current
    // one, so the program opens it without asking to upgrade.
    std::string upgradeError;
    if (project->isLegacyVersion() && !project->upgradeFile(upgradeError, path.toStdString())) {
        std::fprintf(stderr, "%s\n", upgradeError.c_str());
        return 1;
    }
    if (showdeckLooks && !project->exportLooks(looksPath, ShowdeckLooks, nullptr, {})) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(looksPath));
        return 1;
    }
    if (withoutThumbnail) {
        project = ProjectSP();
        SolumtintFile container(path.toStdString());
        std::string error;
        if (!container.open(error, false) || !container.removeFile(error, "thumbnail.png")) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
