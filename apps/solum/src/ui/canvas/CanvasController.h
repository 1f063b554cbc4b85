#pragma once

#include "model/base/ObjectPointer.h"
#include "model/brookhold/ResourceHandle.h"
#include "ui/canvas/ThumbnailsRenderer.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace Hueloom {
namespace Canvas {
class Document;
class Project;
class SheetItem;
namespace UI {

class UndoStack;

// The per-project object behind one canvas window: the project, its undo
// stack and thumbnails, and the window's file operations. Every failure is
// shown in a message box parented to the window's widget.
class CanvasController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::Project *project READ project NOTIFY projectChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle projectDirectoryHandle READ projectDirectoryHandle NOTIFY
                   projectDirectoryHandleChanged)
    Q_PROPERTY(Hueloom::Canvas::UI::UndoStack *undoStack READ undoStack CONSTANT)

public:
    CanvasController(const ObjectPointer<Project> &project, QWidget *parentWidget);
    ~CanvasController() override;

    Project *project() const { return m_project.data(); }
    Brookhold::ResourceHandle projectDirectoryHandle() const { return m_projectDirectoryHandle; }
    UndoStack *undoStack() const { return m_undoStack; }
    ThumbnailsRenderer &thumbnails() { return m_thumbnails; }

    Q_INVOKABLE bool save();
    Q_INVOKABLE bool saveAs();
    Q_INVOKABLE QString consolidate(bool andZip, const QList<int> &resourceTypesToConsolidate, int mode,
                                    const Hueloom::Canvas::Document *onlyThisDocument = nullptr);
    Q_INVOKABLE void setThumbnailsSheet(Hueloom::Canvas::SheetItem *sheet);
    Q_INVOKABLE bool thumbnailUpdatesEnabled();
    Q_INVOKABLE void setThumbnailUpdatesEnabled(bool enable);
    // What opening had to make (a palette a sheet needed, the copies its
    // stored variations keep) is no edit: it stays in memory, unmodified,
    // until the user's first save writes it with the folders made then.
    Q_INVOKABLE void keepUntilSaved(const Hueloom::Brookhold::ResourceHandle &handle);

    // Where an archive answered in the save dialog goes: a supported suffix
    // typed by the user stays, otherwise the selected filter's is added.
    static void archiveTarget(const QString &chosen, const QString &selectedFilter, QString &path, QString &extension);

    // The canvas controllers open in the process, oldest first.
    static QList<CanvasController *> openControllers();

signals:
    void projectChanged();
    void projectDirectoryHandleChanged();

private slots:
    void onProjectResourceRemoved();

private:
    QWidget *m_parentWidget;
    ObjectPointer<Project> m_project;
    Brookhold::ResourceHandle m_projectDirectoryHandle;
    // Folders and resources made in memory on opening, written by the
    // first save.
    QList<Brookhold::ResourceHandle> m_madeOnOpening;
    UndoStack *m_undoStack = nullptr;
    ThumbnailsRenderer m_thumbnails;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
