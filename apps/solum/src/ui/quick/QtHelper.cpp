/*
 * Implements the helper that QML calls for ownership, fonts, files, drags, dialogs, network and
 * settings. Its own state is small: the font database, the family list and the redirect time
 * limit. A drag is built in steps, from dragCreate() through data, cursor and icon to dragExec(),
 * and travels between them as a plain QObject that each step casts back. Settings are written and
 * removed only after isWritableSettingsKey() agrees. Thumbnails that become ready later reach QML
 * through a forwarded signal.
 */
#include "QtHelper.h"

#include "FolderListProxyModel.h"
#include "base/Logging.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "ui/models/ObSortFilterProxyModel.h"
#include "ui/models/ObjectTreeModel.h"
#include "ui/models/TreeFilterProxyModel.h"
#include "ui/widgets/ObColorPipette.h"
#include "ui/widgets/ObCursorDecoration.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace Hueloom {
namespace Quick {

namespace {

log4cplus::Logger logger()
{
    // Created on first use, so no logger is requested while static objects are still being
    // initialised.
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.QML.QtHelper");
    return instance;
}

bool isModifierDown(Qt::KeyboardModifier modifier)
{
    // Asks the window system for the present key state rather than using the state of the last
    // event Qt handled.
    return QGuiApplication::queryKeyboardModifiers() & modifier;
}

bool fuzzyEquals(double a, double b)
{
    // The tolerance is relative, one part in 1e12 of the smaller magnitude. For 1000 and 1000 +
    // 1e-10 the left side is about 100, so they are equal; zero equals only zero.
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

QtHelper::QtHelper(QObject *parent)
    : QObject(parent)
{
    // The list starts with an empty name, so the first installed family is at index 1. QML indexes
    // into this list depend on that offset.
    m_fonts.append(QString());
    m_fonts.append(m_fontDatabase.families());
    // Connected signal to signal, and only if the provider already exists when the helper is
    // constructed.
    if (Brookhold::ThumbnailProvider *provider = Brookhold::ThumbnailProvider::InstancePtr())
        connect(provider, &Brookhold::ThumbnailProvider::fileThumbnailReady, this, &QtHelper::fileThumbnailReady);
}

QtHelper::~QtHelper() = default;

bool QtHelper::isWritableSettingsKey(const QString &key)
{
    // The colour picker keeps its panels' state here, the source browser its
    // size, location and sidebar; no other window writes settings through
    // this helper.
    static const QStringList prefixes
        = {QStringLiteral("Canvas/Popovers/colorPicker"), QStringLiteral("BrookholdBrowser")};
    // Cleaning folds inner ".." parts before the comparison: "BrookholdBrowser/../Other" becomes
    // "Other" and is refused.
    const QString clean = QDir::cleanPath(key);
    if (clean.contains(QLatin1String("..")) || clean.startsWith(QLatin1Char('/')))
        return false;
    // A prefix matches as a whole key or up to a slash, so "BrookholdBrowser/size" passes while
    // "BrookholdBrowserX" does not.
    for (const QString &prefix : prefixes)
        if (clean == prefix || clean.startsWith(prefix + QLatin1Char('/')))
            return true;
    return false;
}

void QtHelper::changeOwnershipToCpp(const QList<QObject *> &objects)
{
    // Null entries are skipped, so a list may have gaps.
    for (QObject *object : objects)
        if (object)
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

void QtHelper::changeOwnershipToQml(const QList<QObject *> &objects)
{
    for (QObject *object : objects)
        if (object)
            QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
}

QObject *QtHelper::changeOwnershipToCpp(QObject *object)
{
    // Setting the ownership explicitly matters here: QML would otherwise take over an object
    // without a parent that an invokable method returns. The same pointer comes back, null
    // included, so the call can be used inside an expression.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

QObject *QtHelper::changeOwnershipToQml(QObject *object)
{
    // From here on the QML engine may delete the object once no script refers to it and it has no
    // parent.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

QObject *QtHelper::application() const
{
    return QCoreApplication::instance();
}

QStringList QtHelper::getPropertyList(QObject *object) const
{
    QStringList names;
    if (!object)
        return names;
    const QMetaObject *meta = object->metaObject();
    // Counting from 0 includes the properties of the base classes, so objectName is listed too.
    // Dynamic properties are not part of the meta-object and are left out.
    for (int i = 0; i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    return names;
}

QStringList QtHelper::stylesListForFont(const QString &fontFamilyName) const
{
    return m_fontDatabase.styles(fontFamilyName);
}

QString QtHelper::drawnFontFamily(const QString &families) const
{
    // QFont only records what is asked for; QFontInfo reports the family that was matched to it.
    return QFontInfo(QFont(families)).family();
}

QList<int> QtHelper::fontParametersFromFamilyStyle(const QString &fontFamilyName, const QString &fontFamilyStyle) const
{
    // The point size 10 is needed for the lookup but does not enter the result, which is weight,
    // style and stretch in that order.
    const QFont font = m_fontDatabase.font(fontFamilyName, fontFamilyStyle, 10);
    // A style that names no width is the unstretched one, as items store it.
    const int stretch = font.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : font.stretch();
    return {font.weight(), int(font.style()), stretch};
}

bool QtHelper::isPathADirectory(const QString &filePath) const
{
    return QFileInfo(filePath).isDir();
}

bool QtHelper::isUrlADirectory(const QUrl &fileUrl) const
{
    // A URL that is not a local file gives an empty path, and so false.
    return QFileInfo(fileUrl.toLocalFile()).isDir();
}

QString QtHelper::fileGetBaseName(const QString &fileName) const
{
    // Cuts only the last suffix: "a.tar.gz" gives "a.tar", and fileGetExtension() gives "gz".
    return QFileInfo(fileName).completeBaseName();
}

QString QtHelper::fileGetExtension(const QString &fileName) const
{
    return QFileInfo(fileName).suffix();
}

QString QtHelper::fileResolve(const QString &fileName) const
{
    // Only "~" alone or before a slash means the home directory; "~name" is returned unchanged.
    // mid(1) keeps the slash, so "~/a" becomes the home path followed by "/a".
    if (fileName == QLatin1String("~") || fileName.startsWith(QLatin1String("~/")))
        return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + fileName.mid(1);
    if (fileName.startsWith(QLatin1Char('%'))) {
        // For "%TEMP%/x" end is 5, the name is "TEMP" and the rest is "/x". Only a variable at the
        // very start is replaced, an unset one by nothing, and the result is not resolved again.
        // Without a closing percent sign the name is returned as it is.
        const int end = fileName.indexOf(QLatin1Char('%'), 1);
        if (end > 0) {
            const QByteArray name = fileName.mid(1, end - 1).toUtf8();
            return QString::fromUtf8(qgetenv(name.constData())) + fileName.mid(end + 1);
        }
    }
    return fileName;
}

QString QtHelper::globalResourcesDirPath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Resources");
}

namespace {

template <typename Proxy>
QObject *proxyOver(QObject *model)
{
    // Created without a parent. An object that is not an item model still yields a proxy, just one
    // without a source, so callers get no null for a wrong argument.
    auto *proxy = new Proxy();
    if (auto *itemModel = qobject_cast<QAbstractItemModel *>(model))
        proxy->setSourceModel(itemModel);
    return proxy;
}

} // namespace

QIcon QtHelper::iconForLocalFile(const QString &filePath) const
{
    // The provider is looked up on each call, so a missing one means an empty icon rather than a
    // failure.
    Brookhold::ThumbnailProvider *provider = Brookhold::ThumbnailProvider::InstancePtr();
    return provider ? provider->provideThumbnailFor(filePath) : QIcon();
}

QObject *QtHelper::createSortFilterProxyForModel(QObject *model)
{
    return proxyOver<ObSortFilterProxyModel>(model);
}

QObject *QtHelper::createTreeFilterProxyForModel(QObject *model)
{
    return proxyOver<TreeFilterProxyModel>(model);
}

QObject *QtHelper::createFolderListProxyForModel(QObject *model)
{
    return proxyOver<FolderListProxyModel>(model);
}

QObject *QtHelper::createObjectTreeModel(Object *root)
{
    return new ObjectTreeModel(root, false);
}

bool QtHelper::isShiftKeyDown() const
{
    return isModifierDown(Qt::ShiftModifier);
}

bool QtHelper::isCtrlKeyDown() const
{
    return isModifierDown(Qt::ControlModifier);
}

bool QtHelper::isAltKeyDown() const
{
    return isModifierDown(Qt::AltModifier);
}

bool QtHelper::isMetaKeyDown() const
{
    return isModifierDown(Qt::MetaModifier);
}

QObject *QtHelper::dragCreate(QObject *object)
{
    auto *drag = new QDrag(object);
    // The empty mime data is attached at once because dragAddMimeData() uses it without a null
    // check. QDrag takes ownership of it.
    drag->setMimeData(new QMimeData());
    return drag;
}

void QtHelper::dragAddMimeData(QObject *drag, const QString &mimeType, const QString &data)
{
    // The cast yields null for null or for any other kind of object, and the call then does
    // nothing. Text is stored as UTF-8 bytes; a second call with the same type replaces the first
    // value.
    if (auto *d = qobject_cast<QDrag *>(drag))
        d->mimeData()->setData(mimeType, data.toUtf8());
}

void QtHelper::dragSetCursor(QObject *drag, int cursorShape)
{
    auto *d = qobject_cast<QDrag *>(drag);
    if (!d)
        return;
    const QPixmap pixmap = QCursor(Qt::CursorShape(cursorShape)).pixmap();
    // QDrag keeps one cursor per drop action, so the same pixmap is set for all three.
    d->setDragCursor(pixmap, Qt::CopyAction);
    d->setDragCursor(pixmap, Qt::MoveAction);
    d->setDragCursor(pixmap, Qt::LinkAction);
}

void QtHelper::dragSetIcon(QObject *drag, const QIcon &icon)
{
    auto *d = qobject_cast<QDrag *>(drag);
    if (!d)
        return;
    // An icon that lists no sizes leaves the drag's pixmap as it was; otherwise the last listed
    // size is used.
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return;
    d->setPixmap(icon.pixmap(sizes.last(), QIcon::Normal, QIcon::Off));
}

void QtHelper::dragExec(QObject *drag)
{
    // Offers copying only and returns when the drag is over, so data, cursor and icon must be set
    // before this call.
    if (auto *d = qobject_cast<QDrag *>(drag))
        d->exec(Qt::CopyAction);
}

void QtHelper::ungrabMouse(QQuickItem *item)
{
    if (item)
        item->ungrabMouse();
}

QWindow *QtHelper::createCursorDecoration()
{
    return new Hueloom::UI::ObCursorDecoration();
}

QWindow *QtHelper::createColorPipette()
{
    return new Hueloom::UI::ObColorPipette();
}

QString QtHelper::getEnvVariable(const QString &name, const QString &defaultValue) const
{
    return QProcessEnvironment::systemEnvironment().value(name, defaultValue);
}

QVariant QtHelper::getModelRootData(QObject *modelObject, const QString &roleName) const
{
    auto *model = qobject_cast<QAbstractItemModel *>(modelObject);
    if (!model)
        return QVariant();
    // roleNames() maps numbers to names, so the name is searched for by value. The invalid index
    // stands for the model's root; an unknown role or an object that is no model gives an invalid
    // QVariant.
    const QHash<int, QByteArray> roles = model->roleNames();
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
        if (it.value() == roleName.toUtf8())
            return model->data(QModelIndex(), it.key());
    return QVariant();
}

QItemSelection QtHelper::selectionCreate(const QModelIndexList &indices) const
{
    QItemSelection selection;
    // Each index becomes a range of a single cell; neighbouring cells are not merged.
    for (const QModelIndex &index : indices)
        selection.select(index, index);
    return selection;
}

QModelIndexList QtHelper::selectionIndices(const QItemSelection &selection) const
{
    return selection.indexes();
}

int QtHelper::customDialog(QWidget *parent, int icon, const QString &title, const QString &text,
                           const QString &button0Text, int button0Role, const QString &button1Text, int button1Role,
                           const QString &button2Text, int button2Role, int defaultButtonNumber, int escapeButtonNumber)
{
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::NoButton, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Holds the buttons in the order they were added, and the default and escape numbers index
    // this list. If button 1 has no text but button 2 does, button 2 has number 1.
    QList<QPushButton *> buttons;
    buttons.append(box.addButton(button0Text, QMessageBox::ButtonRole(button0Role)));
    if (!button1Text.isEmpty())
        buttons.append(box.addButton(button1Text, QMessageBox::ButtonRole(button1Role)));
    if (!button2Text.isEmpty())
        buttons.append(box.addButton(button2Text, QMessageBox::ButtonRole(button2Role)));
    // A number outside the list is ignored, so -1 means that no button is chosen here.
    if (defaultButtonNumber >= 0 && defaultButtonNumber < buttons.size())
        box.setDefaultButton(buttons.at(defaultButtonNumber));
    if (escapeButtonNumber >= 0 && escapeButtonNumber < buttons.size())
        box.setEscapeButton(buttons.at(escapeButtonNumber));
    if (box.exec() == -1)
        return QMessageBox::RejectRole;
    // The answer is the role of the clicked button, not its number, so two buttons with the same
    // role cannot be told apart. Closing the box without a button counts as a rejection.
    return box.clickedButton() ? int(box.buttonRole(box.clickedButton())) : int(QMessageBox::RejectRole);
}

int QtHelper::informationDialog(QWidget *parent, const QString &title, const QString &text, int buttons,
                                int defaultButton)
{
    // Takes an OR of standard button values and returns the one clicked, unlike customDialog(),
    // which returns a role. The three dialogs below work the same way.
    return QMessageBox::information(parent, title, text, QMessageBox::StandardButtons(buttons),
                                    QMessageBox::StandardButton(defaultButton));
}

int QtHelper::questionDialog(QWidget *parent, const QString &title, const QString &text, int buttons, int defaultButton)
{
    return QMessageBox::question(parent, title, text, QMessageBox::StandardButtons(buttons),
                                 QMessageBox::StandardButton(defaultButton));
}

int QtHelper::warningDialog(QWidget *parent, const QString &title, const QString &text, int buttons, int defaultButton)
{
    return QMessageBox::warning(parent, title, text, QMessageBox::StandardButtons(buttons),
                                QMessageBox::StandardButton(defaultButton));
}

int QtHelper::criticalDialog(QWidget *parent, const QString &title, const QString &text, int buttons, int defaultButton)
{
    return QMessageBox::critical(parent, title, text, QMessageBox::StandardButtons(buttons),
                                 QMessageBox::StandardButton(defaultButton));
}

QString QtHelper::directoryDialog(QWidget *parent, const QString &title, const QString &directory)
{
    // Returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(parent, title, directory, QFileDialog::ShowDirsOnly);
}

QUrl QtHelper::getRedirectUrl(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Without the manual policy the manager could follow the redirect itself, and the 302 answer
    // read below would not be seen.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The reply belongs to the manager, which goes at the end of the call.
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    // An address that never answers must not hold the caller for ever.
    QTimer::singleShot(m_redirectTimeLimit, &loop, &QEventLoop::quit);
    // A quit() sent before exec() has no effect, so a finished reply must not enter the loop.
    // While the loop runs, other events are handled, and the caller may be re-entered.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        LOG4CPLUS_WARN(logger(), "No answer from " << url.toString() << " in time");
        reply->abort();
        return QUrl();
    }
    if (reply->error() != QNetworkReply::NoError)
        return QUrl();
    // Only status 302 counts; any other status, 301 included, gives an empty URL.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 302)
        return QUrl();
    // The answer comes from outside: only an https address is handed on.
    const QUrl target = url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    // A relative target takes its scheme from the request: "/b" from an https address passes this
    // test, from an http address it does not.
    if (!target.isValid() || target.scheme() != QLatin1String("https") || target.host().isEmpty()) {
        LOG4CPLUS_WARN(logger(), "Ignoring the redirect of " << url.toString() << " to " << target.toString());
        return QUrl();
    }
    return target;
}

QFont QtHelper::tooltipFont() const
{
    return QToolTip::font();
}

bool QtHelper::pointFuzzyEquals(const QPointF &a, const QPointF &b) const
{
    return fuzzyEquals(a.x(), b.x()) && fuzzyEquals(a.y(), b.y());
}

void QtHelper::saveSettings(const QVariantMap &settingsMap, const QString &group)
{
    QSettings settings;
    const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
    for (auto it = settingsMap.constBegin(); it != settingsMap.constEnd(); ++it) {
        // The check applies to group and key joined, for example "BrookholdBrowser" and "size" as
        // "BrookholdBrowser/size". A refused entry is logged and skipped while the others are
        // still stored.
        const QString key = prefix + it.key();
        if (!isWritableSettingsKey(key)) {
            LOG4CPLUS_WARN(logger(), "QML may not write the setting " << key);
            continue;
        }
        settings.setValue(key, it.value());
    }
}

void QtHelper::removeSetting(const QString &key)
{
    if (!isWritableSettingsKey(key)) {
        LOG4CPLUS_WARN(logger(), "QML may not remove the setting " << key);
        return;
    }
    // QSettings also removes everything below the key, so naming an allowed group clears all of
    // it.
    QSettings().remove(key);
}

QVariant QtHelper::getSetting(const QString &key) const
{
    // A key that is not stored gives an invalid QVariant.
    return QSettings().value(key);
}

} // namespace Quick
} // namespace Hueloom
