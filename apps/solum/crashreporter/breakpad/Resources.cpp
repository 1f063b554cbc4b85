#include "Resources.h"

#include <QtGlobal>

// The resource initialiser is declared at global scope by Q_INIT_RESOURCE.
static void initialiseCompiledResources()
{
    Q_INIT_RESOURCE(crashreporter);
}

namespace Oberline {
namespace Breakpad {

void initialiseResources()
{
    static const bool done = (initialiseCompiledResources(), true);
    (void)done;
}

} // namespace Breakpad
} // namespace Oberline
