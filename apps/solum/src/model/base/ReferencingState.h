#pragma once

#include <QMetaType>

namespace Hueloom {

// The state of a texture's link to an outside file; 0 until it was checked.
enum ReferencingState
{
    kReferenceMissing = 0,
    kReferenceModified = 1,
    kReferenceUpToDate = 2
};

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::ReferencingState)
