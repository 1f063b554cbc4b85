#include "RangedValues.h"

namespace {

// The names under which the view and the bridge recognise ranged values.
const int g_registered = [] {
    qRegisterMetaType<Oberline::Zel::RangedInt>("Oberline::Zel::RangedInt");
    qRegisterMetaType<Oberline::Zel::RangedFloat>("Oberline::Zel::RangedFloat");
    qRegisterMetaType<Oberline::Zel::RangedDouble>("Oberline::Zel::RangedDouble");
    return 0;
}();

} // namespace
