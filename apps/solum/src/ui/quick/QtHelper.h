/*
 * Declares the object through which QML reaches Qt features it has no types for. Short wrappers
 * are defined inline; those that need more headers or several steps are in the source file.
 * Models, drags and windows are handed out as base-class pointers, and a drag goes back into the
 * later drag calls in that form. Dialogs take icons, roles and buttons as plain integers with the
 * values of QMessageBox.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QItemSelection>
#include <QMessageBox>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVector2D>

class QQuickItem;
class QWidget;
class QWindow;

namespace Hueloom {
class Object;

namespace Quick {

// The QML singleton "QtHelper": what Qt Quick lacks of ownership control,
// fonts, colours, files and URLs, modifier keys, drags, message boxes,
// settings, the environment and point arithmetic.
class QtHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *application READ application CONSTANT)
public:
    // The values equal those of QMessageBox::Icon, so customDialog() can cast the integer straight
    // back.
    enum Icon
    {
        NoIcon = QMessageBox::NoIcon,
        Information = QMessageBox::Information,
        Warning = QMessageBox::Warning,
        Critical = QMessageBox::Critical,
        Question = QMessageBox::Question
    };
    Q_ENUM(Icon)

    explicit QtHelper(QObject *parent = nullptr);
    ~QtHelper() override;

    // The settings QML may write or remove: the groups and keys the windows
    // keep their state in. Everything else stays out of reach of QML.
    static bool isWritableSettingsKey(const QString &key);

    // Marks every object of a list as owned by the application, or by QML.
    static void changeOwnershipToCpp(const QList<QObject *> &objects);
    static void changeOwnershipToQml(const QList<QObject *> &objects);

    // Unlike the static list versions, these two can be called from QML and return their argument.
    Q_INVOKABLE QObject *changeOwnershipToCpp(QObject *object);
    Q_INVOKABLE QObject *changeOwnershipToQml(QObject *object);
    Q_INVOKABLE QObject *application() const;
    Q_INVOKABLE QStringList getPropertyList(QObject *object) const;
    // Filled once in the constructor, so fonts installed later do not appear. The first entry is
    // empty.
    Q_INVOKABLE QStringList fontsModel() const { return m_fonts; }
    Q_INVOKABLE QStringList stylesListForFont(const QString &fontFamilyName) const;
    // The installed family Qt draws a family list with.
    Q_INVOKABLE QString drawnFontFamily(const QString &families) const;
    // Returns three numbers: weight, style and stretch, with 100 for a style that sets no stretch.
    Q_INVOKABLE QList<int> fontParametersFromFamilyStyle(const QString &fontFamilyName,
                                                         const QString &fontFamilyStyle) const;
    // A default QColor is invalid, which isColorValid() reports as false; this lets QML express
    // "no colour".
    Q_INVOKABLE QColor invalidColor() const { return QColor(); }
    Q_INVOKABLE bool isColorValid(const QColor &color) const { return color.isValid(); }
    Q_INVOKABLE QColor colorToCmyk(const QColor &color) const { return color.toCmyk(); }
    // This and the next method return the colour unchanged, so QML can call them without checking
    // the platform.
    Q_INVOKABLE QColor macDeviceToCalibratedColor(const QColor &color) const { return color; }
    Q_INVOKABLE QColor macCalibratedToDeviceColor(const QColor &color) const { return color; }
    Q_INVOKABLE bool isPathADirectory(const QString &filePath) const;
    Q_INVOKABLE bool isUrlADirectory(const QUrl &fileUrl) const;
    Q_INVOKABLE QUrl urlFromLocalFile(const QString &filePath) const { return QUrl::fromLocalFile(filePath); }
    Q_INVOKABLE QString urlToLocalFile(const QUrl &url) const { return url.toLocalFile(); }
    Q_INVOKABLE QString urlGetFileName(const QUrl &url) const { return url.fileName(); }
    Q_INVOKABLE QString fileGetBaseName(const QString &fileName) const;
    Q_INVOKABLE QString fileGetExtension(const QString &fileName) const;
    Q_INVOKABLE QString fileResolve(const QString &fileName) const;
    Q_INVOKABLE QString globalResourcesDirPath() const;
    Q_INVOKABLE QIcon createEmptyIcon() const { return QIcon(); }
    Q_INVOKABLE QIcon iconForLocalFile(const QString &filePath) const;
    // The three proxy methods return a new object on each call, so the result should be kept
    // rather than requested again.
    Q_INVOKABLE QObject *createSortFilterProxyForModel(QObject *model);
    Q_INVOKABLE QObject *createTreeFilterProxyForModel(QObject *model);
    Q_INVOKABLE QObject *createFolderListProxyForModel(QObject *model);
    Q_INVOKABLE QObject *createObjectTreeModel(Hueloom::Object *root);
    Q_INVOKABLE bool isShiftKeyDown() const;
    Q_INVOKABLE bool isCtrlKeyDown() const;
    Q_INVOKABLE bool isAltKeyDown() const;
    Q_INVOKABLE bool isMetaKeyDown() const;
    // Comes first in a drag; the object passed in becomes the source and the parent of the QDrag.
    Q_INVOKABLE QObject *dragCreate(QObject *object);
    Q_INVOKABLE void dragAddMimeData(QObject *drag, const QString &mimeType, const QString &data);
    Q_INVOKABLE void dragSetCursor(QObject *drag, int cursorShape);
    Q_INVOKABLE void dragSetIcon(QObject *drag, const QIcon &icon);
    Q_INVOKABLE void dragExec(QObject *drag);
    Q_INVOKABLE void ungrabMouse(QQuickItem *item);
    // New top-level windows without a parent; they end themselves with destroy().
    Q_INVOKABLE QWindow *createCursorDecoration();
    Q_INVOKABLE QWindow *createColorPipette();
    Q_INVOKABLE QString getEnvVariable(const QString &name, const QString &defaultValue) const;
    Q_INVOKABLE QVariant getModelRootData(QObject *modelObject, const QString &roleName) const;
    // Returning by value gives QML a copy that no longer follows the property the size was read
    // from.
    Q_INVOKABLE QSizeF detachedSize(const QSizeF &size) const { return size; }
    Q_INVOKABLE QItemSelection selectionCreate(const QModelIndexList &indices) const;
    Q_INVOKABLE QModelIndexList selectionIndices(const QItemSelection &selection) const;
    // Buttons 1 and 2 are optional and appear only with a text. By default button 0 is the default
    // button and no escape button is set.
    Q_INVOKABLE int customDialog(QWidget *parent, int icon, const QString &title, const QString &text,
                                 const QString &button0Text, int button0Role, const QString &button1Text = QString(),
                                 int button1Role = QMessageBox::InvalidRole, const QString &button2Text = QString(),
                                 int button2Role = QMessageBox::InvalidRole, int defaultButtonNumber = 0,
                                 int escapeButtonNumber = -1);
    Q_INVOKABLE int informationDialog(QWidget *parent, const QString &title, const QString &text, int buttons,
                                      int defaultButton);
    Q_INVOKABLE int questionDialog(QWidget *parent, const QString &title, const QString &text, int buttons,
                                   int defaultButton);
    Q_INVOKABLE int warningDialog(QWidget *parent, const QString &title, const QString &text, int buttons,
                                  int defaultButton);
    Q_INVOKABLE int criticalDialog(QWidget *parent, const QString &title, const QString &text, int buttons,
                                   int defaultButton);
    Q_INVOKABLE QString directoryDialog(QWidget *parent, const QString &title, const QString &directory = QString());
    // Blocks for up to the time limit while events go on being handled. An empty URL covers every
    // failure: no answer, an error, another status or a refused target.
    Q_INVOKABLE QUrl getRedirectUrl(const QUrl &url);
    // Converts implicitly. The persistent index follows its item when rows move, whereas a plain
    // one must not be kept across model changes.
    Q_INVOKABLE QPersistentModelIndex persistentModelIndex(const QModelIndex &index) const { return index; }
    Q_INVOKABLE QModelIndex invalidModelIndex() const { return QModelIndex(); }
    Q_INVOKABLE QFont tooltipFont() const;
    Q_INVOKABLE QPointF pointPlus(const QPointF &a, const QPointF &b) const { return a + b; }
    Q_INVOKABLE QPointF pointMinus(const QPointF &a, const QPointF &b) const { return a - b; }
    Q_INVOKABLE QPointF pointTimes(const QPointF &a, double b) const { return a * b; }
    Q_INVOKABLE QPointF pointNegate(const QPointF &a) const { return -a; }
    // The tolerance is relative for each coordinate, so a coordinate of 0 matches only exactly 0.
    Q_INVOKABLE bool pointFuzzyEquals(const QPointF &a, const QPointF &b) const;
    // QVector2D stores floats, so double precision is lost here.
    Q_INVOKABLE QVector2D pointToVector2d(const QPointF &a) const { return QVector2D(a); }
    // Entries outside the writable keys are dropped with a log warning; the caller gets no result
    // to test.
    Q_INVOKABLE void saveSettings(const QVariantMap &settingsMap, const QString &group = QString());
    Q_INVOKABLE void removeSetting(const QString &key);
    Q_INVOKABLE QVariant getSetting(const QString &key) const;

    // How long getRedirectUrl waits for an answer.
    void setRedirectTimeLimit(int milliseconds) { m_redirectTimeLimit = milliseconds; }

signals:
    // Passed on from the thumbnail provider, so a view that got an early icon from
    // iconForLocalFile() can replace it for the same path.
    void fileThumbnailReady(const QString &filePath, const QIcon &thumbnail);

private:
    // Used by the constructor to fill m_fonts, and later for styles and font parameters.
    QFontDatabase m_fontDatabase;
    QStringList m_fonts;
    // In milliseconds, so 10 seconds unless setRedirectTimeLimit() changes it.
    int m_redirectTimeLimit = 10000;
};

} // namespace Quick
} // namespace Hueloom
