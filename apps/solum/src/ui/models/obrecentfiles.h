#pragma once

#include "model/base/Singleton.h"

#include <QObject>
#include <QStringList>

class QMenu;

namespace Hueloom {

// The canvas projects opened or saved last, most recent first, kept in the
// settings, with a cache folder of thumbnails for the listed paths.
class RecentFiles : public QObject, public Singleton<RecentFiles>
{
    Q_OBJECT
public:
    static const int kMaxEntries = 10;

    RecentFiles();
    ~RecentFiles() override;

    QStringList recentFiles() const { return m_files; }
    static QString thumbnailPath(const QString &file);
    QMenu *menu();

public slots:
    void addRecentFile(const QString &file);
    void removeRecentFile(const QString &file);
    void clearRecentFiles();

signals:
    void openRecentFile(const QString &file);
    void recentFilesChanged();

private slots:
    void recentFileTriggered();

private:
    void save() const;
    void updateMenu();

    QStringList m_files;
    QMenu *m_menu = nullptr;
};

} // namespace Hueloom
