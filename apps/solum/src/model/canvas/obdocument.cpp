#include "model/canvas/obdocument.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/obproject.h"

namespace Hueloom {
namespace Canvas {

Document::Document(Project *project, Brookhold::Resource *resource)
    : Asset(resource)
    , m_owningProject(project)
{
}

Document::~Document() = default;

Project *Document::owningProject() const
{
    return m_owningProject.data();
}

int Document::dpi() const
{
    ObjectMutexLocker locker(mutex());
    return m_dpi;
}

void Document::setDpi(const int &dpi)
{
    ObjectMutexLocker locker(mutex());
    if (m_dpi == dpi)
        return;
    m_dpi = dpi;
    emit dpiChanged();
    notifyPropertyChanged(QStringLiteral("_dpi"));
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obdocument.cpp"
