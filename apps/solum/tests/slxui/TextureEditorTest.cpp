// The texture editor over a real project: imports by drop, questions before
// removing textures in use, the reference switch and its overlay.
#include "ModalAnswerer.h"
#include "SlxUiFixture.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include "model/slx/TextureReferenceManager.h"
#include "renderer/opengl/MipmapProvider.h"
#include "ui/application/ActionManager.h"
#include "ui/editors/TextureEditor.h"
#include "ui/editors/texture/IconOverlayItemDelegate.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/widgets/FilteredList.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <PropertyEditorPanel.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <gtest/gtest.h>

using Hueloom::UI::TextureEditor;

namespace SlxUiTest {
namespace {

// Each test builds its own TextureEditor on the fixture's controller, so what the tests share is
// the set-up here: registered actions, icon paths and a folder for picture files. The checks
// compare the editor's widgets with the project's texture list.
class TextureEditorTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        Hueloom::UI::initialiseWidgetResources();
        // Search paths are process-wide and this call replaces the list for the prefix, so
        // repeating it before each test leaves the same two folders. A name like "icons:x" is
        // looked for in Icons first, then in Images.
        QDir::setSearchPaths(QStringLiteral("icons"),
                             QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
        actions.createAction(QStringLiteral("oberline.edit.delete"), QStringLiteral("Delete"), nullptr);
        actions.createAction(QStringLiteral("oberline.edit.duplicate"), QStringLiteral("Duplicate"), nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, which could not write its
        // pictures without this folder.
        ASSERT_TRUE(images.isValid());
    }
    // Writes a 16x16 picture of one colour and returns its full path; reusing a name overwrites
    // the earlier file. A failed save is recorded but the path is still returned, since ASSERT
    // cannot be used in a function that returns a value.
    QString image(const QString &name, const QColor &colour)
    {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = images.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    QStringList names() const
    {
        QStringList list;
        for (const TextureSP &t : project->textures())
            list << t->name();
        return list;
    }
    // The material is not part of the project yet; the caller has to pass it to setMaterials
    // before it can count as a user of the texture.
    MaterialSP usingTexture(const QString &name, const TextureSP &texture)
    {
        MaterialSP m(new Material());
        m->setName(name);
        m->textureSetup()->setTexture(texture);
        return m;
    }

    // The editors are locals of the test bodies and get a plain pointer to this, so it has to live
    // in the fixture, which is destroyed after them.
    Hueloom::UI::ActionManager actions;
    QTemporaryDir images;
};

} // namespace

TEST_F(TextureEditorTest, DroppedImagesAreImportedAndShown)
{
    open();
    TextureEditor editor(controller.get(), &actions, controller->textureModel(), nullptr);
    QSignalSpy loaded(&editor, &TextureEditor::textureLoaded);
    // The opened project may bring textures of its own, so the check below counts from here.
    const int before = project->textures().size();
    {
        ModalAnswerer answer;
        // Emitting the list's signal takes the path of a drop from the signal onwards, without
        // having to build drag events.
        emit editor.textureList()->droppedUrls({image("brick.png", Qt::red), image("wood.png", Qt::darkYellow)});
    }
    ASSERT_EQ(project->textures().size(), before + 2) << names().join(", ").toStdString();
    // Two files in one drop give one signal. It is an ASSERT because the next line reads the first
    // entry.
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(editor.currentTexture(), project->textures().last()) << "the newest row is selected";
    EXPECT_TRUE(editor.removeButton()->isEnabled());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("previousTextureImportPath"))) << "drops store no folder";

    editor.resize(300, 320);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(50);
    // The result of the save is not checked, so the picture is a by-product in the working
    // directory and cannot fail the test.
    editor.grab().save(QStringLiteral("slxui-texture-editor.png"));

    // Replaced by a duplicate, then the original removed.
    const TextureSP original = editor.currentTexture();
    editor.duplicateTexture();
    EXPECT_EQ(names().last(), original->name() + " copy 1");
    // Removal works on the selection, so the original is picked explicitly instead of relying on
    // what duplicating left selected. No material here uses it, and no answerer is in scope for a
    // question.
    editor.selectTexture(original);
    editor.removeTextures();
    EXPECT_FALSE(project->textures().contains(original));
}

