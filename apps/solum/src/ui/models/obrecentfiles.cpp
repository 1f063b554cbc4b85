/*
 * Keeps a list of canvas project paths in memory and mirrors it to QSettings and to a menu built
 * on first use. The constructor loads the list; adding, removing and clearing change it, then
 * save, refresh the menu and signal, in that order, so a listener finds settings and menu up to
 * date. The menu has a fixed set of slots, and a triggered slot finds its path through the index
 * stored in its action.
 */
#include "obrecentfiles.h"

#include "base/Logging.h"
#include "base/QtHash.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

namespace Hueloom {

namespace {

QString key(int index)
{
    return QStringLiteral("recentFile/") + QString::number(index);
}

QString shortcutText(int index)
{
    return QStringLiteral("Alt+Shift+%1").arg(index + 1);
}

} // namespace

RecentFiles::RecentFiles()
{
    const QSettings settings;
    // Empty slots are skipped, so gaps close up: values stored under indexes 0 and 2 alone load as
    // entries 0 and 1.
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString value = settings.value(key(i)).toString();
        if (!value.isEmpty())
            m_files.append(value);
    }
}

RecentFiles::~RecentFiles()
{
    // The menu is created without a parent, so nothing else in this class frees it.
    delete m_menu;
}

QString RecentFiles::thumbnailPath(const QString &file)
{
    // A cache of this user only: a folder named beside the shared temporary
    // folder would be the same for every user (and lie outside it).
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/RecentThumbnails");
    // Permissions are narrowed only on a folder made here. If creation fails, the error is logged
    // and the path is returned all the same.
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) {
            static const log4cplus::Logger logger = log4cplus::Logger::getInstance("UI.RecentFiles");
            LOG4CPLUS_ERROR(logger, "Can't create thumbnail cache folder: " << folder);
        } else {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    Oberline::Base::Hash hash;
    hash << file;
    return folder + QLatin1Char('/') + QString::number(qulonglong(hash.value()), 16);
}

void RecentFiles::addRecentFile(const QString &file)
{
    if (Brookhold::ResourceTypeInfo::getResourceTypeByFilesystemPath(file) != Brookhold::ResourceType_CanvasProject)
        return;
    // Taking the path out first moves a known file to the front instead of listing it twice. The
    // list grows by one at most, so dropping one entry restores the limit: 11 become 10.
    m_files.removeOne(file);
    m_files.prepend(file);
    if (m_files.size() > kMaxEntries) {
        // The thumbnail goes first, because its path is derived from the entry that is dropped
        // next.
        QFile::remove(thumbnailPath(m_files.last()));
        m_files.removeLast();
    }
    save();
    updateMenu();
    emit recentFilesChanged();
}

void RecentFiles::removeRecentFile(const QString &file)
{
    QFile::remove(thumbnailPath(file));
    m_files.removeOne(file);
    save();
    updateMenu();
    emit recentFilesChanged();
}

void RecentFiles::clearRecentFiles()
{
    for (const QString &file : m_files)
        QFile::remove(thumbnailPath(file));
    m_files.clear();
    save();
    updateMenu();
    emit recentFilesChanged();
}

void RecentFiles::save() const
{
    QSettings settings;
    // Covers every slot so that a shorter list leaves no old paths behind: with three files,
    // indexes 0 to 2 are written and 3 to 9 removed.
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < m_files.size())
            settings.setValue(key(i), m_files.at(i));
        else
            settings.remove(key(i));
    }
}

QMenu *RecentFiles::menu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(tr("Open Recent"));
    // All slots are created now, the unused ones hidden, and ahead of the separator: updateMenu()
    // takes the first kMaxEntries actions to be the slots.
    for (int i = 0; i < kMaxEntries; ++i) {
        QAction *action = m_menu->addAction(QString());
        action->setObjectName(QStringLiteral("oberline.application.recentFile") + QString::number(i));
        action->setData(i);
        action->setShortcut(QKeySequence(shortcutText(i)));
        if (i < m_files.size()) {
            action->setText(m_files.at(i));
            action->setEnabled(QFileInfo::exists(m_files.at(i)));
        } else {
            action->setVisible(false);
            action->setEnabled(false);
        }
        connect(action, &QAction::triggered, this, &RecentFiles::recentFileTriggered);
    }
    m_menu->addSeparator();
    QAction *clear = m_menu->addAction(tr("Clear Menu"));
    clear->setObjectName(QStringLiteral("oberline.application.clearRecentFiles"));
    connect(clear, &QAction::triggered, this, &RecentFiles::clearRecentFiles);
    return m_menu;
}

void RecentFiles::updateMenu()
{
    if (!m_menu)
        return;
    m_menu->menuAction()->setObjectName(QStringLiteral("oberline.menu.recentFiles"));
    const QList<QAction *> actions = m_menu->actions();
    for (int i = 0; i < kMaxEntries && i < actions.size(); ++i) {
        QAction *action = actions.at(i);
        if (i < m_files.size()) {
            action->setText(m_files.at(i));
            action->setVisible(true);
            action->setEnabled(QFileInfo::exists(m_files.at(i)));
            action->setShortcut(QKeySequence(shortcutText(i)));
        } else {
            action->setVisible(false);
            action->setEnabled(false);
        }
    }
}

void RecentFiles::recentFileTriggered()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int index = action->data().toInt();
    if (index >= 0 && index < m_files.size())
        emit openRecentFile(m_files.at(index));
}

} // namespace Hueloom
