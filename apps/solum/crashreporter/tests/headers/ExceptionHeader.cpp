// Compiled with the crash reporter's own header folder searched first, where a
// bare "Exception.h" names the crash reporter's header itself: it must still
// find the base library's class.
#include "Exception.h"

#include <type_traits>

static_assert(std::is_base_of<Oberline::Base::Exception, Oberline::Breakpad::Exception>::value,
              "the crash reporter's exception carries the base library's decorations");

bool crashReporterExceptionIsABaseException()
{
    try {
        throw Oberline::Breakpad::Exception();
    } catch (const Oberline::Base::Exception &) {
        return true;
    }
    return false;
}
