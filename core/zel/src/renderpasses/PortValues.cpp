/*
 * Turns the QVariants on a pass's ports into typed values, and textures back into QVariants.
 * Missing or unsuitable input gives a neutral value, such as null, zero, an empty rectangle or the
 * identity matrix, so passes test the result and not the variant.
 */
#include "renderpasses/PortValues.h"

#include "gl/DrawBuffers.h"
#include "gl/GPUModel.h"
#include "gl/Texture.h"

namespace Oberline {
namespace Zel {

namespace {

QObject *portObject(const QVariant &value)
{
    if (!value.isValid())
        return nullptr;
    // A variant of a QObject-derived pointer type stores the pointer itself, so it is read in
    // place as a QObject pointer. The callers narrow it with qobject_cast.
    if (QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject)
        return *static_cast<QObject *const *>(value.constData());
    if (value.canConvert<QObject *>())
        return value.value<QObject *>();
    return nullptr;
}

} // namespace

void registerPortMetaTypes()
{
    // The static initialiser runs once, so repeated calls cost almost nothing.
    static const bool registered = [] {
        qRegisterMetaType<GPUModel *>("Oberline::Zel::GPUModel*");
        qRegisterMetaType<DrawBuffers *>("Oberline::Zel::DrawBuffers*");
        return true;
    }();
    (void)registered;
}

QRect portRect(const QVariant &value)
{
    if (value.userType() == QMetaType::QRect)
        return value.toRect();
    // convert changes the variant it is called on, so it works on a copy.
    QVariant converted = value;
    if (value.isValid() && converted.convert(QMetaType::QRect))
        return converted.toRect();
    return QRect();
}

QMatrix4x4 portMatrix(const QVariant &value)
{
    return value.canConvert<QMatrix4x4>() ? value.value<QMatrix4x4>() : QMatrix4x4();
}

PassView portView(const QVariant &viewport, const QVariant &projection, const QVariant &camera)
{
    PassView view;
    view.viewport = portRect(viewport);
    // A rectangle with a negative extent counts as empty: a width of -5 becomes 0, which the
    // passes take as nothing to draw.
    view.width = qMax(0, view.viewport.width());
    view.height = qMax(0, view.viewport.height());
    view.projection = portMatrix(projection);
    view.camera = portMatrix(camera);
    return view;
}

float portFloat(const QVariant &value)
{
    bool ok = false;
    const float f = value.toFloat(&ok);
    return ok ? f : 0.0f;
}

int portInt(const QVariant &value)
{
    bool ok = false;
    const int i = value.toInt(&ok);
    return ok ? i : 0;
}

bool portBool(const QVariant &value)
{
    return value.isValid() && value.canConvert<bool>() && value.toBool();
}

Texture *portTexture(const QVariant &value)
{
    return qobject_cast<Texture *>(portObject(value));
}

DrawBuffers *portDrawBuffers(const QVariant &value)
{
    registerPortMetaTypes();
    if (value.userType() == qMetaTypeId<DrawBuffers *>())
        return value.value<DrawBuffers *>();
    return qobject_cast<DrawBuffers *>(portObject(value));
}

GPUModel *portGPUModel(const QVariant &value)
{
    registerPortMetaTypes();
    // Only this exact pointer type is accepted; unlike portDrawBuffers, there is no fallback
    // through QObject.
    if (value.userType() == qMetaTypeId<GPUModel *>())
        return value.value<GPUModel *>();
    return nullptr;
}

QVariant textureValue(Texture *texture)
{
    // Stored as a QObject pointer, which portTexture casts back. A null texture gives a valid
    // variant holding null, and portTexture returns null for it.
    return QVariant::fromValue(static_cast<QObject *>(texture));
}

} // namespace Zel
} // namespace Oberline