TEST_F(TextureEditorTest, RemovingTexturesInUseAsksOnceForAllOrStops)
{
    open();
    TextureEditor editor(controller.get(), &actions, controller->textureModel(), nullptr);
    {
        ModalAnswerer answer;
        editor.importTextures({image("a.png", Qt::red), image("b.png", Qt::green), image("c.png", Qt::blue)});
    }
    // A copy of the list, so the positions below stay those from before the removal.
    const QVector<TextureSP> textures = project->textures();
    ASSERT_GE(textures.size(), 3);
    // Counted from the end because the project may have had textures before: with five in the
    // list, a, b and c are at 2, 3 and 4.
    const TextureSP a = textures.at(textures.size() - 3);
    const TextureSP b = textures.at(textures.size() - 2);
    const TextureSP c = textures.last();
    // One material uses a, three use b and none uses c, so a full round of questions has two: one
    // for a and one for b.
    project->setMaterials({usingTexture("M1", a), usingTexture("M2", b), usingTexture("M3", b), usingTexture("M4", b)});
    // Selects the rows of a, b and c afresh. The view works with proxy indexes while the texture
    // is read from the source row, hence the mapping. Select adds to the selection; a mode that
    // clears first would leave just the last row.
    auto selectAll = [&] {
        QItemSelectionModel *selection = editor.textureList()->listView()->selectionModel();
        selection->clear();
        for (const TextureSP &t : {a, b, c})
            for (int row = 0; row < editor.textureList()->proxyModel()->rowCount(); ++row) {
                const QModelIndex index = editor.textureList()->proxyModel()->index(row, 0);
                if (editor.textureList()->proxyModel()->mapToSource(index).data(Qt::UserRole).value<TextureSP>() == t)
                    selection->select(index, QItemSelectionModel::Select);
            }
    };
    selectAll();
    {
        // The answer to the question about a also covers b, so a single text is recorded although
        // two textures are in use.
        ModalAnswerer answer(QMessageBox::YesToAll);
        editor.removeTextures();
        EXPECT_EQ(answer.texts.size(), 1) << "no further questions";
    }
    EXPECT_FALSE(project->textures().contains(a) || project->textures().contains(b) || project->textures().contains(c));

    // Three undos for three removed textures. The same objects have to come back, because a and b
    // are compared with the pointers held here and M1 to M4 must count as their users again in the
    // second round.
    controller->undoStack()->undo();
    controller->undoStack()->undo();
    controller->undoStack()->undo();
    ASSERT_TRUE(project->textures().contains(a) && project->textures().contains(b));
    selectAll();
    {
        ModalAnswerer answer;
        int asked = 0;
        answer.setDialogHandler([&](QDialog *) { ++asked; });
        // Yes to the first, Cancel to the second: only the first goes.
        answer.setButtons({QMessageBox::Yes, QMessageBox::Cancel});
        editor.removeTextures();
        ASSERT_EQ(answer.texts.size(), 2);
        EXPECT_EQ(answer.titles.last(), "Are You Sure?");
        EXPECT_EQ(answer.texts.last(),
                  QStringLiteral("The texture \"%1\" is used 3 times, by: \"M2\", \"M3\", \"M4\".\n\n"
                                 "Are you sure you want to remove it?")
                      .arg(b->name()));
    }
    EXPECT_FALSE(project->textures().contains(a));
    EXPECT_TRUE(project->textures().contains(b));
    // Nothing uses c, so it needs no question; it stays because Cancel ends the whole removal
    // instead of just skipping b.
    EXPECT_TRUE(project->textures().contains(c));
}

