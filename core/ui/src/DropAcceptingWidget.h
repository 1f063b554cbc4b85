/*
 * Lets a flag decide whether drags are taken, and turns a drop of urls into one droppedUrls() call
 * with their local paths. The flag starts at 0, so nothing is accepted until
 * setAcceptsDropsFlags() is called. Entering and moving test the flag alone; whether the data
 * holds urls is checked at the drop.
 */
#pragma once

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace Oberline {
namespace UI {

// Turns an item widget into a target for files dragged in from outside; the
// base widget's own drag and drop is replaced entirely.
template <typename Base>
class DropAcceptingWidget : public Base
{
public:
    enum AcceptedDropFlag : quint32
    {
        AcceptUrls = 1
    };

    explicit DropAcceptingWidget(QWidget *parent = nullptr)
        : Base(parent)
    {
    }
    ~DropAcceptingWidget() override = default;

    void setAcceptsDropsFlags(AcceptedDropFlag flags)
    {
        acceptedDropFlags = flags;
        // Base depends on the template parameter, so its member is found only through this->.
        this->setAcceptDrops(flags != 0);
    }
    AcceptedDropFlag acceptsDropsFlags() const { return acceptedDropFlags; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (acceptedDropFlags != 0)
            event->acceptProposedAction();
    }

    // Base is not called, as an item view would judge the move by its own model's formats.
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (acceptedDropFlags != 0)
            event->accept();
    }

    void dropEvent(QDropEvent *event) override
    {
        if (acceptedDropFlags == 0)
            return;
        const QMimeData *mime = event->mimeData();
        if (!mime || !(acceptedDropFlags & AcceptUrls) || !mime->hasUrls())
            return;
        QStringList paths;
        const QList<QUrl> urls = mime->urls();
        for (const QUrl &url : urls)
            paths.append(url.toLocalFile());
        droppedUrls(paths);
    }

    // A template cannot hold Q_OBJECT, so a concrete subclass implements this, for instance as a
    // signal.
    virtual void droppedUrls(const QStringList &paths) = 0;

private:
    AcceptedDropFlag acceptedDropFlags = AcceptedDropFlag(0);
};

} // namespace UI
} // namespace Oberline
