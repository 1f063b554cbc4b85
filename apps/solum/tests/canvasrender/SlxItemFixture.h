/*
 * Builds a small 3D project in a container file on disk and hangs it, next to a palette of three
 * colours, into the project tree the base fixture provides. SetUp() writes the project's passes as
 * PNG entries through write(), so what a render shows follows from images painted in code. A test
 * then puts a 3D item on a sheet with addSlxItem(), takes the item's state in one variation from
 * stateOf() and colours parts with swatch(). A state belongs to an item and a variation together,
 * so a further variation is coloured through its own state, as colourParts() does.
 */
#pragma once

#include "ExportTestSupport.h"

#include "base/AsyncJobManager.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/items/obvaluetotext.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/oboperations.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/TextureSetup.h"
#include "model/slx/View.h"
#include "model/vars/ResourceVariations.h"
#include "renderer/opengl/TextureManager.h"

#include <QBuffer>
#include <QSignalSpy>

namespace SlxTest {

using namespace ExportTest;
using Hueloom::Solum::LookSP;
using Hueloom::Solum::PartSP;

// One size for the project, its passes and the items. Columns 0 to 15 show part 1 and columns 16
// to 31 part 2, so tests sample (4, 8) and (28, 8); another size would move those points.
const QSize kSize(32, 16);

inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Asks colour for one value per pixel. The image keeps plain, not premultiplied, ARGB, so 0u means
// a fully transparent pixel.
inline QImage paint(const std::function<QRgb(int, int)> &colour)
{
    QImage image(kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

// A 3D project in a real container: part 1 covers the left half of the
// frame, part 2 the right half, lit evenly; three ordinary looks and one
// minimal look.
class SlxItemFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in here makes GoogleTest skip the test body, so tests may use the
        // members below without checking them again.
        ExportFixture::SetUp();
        // The texture manager is a singleton and may still exist from an earlier test. It is
        // created when absent, and its cache is emptied so that no texture of another test's
        // project is found in it.
        if (!OpenGL::TextureManager::InstancePtr())
            OpenGL::TextureManager::CreateSingleton();
        OpenGL::TextureManager::Instance().clearTextureCache();
        ASSERT_TRUE(containerDir.isValid());
        const QString path = containerDir.filePath(QStringLiteral("car.slx"));
        {
            // The block ends the life of this container object before SqlProjectFile opens the
            // same path below.
            Solum::SolumtintFile container(path.toStdString());
            std::string error;
            ASSERT_TRUE(container.create(error)) << error;
        }
        slx = Solum::ProjectSP(new Solum::Project());
        auto *file = new Solum::SqlProjectFile(path);
        QString error;
        ASSERT_TRUE(file->open(&error, false)) << error.toStdString();
        slx->setProjectFile(file);
        slx->setSize(kSize);
        const Solum::ViewSP view(new Solum::View());
        // The identifier is part of the entry paths: view "front" at frame 0 reads entries such as
        // "Views/front/Materials/1/UV_0000.png". Renaming the view or moving the frame needs
        // entries to match.
        view->setStringIdentifier(QStringLiteral("front"));
        view->setStartFrame(0);
        slx->setViews({view});
        slx->setCurrentView(view);
        slx->setCurrentFrame(0);
        slx->setReflectionsEnabled(false);
        QList<PartSP> parts;
        for (int i = 1; i <= 2; ++i) {
            PartSP part(new Solum::Part(slx.data()));
            part->setIdentifier(i);
            part->setStringIdentifier(QString::number(i));
            part->setName(i == 1 ? QStringLiteral("Door") : QStringLiteral("Roof"));
            part->insertToParent(slx->partTree().data(), -1);
            parts << part;
            const bool left = i == 1;
            // The comparison with left flips the half for part 2. At x = 3 part 1 gives true ==
            // true and is painted, part 2 gives true == false and stays transparent; at x = 20 it
            // is the other way round.
            write(QStringLiteral("Views/front/Materials/%1/UV_0000.png").arg(i),
                  paint([left](int x, int) { return (x < kSize.width() / 2) == left ? qRgba(128, 128, 0, 255) : 0u; }));
        }
        // The two parts carry different keys, so a table of the parts has a column for each key
        // and an empty cell where a part lacks it.
        parts[0]->setMetadata({{QStringLiteral("weight"), 0.5}});
        parts[1]->setMetadata({{QStringLiteral("maker"), QStringLiteral("Acme")}});
        slx->setParts(parts);
        Solum::LightSP light(new Solum::Light());
        light->setStringIdentifier(QStringLiteral("1"));
        slx->setLights({light});
        write(QStringLiteral("Views/front/Lights/1/LightPass_0000.png"),
              paint([](int, int) { return qRgba(255, 255, 255, 255); }));
        write(QStringLiteral("Views/front/ProjectPasses/Alpha_0000.png"),
              paint([](int, int) { return qRgba(255, 0, 0, 255); }));
        const LookSP working = slx->workingLook();
        // Comes after setParts() and setLights(), because the next line takes the first light
        // state and so needs the look to know the light.
        working->initFromProject();
        working->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        QVector<LookSP> looks;
        for (const int id : {1, 2, 3}) {
            LookSP look = slx->createLook();
            look->setIdentifier(id);
            look->setName(QStringLiteral("Look %1").arg(id));
            looks << look;
        }
        slx->setLooks(looks);

        models = addChild(projectFolder, QStringLiteral("models"), ResourceType_Directory);
        slxResource = addChild(models, QStringLiteral("car.slx"), ResourceType_Slx, slx.data());
        colours = addPalette(projectFolder, QStringLiteral("colours"), {Qt::red, Qt::green, Qt::blue});
    }

    // The assertion leaves this helper alone, not the caller: a test goes on after a failed write
    // unless it checks for fatal failures.
    void write(const QString &entry, const QImage &image)
    {
        ASSERT_TRUE(slx->projectFile()->writeFile(entry, pngBytes(image)));
    }

    // Index 0 is red, 1 green and 2 blue, in the order given to addPalette(). The pointer is
    // borrowed from the palette.
    Swatch *swatch(int index) const
    {
        return qobject_cast<Swatch *>(colours->childResources().at(index)->asset().data());
    }

    // The variation gets colours of its own: the 3D item's part 1 in the
    // first swatch, part 2 in the given one (none below 0).
    void colourParts(const SheetItemSP &card, const SlxItemSP &item, const VariationSP &variation,
                     int secondSwatch = -1)
    {
        // The assignment is put on the variation before a colour is set, so that the swatches land
        // there and not in colours another variation uses.
        const ColorAssignmentSP assignment(new ColorAssignment());
        assignment->setName(variation->name());
        card->addColorAssignment(assignment.data(), -1, true);
        variation->setColorAssignment(assignment);
        variation->addMissingObjects();
        const SlxItemStateSP state = stateOf(variation.data(), item);
        ASSERT_TRUE(state);
        ASSERT_TRUE(state->setColorForPartId(QStringLiteral("1"), swatch(0)));
        if (secondSwatch >= 0) {
            ASSERT_TRUE(state->setColorForPartId(QStringLiteral("2"), swatch(secondSwatch)));
        }
    }

    SlxItemSP addSlxItem(const SheetItemSP &onSheet)
    {
        SlxItemSP item(new SlxItem(document.data()));
        item->setName(QStringLiteral("car"));
        // The item is given the folder that holds the project, not the project's own resource.
        item->setBrookhold(ResourceHandle(models));
        item->setSize(QSizeF(kSize));
        item->insertToParent(onSheet.data(), -1, false);
        // Completes the working variation alone; a variation made by other means may still need
        // the same call before it has a state for the item.
        onSheet->workingVariation()->addMissingObjects();
        return item;
    }

    // The result can be null, which is why callers assert on it before use.
    static SlxItemStateSP stateOf(Variation *variation, const SlxItemSP &item)
    {
        return variation->getStateFor<SlxItemState>(item.data(), false);
    }

    // Declared first and so destroyed last: the project handle is released before the directory
    // with its container is removed.
    QTemporaryDir containerDir;
    Solum::ProjectSP slx;
    ResourceSP models;
    ResourceSP slxResource;
    ResourceSP colours;
};

} // namespace SlxTest
