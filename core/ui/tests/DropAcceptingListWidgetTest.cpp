/*
 * Sends synthetic drags to a list widget and checks which ones it takes and what it reports
 * through droppedUrls. Both tests build their own list and mime data, hand them to drag() and
 * compare the DragResult with the expected outcome. Delivery is synchronous, so no event loop has
 * to run. The flags set on the list decide the result: zero refuses the drag, AcceptUrls takes it
 * and reports paths.
 */
#include "DropAcceptingListWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using Oberline::UI::DropAcceptingListWidget;

namespace {

using Flag = DropAcceptingListWidget::AcceptedDropFlag;

struct DragResult
{
    bool enterAccepted = false;
    bool moveAccepted = false;
    // One inner list per droppedUrls signal. No entries means no signal, which differs from one
    // signal with an empty list.
    QList<QStringList> dropped;
};

// Runs one drag over the list, the way Qt delivers it: to the list's viewport.
DragResult drag(DropAcceptingListWidget &list, QMimeData *mime)
{
    DragResult result;
    // The spy has to exist before the events go out, since the signal fires inside sendEvent.
    QSignalSpy spy(&list, &DropAcceptingListWidget::droppedUrls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Starts from "refused", so a true isAccepted() afterwards can only come from handling the
    // event.
    enter.ignore();
    QApplication::sendEvent(list.viewport(), &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(list.viewport(), &move);
    result.moveAccepted = move.isAccepted();
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Sent whatever enter and move answered, so a refusing list is also checked for emitting
    // nothing.
    QApplication::sendEvent(list.viewport(), &drop);
    for (const QList<QVariant> &args : spy)
        result.dropped << args.at(0).toStringList();
    return result;
}

// The result has no parent, so the caller owns it; the tests keep it in a unique_ptr that outlives
// the drag.
QMimeData *urls(const QList<QUrl> &list)
{
    auto *mime = new QMimeData;
    mime->setUrls(list);
    return mime;
}

} // namespace

TEST(DropAcceptingListWidget, DropsAreOffUntilFlagsAreSet)
{
    DropAcceptingListWidget list;
    EXPECT_EQ(list.acceptsDropsFlags(), Flag(0));
    list.setAcceptsDropsFlags(Flag(0));
    EXPECT_FALSE(list.acceptDrops());
    std::unique_ptr<QMimeData> mime(urls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}));
    const DragResult result = drag(list, mime.get());
    EXPECT_FALSE(result.enterAccepted);
    EXPECT_TRUE(result.dropped.isEmpty());

    list.setAcceptsDropsFlags(DropAcceptingListWidget::AcceptUrls);
    EXPECT_TRUE(list.acceptDrops());
    EXPECT_EQ(list.acceptsDropsFlags(), DropAcceptingListWidget::AcceptUrls);
}

TEST(DropAcceptingListWidget, DeliversLocalPathsOfDroppedUrls)
{
    struct Case
    {
        const char *name;
        quint32 flags;
        // A factory, so a row's data is created when the row runs and is then owned by the loop.
        std::function<QMimeData *()> mime;
        bool accepted;
        QList<QStringList> dropped;
    };
    const Case cases[] = {
        {"two files and a web address",
         DropAcceptingListWidget::AcceptUrls,
         [] {
             // The web address has no local path, yet it keeps its place: three URLs give three
             // strings, the last one empty.
             return urls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.png")),
                          QUrl::fromLocalFile(QStringLiteral("/tmp/two words.jpl")),
                          QUrl(QStringLiteral("https://example.org/three.png"))});
         },
         true,
         {{QStringLiteral("/tmp/one.png"), QStringLiteral("/tmp/two words.jpl"), QString()}}},
        {"plain text carries no URLs",
         DropAcceptingListWidget::AcceptUrls,
         [] {
             auto *mime = new QMimeData;
             mime->setText(QStringLiteral("hello"));
             return mime;
         },
         true,
         {}},
        {"other flags accept the drag but deliver nothing",
         2,
         [] { return urls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.png"))}); },
         true,
         {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        DropAcceptingListWidget list;
        list.setAcceptsDropsFlags(Flag(row.flags));
        std::unique_ptr<QMimeData> mime(row.mime());
        const DragResult result = drag(list, mime.get());
        EXPECT_EQ(result.enterAccepted, row.accepted);
        EXPECT_EQ(result.moveAccepted, row.accepted);
        EXPECT_EQ(result.dropped, row.dropped);
        EXPECT_EQ(list.count(), 0) << "the list's own drop handling never runs";
    }
}
