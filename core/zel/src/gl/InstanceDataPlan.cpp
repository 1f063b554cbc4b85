#include "gl/InstanceDataPlan.h"

namespace Oberline {
namespace Zel {

InstanceDataPlan::InstanceDataPlan(const QString &name)
    : _name(name)
{
}

QString InstanceDataPlan::name() const
{
    return _name;
}

QString InstanceDataPlan::glslh() const
{
    return _glslh;
}

QString InstanceDataPlan::glslc() const
{
    return _glslc;
}

void InstanceDataPlan::finalise()
{
    if (_finalised)
        return;
    const QString guard = QStringLiteral("ZEL_INSTANCEDATAPLAN_") + _name + QStringLiteral("_GLSLH");

    QString header;
    header += QStringLiteral("#ifndef ") + guard + QLatin1Char('\n');
    header += QStringLiteral("#define ") + guard + QLatin1Char('\n');
    QString arrayName = _name.toUpper();
    arrayName.replace(QLatin1Char(' '), QLatin1Char('_'));
    header += QStringLiteral("#define ") + arrayName + QStringLiteral("_ARRAY_SIZE ")
        + QString::number(_arraySize) + QLatin1Char('\n');
    header += QStringLiteral("#endif // ") + guard + QLatin1Char('\n');

    QString code;
    code += QStringLiteral("#version 150\n");
    code += QLatin1Char('\n');
    code += QStringLiteral("#include \"ZelUtilities.glslh\"\n");
    code += QLatin1Char('\n');
    code += QLatin1Char('\n');

    _glslh = header;
    _glslc = code;
    _finalised = true;
}

} // namespace Zel
} // namespace Oberline
