#include "RendererQObjectWrapper.h"

#include "core/Graph.h"
#include "core/Renderer.h"

#include <QDynamicPropertyChangeEvent>

namespace Oberline {
namespace Zel {

RendererQObjectWrapper::RendererQObjectWrapper(Renderer *renderer, QObject *parent)
    : QObject(parent)
    , m_renderer(renderer)
{
    Graph *graph = m_renderer->getGraph();
    for (int i = 0; i < m_renderer->numParameters(); ++i) {
        const QVariant value = m_renderer->parameterValue(i);
        if (value.isValid())
            setProperty(graph->inputName(Graph::kRootNodeRef, i).toUtf8().constData(), value);
    }
}

bool RendererQObjectWrapper::event(QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange)
        return QObject::event(event);
    const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
    // A property of other code that names no parameter writes nothing.
    const int index = m_renderer->findParameter(QString::fromUtf8(name));
    if (index >= 0)
        m_renderer->setParameter(index, property(name.constData()));
    return true;
}

} // namespace Zel
} // namespace Oberline
