// The small Quick items and the folder list proxy.
#include "AppTestSupport.h"

#include "base/PerfCounterManager.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/quick/FolderListProxyModel.h"
#include "ui/quick/PerfCounterGraph.h"
#include "ui/quick/ShortcutOverrideItem.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

using Hueloom::Quick::PerfCounterGraph;
using Hueloom::Quick::ShortcutOverrideItem;

namespace {

// Calls paint() directly, so no window or scene graph is needed. The image takes its size from the
// graph, so the caller must set a size first.
QImage paintGraph(PerfCounterGraph &graph)
{
    QImage image(int(graph.width()), int(graph.height()), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. Without this fill, leftover alpha values would be
    // counted as drawn pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    graph.paint(&painter);
    return image;
}

// Counts the pixels whose alpha is not zero. On a transparent background, 0 means that nothing was
// drawn, whatever colour the graph uses.
int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

} // namespace

// The graph is given its counter's id before that counter exists. It must draw nothing until then
// and pick the counter up later without the id being set again.
TEST(QuickItems, TheGraphFindsALaterCounterAndDrawsItsSamples)
{
    // Created before the graph and destroyed after the inner block has ended, so the graph's whole
    // life lies within the manager's.
    Hueloom::PerfCounterManager::CreateSingleton();
    {
        PerfCounterGraph graph;
        graph.setSize(QSizeF(20, 11));
        QSignalSpy colour(&graph, &PerfCounterGraph::colorChanged);
        graph.setColor(Qt::red);
        EXPECT_EQ(colour.count(), 1);
        graph.setPerfCounterId(QStringLiteral("test.later"));
        EXPECT_EQ(graph.perfCounter(), nullptr);
        EXPECT_EQ(paintedPixels(paintGraph(graph)), 0);

        // min == max: drawn at half the height's scale, no division by zero.
        Hueloom::PerfCounter *counter = Hueloom::PerfCounterManager::Instance().createPerfCounter(
            QStringLiteral("test.later"), QStringLiteral("Later"), Hueloom::PerfCounter::Type(0), QStringLiteral("ms"),
            0.0, 0.0, 16);
        // An ASSERT, because painting says nothing about the samples if the graph found no counter
        // or another one.
        ASSERT_EQ(graph.perfCounter(), counter);
        // The samples are 0, 1, 0, 1, 0, so the line has to move although the counter's range of
        // 0.0 to 0.0 has no width.
        for (int i = 0; i < 5; ++i)
            counter->addSample(i % 2);
        QImage image = paintGraph(graph);
        EXPECT_GT(paintedPixels(image), 0);
        Hueloom::PerfCounterManager::Instance().forgetPerfCounter(QStringLiteral("test.later"));
    }
    Hueloom::PerfCounterManager::DestroySingleton();
}

// Each row gives a key, its modifiers and whether the item should keep it from the shortcuts. The
// function under test is static, so no focused item is needed.
TEST(QuickItems, ShortcutOverrideKeepsTypingKeysButNotCommands)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool kept;
    };
    // Modifiers alone do not decide. Keypad 5 is kept although a modifier is set, and Ctrl with Z,
    // C or A is kept as text editing, while Ctrl with S or O goes to the shortcuts. Insert,
    // Backtab and F1 are left to the shortcuts too.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, true},       {Qt::Key_A, Qt::ShiftModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},  {Qt::Key_Backspace, Qt::NoModifier, true},
        {Qt::Key_Left, Qt::NoModifier, true},    {Qt::Key_5, Qt::KeypadModifier, true},
        {Qt::Key_Insert, Qt::NoModifier, false}, {Qt::Key_Backtab, Qt::ShiftModifier, false},
        {Qt::Key_F1, Qt::NoModifier, false},     {Qt::Key_Z, Qt::ControlModifier, true},
        {Qt::Key_C, Qt::ControlModifier, true},  {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_S, Qt::ControlModifier, false}, {Qt::Key_O, Qt::ControlModifier, false},
    };
    for (const Case &c : cases) {
        QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
        EXPECT_EQ(ShortcutOverrideItem::keepsKey(event), c.kept) << c.key << " " << int(c.modifiers);
    }
    ShortcutOverrideItem item;
    QSignalSpy changed(&item, &ShortcutOverrideItem::overrideShortcutsChanged);
    item.setOverrideShortcuts(false);
    EXPECT_EQ(changed.count(), 1);
}

TEST(QuickItems, TheFolderListHidesFilteredFilesButNoFolder)
{
    // The types are registered once per process, so repeating the test in the same run does not
    // register them again.
    static bool registered = false;
    if (!registered) {
        Hueloom::Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
        registered = true;
    }
    QTemporaryDir dir;
    // Only the folder exists on disk. The two files are just rows in the model, so the filter has
    // to work from their names.
    QDir(dir.path()).mkdir(QStringLiteral("zeta"));
    QStandardItemModel source;
    for (const QString &name : {QStringLiteral("b.jpl"), QStringLiteral("a.png"), QStringLiteral("zeta")}) {
        auto *item = new QStandardItem(name);
        item->setData(name, FolderListProxyModel::FileNameRole);
        item->setData(dir.filePath(name), FolderListProxyModel::FilePathRole);
        item->setData(name == QStringLiteral("zeta"), FolderListProxyModel::FileIsDirRole);
        // appendRow hands the item to the source model, which deletes it.
        source.appendRow(item);
    }
    FolderListProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setSortRole(FolderListProxyModel::FileNameSortRole);
    proxy.sort(0);
    // Reads the rows afresh at each call, so the same lambda shows the order before and after the
    // filter is set.
    auto names = [&proxy]() {
        QStringList list;
        for (int row = 0; row < proxy.rowCount(); ++row)
            list.append(proxy.data(proxy.index(row, 0), FolderListProxyModel::FileNameRole).toString());
        return list;
    };
    // A folder's sort key is its name with a "d" in front. By plain name "zeta" would come after
    // both files, but it has to be the first row.
    EXPECT_EQ(proxy.data(proxy.index(0, 0), FolderListProxyModel::FileNameSortRole).toString(),
              QStringLiteral("dzeta"));
    EXPECT_EQ(names(), (QStringList{"zeta", "a.png", "b.jpl"}));
    Hueloom::Brookhold::ResourceFilter palettes(Hueloom::Brookhold::ResourceType_Palette, false);
    proxy.setResourceFilter(&palettes);
    // Of the three rows only a.png goes. The folder stays although it is no palette, since hiding
    // it would also hide the way to what it holds.
    EXPECT_EQ(names(), (QStringList{"zeta", "b.jpl"}));
    // The role numbers are fixed by value: Qt::UserRole is 256, so these are UserRole + 1 and
    // UserRole + 10. Inserting a role before either one would shift it and fail here.
    EXPECT_EQ(int(FolderListProxyModel::FileNameRole), 257);
    EXPECT_EQ(int(FolderListProxyModel::FileNameSortRole), 266);
}
