#pragma once

#include <QObject>

namespace Oberline {
namespace Zel {

class Renderer;

// Mirrors a renderer's parameters as dynamic properties; a change of such a
// property is written back into the renderer's parameter of the same name.
class RendererQObjectWrapper : public QObject
{
public:
    explicit RendererQObjectWrapper(Renderer *renderer, QObject *parent = nullptr);

    bool event(QEvent *event) override;

private:
    Renderer *m_renderer;
};

} // namespace Zel
} // namespace Oberline
