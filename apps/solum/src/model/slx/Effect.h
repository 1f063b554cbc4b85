#pragma once

#include "model/base/Asset.h"
#include "renderer/opengl/Texture.h"

#include "Property.h"

#include <QByteArray>
#include <QVector2D>
#include <QVector>

class QEvent;

namespace Hueloom {
namespace Solum {

class Project;

// What the renderer hands to every pass of an effect: the project, the
// images the pass may read and the index of the pass to run.
struct EffectContext
{
    ObjectPointer<Project> project;
    OpenGL::Texture inputTexture;
    OpenGL::Texture texture;
    OpenGL::Texture depthTexture;
    OpenGL::Texture alphaTexture;
    OpenGL::Texture normalTexture;
    OpenGL::Texture fullLightTexture;
    OpenGL::Texture unaffectedLightTexture;
    OpenGL::Texture diffuseTexture;
    OpenGL::Texture reflectionTexture;
    OpenGL::Texture refractionTexture;
    OpenGL::Texture objectIDTexture;
    QVector2D renderScale{1.0f, 1.0f};
    int pass = 0;
};

// The GPU programs an effect was turned into; made by Effect::compile.
class CompiledEffect
{
public:
    virtual ~CompiledEffect();
};

// A post effect of a look's filter: an enabled flag and parameter values
// (Qt dynamic properties named by the parameters), run pass by pass on the
// rendered image.
class Effect : public Asset
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)

public:
    Effect();
    Effect(const Effect &other, Brookhold::Resource *owner);
    ~Effect() override;

    Effect *clone(Brookhold::Resource *owner) const override = 0;

    bool isEnabled() const { return m_isEnabled; }
    bool isExpanded() const { return m_isExpanded; }
    void setEnabled(bool enabled);
    void setExpanded(bool expanded);

    // The parameters the editor shows; the caller owns what the base makes.
    virtual QVector<Oberline::PropertyUI::Property *> properties() const;
    virtual int numPasses() const;
    // A new compiled form, owned by the caller; needs a current GL context.
    virtual CompiledEffect *compile();
    virtual void execute(const EffectContext &context, CompiledEffect *compiled) = 0;
    // What the compiled programs depend on: equal keys may share one
    // compiled effect, a changed key needs a new one.
    virtual Oberline::Base::Hash codeKey() const;

    bool event(QEvent *event) override;
    Oberline::Base::Hash hash() const override;

signals:
    void enabledChanged();
    void expandedChanged();
    void dynamicPropertyChanged(QObject *sender, const QByteArray &propertyName);

private:
    bool m_isEnabled = true;
    bool m_isExpanded = true;
};

using EffectSP = ObjectPointer<Effect>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::EffectSP)
