/*
 * Gathers named colours at construction and turns them into big-endian ASE bytes on request. One
 * constructor reads the entries from a palette's swatch resources, the other takes them ready
 * made, and both set the count that decides whether write() produces anything. write() builds the
 * whole file in memory before a single device write and changes no member, so it can be repeated.
 */
#include "io/writers/ASEFileWriter.h"

#include "base/Colors.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>

namespace Hueloom {
namespace Writers {

ASEFileWriter::ASEFileWriter(Brookhold::Resource *palette)
{
    // Without a palette the count stays 0, so write() succeeds with no output.
    if (!palette)
        return;
    QList<Brookhold::ResourceHandle> handles;
    // A palette is an embedded repository: its own swatches are inside it.
    palette->getFilteredResources(Brookhold::ResourceFilter(Brookhold::ResourceType_Swatch, true), handles);
    // Taken before the loop drops swatches without a valid colour, so it can exceed the entries:
    // three swatches, one of them invalid, give a count of 3 but two blocks in the file.
    m_swatchCount = handles.size();
    for (const Brookhold::ResourceHandle &handle : handles) {
        const AssetSP asset = handle.finalAsset();
        const Swatch *swatch = qobject_cast<const Swatch *>(asset.data());
        if (!swatch || !swatch->color().isValid())
            continue; // an entry needs a colour
        const Brookhold::ResourceSP resource = handle.resource();
        m_entries << Entry{resource ? resource->name() : handle.name(), swatch->color()};
    }
}

ASEFileWriter::ASEFileWriter(const QList<Entry> &entries)
    : m_swatchCount(entries.size())
    , m_entries(entries)
{
}

ASEFileWriter::~ASEFileWriter() = default;

bool ASEFileWriter::write(QIODevice &device) const
{
    if (m_swatchCount <= 0)
        return true;

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setByteOrder(QDataStream::BigEndian);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        stream.writeRawData("ASEF", 4);
        stream << quint16(1) << quint16(0) << quint32(m_entries.size());

        for (const Entry &entry : m_entries) {
            // The block length precedes the body in the stream, so the body is built apart to be
            // measured first.
            QByteArray body;
            {
                QDataStream block(&body, QIODevice::WriteOnly);
                block.setByteOrder(QDataStream::BigEndian);
                // At the default double precision QDataStream would write each float as 8 bytes
                // instead of 4.
                block.setFloatingPointPrecision(QDataStream::SinglePrecision);
                // Readers that take the upper half of the block length for
                // part of the block type lose longer entries, so an entry
                // stays below 64 KiB.
                const QString name = entry.name.left(30000);
                // The length counts UTF-16 units and the closing zero: "Red" gives 4, and a body
                // of 2 + 8 + 4 + 12 + 2 = 28 bytes.
                block << quint16(name.size() + 1);
                for (const QChar c : name)
                    block << quint16(c.unicode());
                block << quint16(0);
                block.writeRawData("RGB ", 4);
                const QColor srgb = Colors::linearColorToSRgb(entry.color);
                block << float(srgb.redF()) << float(srgb.greenF()) << float(srgb.blueF());
                block << quint16(2); // a normal (not global or spot) colour
            }
            stream << quint16(0x0001) << quint32(body.size());
            stream.writeRawData(body.constData(), body.size());
        }
    }
    return device.write(bytes) == bytes.size();
}

} // namespace Writers
} // namespace Hueloom