TEST_F(TextureEditorTest, TheReferenceSwitchAndItsOverlay)
{
    open();
    TextureEditor editor(controller.get(), &actions, controller->textureModel(), nullptr);
    {
        ModalAnswerer answer;
        editor.importTextures({image("r.png", Qt::red)});
    }
    const TextureSP texture = editor.currentTexture();
    ASSERT_TRUE(texture);
    // Found by object name, so renaming the widget makes this null and the next check fails.
    auto *box = editor.propertyPanel()->findChild<QCheckBox *>(QStringLiteral("reference"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->isChecked(), texture->isReferenced());

    // A click on the overlay of a texture that does not follow its file.
    Hueloom::UI::IconOverlayItemDelegate overlay(controller.get(), nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 60);
    // The current index is just tested for validity; the row itself comes from the selection.
    const QModelIndex row = editor.textureList()->listView()->currentIndex().isValid()
                                ? editor.textureList()->listView()->selectionModel()->selectedRows().first()
                                : QModelIndex();
    // The point lies inside the overlay of the 60x60 cell, which covers x 50 to 59 and y 0 to 9.
    // The same event is handed to the delegate twice, so the differing results come from the
    // reference switch alone.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(55, 4), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    texture->setReferenced(false);
    // The texture was changed directly, so the panel is told to read it again. The click below
    // toggles the box: from a stale checked state it would switch the reference off.
    editor.propertyPanel()->updateUI();
    ASSERT_FALSE(box->isChecked());
    EXPECT_FALSE(overlay.editorEvent(&release, editor.textureList()->proxyModel(), option, row));

    box->click();
    EXPECT_TRUE(texture->isReferenced());
    EXPECT_EQ(Hueloom::UI::IconOverlayItemDelegate::overlayRect(option.rect), QRect(50, 0, 10, 10));
    EXPECT_TRUE(overlay.editorEvent(&release, editor.textureList()->proxyModel(), option, row))
        << "reloads from the file";
}

// The overlay's reload while the mipmap worker runs: every level of the new
// texture and its thumbnail show the file's new colour.
TEST_F(TextureEditorTest, ReloadingFromTheOverlayShowsTheNewFileAtEveryLevel)
{
    // Remembers whether this test made the singleton, so that at the end it destroys its own and
    // leaves one that was already there.
    const bool ownProvider = !OpenGL::MipmapProvider::InstancePtr();
    if (ownProvider)
        OpenGL::MipmapProvider::CreateSingleton();
    open();
    TextureEditor editor(controller.get(), &actions, controller->textureModel(), nullptr);
    // The file name is fixed, so the second call overwrites the very file that was imported with
    // the first.
    const auto write = [&](const QColor &colour) {
        QImage picture(512, 256, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = images.filePath(QStringLiteral("wall.png"));
        EXPECT_TRUE(picture.save(path));
        return path;
    };
    {
        ModalAnswerer answer;
        editor.importTextures({write(QColor(200, 0, 0))});
    }
    const TextureSP texture = editor.currentTexture();
    ASSERT_TRUE(texture);
    ASSERT_TRUE(texture->isReferenced());
    editor.resize(300, 320);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    // The file changes behind the program's back; the watcher is not waited for.
    QSettings().setValue(QStringLiteral("textureReferencing/autoReload"), false);
    write(QColor(0, 255, 0));
    QListView *view = editor.textureList()->listView();
    // With an empty selection value(0) gives an invalid index, which the next check reports, where
    // first() would be undefined.
    const QModelIndex row = view->selectionModel()->selectedRows().value(0);
    ASSERT_TRUE(row.isValid());
    const QRect cell = view->visualRect(row);
    // Between events the GUI thread has no context of its own current.
    scope.reset();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    // Made before the click, so that the signal cannot be missed.
    QSignalSpy idle(controller->textureReferenceManager().data(), &Hueloom::Solum::TextureReferenceManager::idle);
    // Hits the overlay in the cell's top right corner: for a cell 60 wide at the origin, right()
    // is 59 and the point is (55, 4). Unlike the direct call in the test above, this goes through
    // the view to its delegate.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 4, cell.top() + 4));
    // The file is read on the manager's worker; the new texture is made
    // back here, between events.
    ASSERT_TRUE(idle.wait(10000));
    // Whatever context was made current for the new texture during the wait must have been
    // released again.
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    // The list draws the new thumbnail while the levels are still being made.
    view->viewport()->repaint();
    scope = std::make_unique<OpenGL::ScopedGLContext>();
    const OpenGL::Texture gpu = texture->texture();
    ASSERT_FALSE(gpu.isNull());
    EXPECT_EQ(gpu.width(), 512);
    // An icon may return a pixmap smaller than asked for, so the middle is worked out from the
    // real size.
    const QImage thumbnail = texture->thumbnail().pixmap(128, 64).toImage();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), QColor(0, 255, 0));

    // The levels may still be in the making, so they are demanded before being read back.
    OpenGL::MipmapProvider::Instance().ensureMipmapReady(gpu.textureData());
    EXPECT_EQ(gpu.mipmapState(), OpenGL::MipmapStateReady);
    QOpenGLFunctions_3_2_Core *functions = gl();
    ASSERT_TRUE(functions);
    functions->glBindTexture(GL_TEXTURE_2D, gpu.textureID());
    int level = 0;
    // Walks 512x256, 256x128 and so on to 2x1 at level 8 and 1x1 at level 9, where halving the
    // width gives 0 and ends the loop. The height is held at 1 once it gets there.
    for (int w = 512, h = 256; w >= 1 && h >= 1; w /= 2, h = h > 1 ? h / 2 : 1, ++level) {
        QImage pixels(w, h, QImage::Format_ARGB32);
        functions->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // With four bytes a pixel, rows need no padding at any width, so the data fits the QImage
        // directly. GL delivers rows bottom up, which makes no difference in a picture of one
        // colour.
        functions->glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, pixels.bits());
        const QColor middle = pixels.pixelColor(w / 2, h / 2);
        // Allows one step of rounding per channel; a level left from the old file would show red
        // near 200.
        EXPECT_TRUE(middle.red() <= 1 && middle.green() >= 254 && middle.blue() <= 1)
            << "level " << level << ": " << middle.red() << "," << middle.green() << "," << middle.blue();
    }
    functions->glBindTexture(GL_TEXTURE_2D, 0);
    editor.grab().save(QStringLiteral("slxui-texture-editor-reloaded.png"));
    if (ownProvider)
        OpenGL::MipmapProvider::DestroySingleton();
}

} // namespace SlxUiTest
