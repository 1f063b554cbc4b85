#pragma once

#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QQmlEngine;
class QWidget;

namespace Hueloom {
namespace Canvas {
namespace UI {
class WindowController;
}
} // namespace Canvas
} // namespace Hueloom

// Owns the one QML engine of the program, decides where the QML sources come
// from and opens the QML windows.
class QmlManager
{
public:
    QmlManager();
    // Reads QML from the "qml" folder beside the executable when it holds the
    // canvas window, instead of from the resources. Only an explicit choice
    // of the user (a command-line option) asks for this.
    explicit QmlManager(bool allowDiskQml);
    ~QmlManager();

    QmlManager(const QmlManager &) = delete;
    QmlManager &operator=(const QmlManager &) = delete;

    static QmlManager *instance();

    QQmlEngine *engine() const { return m_engine; }
    bool useResources() const { return m_useResources; }
    QString baseUrl() const;
    QString diskBaseUrl() const;

    void openRepositoryBrowser(const Hueloom::Brookhold::ResourceHandle &handle);
    void chooseResources(QWidget *parent, const QString &title, const QString &text, QStringList &selectedIds,
                         const Hueloom::Brookhold::ResourceHandle &root, bool multiSelect, bool acceptDirectories,
                         bool filtersAreEditable, const Hueloom::Brookhold::ResourceFilter &filter);
    // Shows the canvas window made ahead when it was made well, and gives it
    // the project; otherwise that one goes and a new window opens.
    void openCanvasWindow(const Hueloom::Brookhold::ResourceHandle &handle);
    // Opens the canvas window for no project as openCanvasWindow does, but
    // hidden until openCanvasWindow asks for it: the wait of the splash
    // screen builds and draws it. Only with the QML of the resources; false
    // when no window was made.
    bool prepareCanvasWindow();
    // Draws the canvas window made ahead again with what its scene gained
    // since it was made.
    void renderPreparedCanvasWindow();
    // Compiles the canvas window's QML without making the window: what is
    // compiled stays in the engine's disk cache, which the window's own
    // compilation then reads.
    void compileCanvasWindow();
    // Gives the hidden canvas window made ahead the project; false when
    // there is no such window or it failed.
    bool loadIntoPreparedCanvasWindow(const Hueloom::Brookhold::ResourceHandle &handle);
    // The canvas window made ahead goes unseen (nothing asked for it).
    void discardPreparedCanvasWindow();
    Hueloom::Canvas::UI::WindowController *canvasWindow() const;
    void openPaletteManager(const Hueloom::Brookhold::ResourceHandle &handle);
    void openCollectionManager(const Hueloom::Brookhold::ResourceHandle &handle);
    void openEmbeddedManager(const Hueloom::Brookhold::ResourceHandle &handle);

    // The native types, singletons and the Style singleton of the QML side.
    void registerTypes();

private:
    Hueloom::Canvas::UI::WindowController *openWindow(const QString &file,
                                                      const Hueloom::Brookhold::ResourceHandle &handle, bool centred);

    QQmlEngine *m_engine = nullptr;
    bool m_useResources = true;
    QPointer<Hueloom::Canvas::UI::WindowController> m_canvasWindow;
    QPointer<Hueloom::Canvas::UI::WindowController> m_preparedCanvasWindow;
};
