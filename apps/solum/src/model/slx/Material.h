#pragma once

#include "model/base/Asset.h"
#include "model/base/ObjectPointer.h"
#include "model/base/Swatch.h"
#include "model/slx/TextureSetup.h"

#include <QColor>

namespace Hueloom {
namespace Solum {

class Project;

// What a look assigns to a part: a colour (from a swatch when one is set),
// a diffuse factor, reflectivity, and a texture and a decal layer.
class Material : public Asset
{
    Q_OBJECT
    Q_PROPERTY(int clonedFromID READ clonedFromID WRITE setClonedFromID NOTIFY clonedFromIDChanged)
    Q_PROPERTY(float diffuse READ diffuse WRITE setDiffuse NOTIFY diffuseChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(Hueloom::SwatchSP swatch READ swatch WRITE setSwatchSP NOTIFY swatchChanged)
    Q_PROPERTY(Hueloom::Swatch *swatchPtr READ swatchPtr WRITE setSwatch NOTIFY swatchChanged)
    Q_PROPERTY(bool swatchEditable READ isSwatchEditable WRITE setSwatchEditable NOTIFY swatchEditableChanged)
    Q_PROPERTY(QColor effectiveColor READ effectiveColor NOTIFY effectiveColorChanged)
    Q_PROPERTY(float reflectivity READ reflectivity WRITE setReflectivity NOTIFY reflectivityChanged)
    Q_PROPERTY(bool overrideReflectivity READ overrideReflectivity WRITE setOverrideReflectivity NOTIFY
                   overrideReflectivityChanged)
    Q_PROPERTY(Hueloom::Solum::TextureSetup *textureSetupPtr READ textureSetupPtr CONSTANT)
    Q_PROPERTY(Hueloom::Solum::TextureSetup *decalSetupPtr READ decalSetupPtr CONSTANT)

public:
    Material();
    Material(const Material &other, Brookhold::Resource *resource = nullptr);
    ~Material() override;

    Material *clone(Brookhold::Resource *resource) const override;

    int clonedFromID() const { return m_clonedFromID; }
    float diffuse() const { return m_diffuse; }
    QColor color() const;
    SwatchSP swatch() const;
    Swatch *swatchPtr() const;
    bool isSwatchEditable() const { return m_swatchEditable; }
    float reflectivity() const { return m_reflectivity; }
    bool overrideReflectivity() const { return m_overrideReflectivity; }
    TextureSetupSP textureSetup() const { return m_textureSetup; }
    TextureSetupSP decalSetup() const { return m_decalSetup; }
    TextureSetup *textureSetupPtr() const { return m_textureSetup.data(); }
    TextureSetup *decalSetupPtr() const { return m_decalSetup.data(); }

    void setClonedFromID(int id);
    void setDiffuse(float diffuse);
    void setColor(const QColor &color);
    void setSwatch(Hueloom::Swatch *swatch);
    void setSwatchEditable(bool editable);
    void setReflectivity(float reflectivity);
    void setOverrideReflectivity(bool override);

    // The swatch's colour, else the own colour, else the unassigned colour of
    // the settings.
    QColor effectiveColor() const;

    // A copy named after the template ("%1 copy") with a number that is free
    // among the project's materials; the caller adds it to the project.
    ObjectPointer<Material> duplicate(Project *project, const QString &nameTemplate) const;

    Oberline::Base::Hash hash() const override;
    // A shaded 64 x 64 sphere, drawn on the calling thread's GL context.
    QIcon thumbnail() const override;

signals:
    void clonedFromIDChanged();
    void diffuseChanged();
    void colorChanged();
    void swatchChanged();
    void swatchEditableChanged();
    void effectiveColorChanged();
    void reflectivityChanged();
    void overrideReflectivityChanged();

private slots:
    void onUnassignedMaterialColorChanged();
    void notifyEffectiveColorChanged();

private:
    void setUp();
    void setSwatchSP(const SwatchSP &swatch) { setSwatch(swatch.data()); }
    bool usesUnassignedColor() const;

    int m_clonedFromID = 0;
    float m_diffuse = 1.0f;
    QColor m_color = Qt::white;
    SwatchSP m_swatch;
    bool m_swatchEditable = false;
    float m_reflectivity = 1.0f;
    bool m_overrideReflectivity = false;
    TextureSetupSP m_textureSetup;
    TextureSetupSP m_decalSetup;
};

using MaterialSP = ObjectPointer<Material>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::MaterialSP)
