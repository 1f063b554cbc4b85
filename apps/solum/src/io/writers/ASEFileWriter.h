#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QIODevice;

namespace Hueloom {
namespace Brookhold {
class Resource;
} // namespace Brookhold

namespace Writers {

// Writes the swatches below a palette resource as an ASE file: the header,
// the block count and one RGB colour entry per swatch, in the block format
// the ASE parser reads.
class ASEFileWriter
{
public:
    struct Entry
    {
        QString name;
        QColor color; // linear
    };

    explicit ASEFileWriter(Brookhold::Resource *palette);
    explicit ASEFileWriter(const QList<Entry> &entries);
    virtual ~ASEFileWriter();

    // The number of swatch resources found below the palette.
    int swatchCount() const { return m_swatchCount; }
    // Nothing is written for a palette without swatches. False when the
    // device did not take every byte.
    bool write(QIODevice &device) const;

private:
    int m_swatchCount = 0;
    QList<Entry> m_entries;
};

} // namespace Writers
} // namespace Hueloom
