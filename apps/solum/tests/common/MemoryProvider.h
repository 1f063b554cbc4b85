/*
 * Stands in for a real storage back-end in tests: loading fails with a fixed error, saving reports
 * success without writing, and creating or removing assets does nothing. The one thing it computes
 * is the identifier of a path below its root.
 */
#pragma once

#include "model/brookhold/ResourceProvider.h"

#include <QString>

namespace HueloomTest {

// A repository back-end that stores nothing. With a root, paths below it map
// to identifiers, so that the manager finds the repository of a file path.
class MemoryProvider : public Hueloom::Brookhold::ResourceProvider
{
public:
    explicit MemoryProvider(const QString &root = QString())
        : m_root(root)
    {
    }

    QString typeId() const override { return QStringLiteral("memory"); }
    QString getStringIdForPath(const QString &path) override
    {
        // The slash keeps sibling folders out: with root "/a", "/a/b/c" gives "b/c", while "/ab/c"
        // and "/a" itself give a null string. An empty root matches no path.
        if (m_root.isEmpty() || !path.startsWith(m_root + QLatin1Char('/')))
            return QString();
        return path.mid(m_root.size() + 1);
    }
    Hueloom::Brookhold::ResourceSP findResourceByPath(const QString &) override
    {
        return Hueloom::Brookhold::ResourceSP();
    }

protected:
    Hueloom::Brookhold::AssetLoader::EErrors loadAsset(Hueloom::Brookhold::Resource &, Hueloom::AssetSP &,
                                                       QString &error, bool, Hueloom::IProgressListener *) override
    {
        // Tests see this text when something tries to load an asset that was not set by hand.
        error = QStringLiteral("nothing stored");
        return Hueloom::Brookhold::AssetLoader::ReadError;
    }
    Hueloom::Brookhold::AssetLoader::EErrors saveAsset(Hueloom::Brookhold::Resource &, QString &, bool,
                                                       Hueloom::IProgressListener *) override
    {
        return Hueloom::Brookhold::AssetLoader::Success;
    }
    void createAsset(Hueloom::Brookhold::Resource &) override { }
    void removeAsset(Hueloom::Brookhold::Resource &) override { }
    void commitChildRemovals(const QString &) override { }

private:
    QString m_root;
};

} // namespace HueloomTest
