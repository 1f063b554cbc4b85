#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace Hueloom {
namespace Canvas {
namespace UI {

// Which property of which model class is recorded for undo, under which
// label. trackOnly: followed (and its object value tracked) but never a
// command of its own.
struct TrackableProperty
{
    QString name;
    QString label;
    int trackOnly = 0;
};

using TrackablePropertyList = QVector<TrackableProperty>;
using TrackablePropertyTable = QHash<QString, TrackablePropertyList>;

// Fills the table with every class the canvas editor records; filling twice
// gives the same table.
void buildTrackablePropertyTable(TrackablePropertyTable &table);
// The list registered under exactly this class name, or null.
const TrackablePropertyList *trackablePropertiesOf(const TrackablePropertyTable &table, const QString &className);
// The first entry of that name, or the shared empty entry (test its name).
const TrackableProperty &findTrackableProperty(const TrackablePropertyList &list, const QString &name);

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
