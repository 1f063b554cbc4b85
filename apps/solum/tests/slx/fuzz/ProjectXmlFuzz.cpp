// libFuzzer target of the Project.xml reader: the input is Project.xml,
// read after a fixed Assets.xml of parts and lights that it can refer to.

#include "ProjectReaderFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    static const QByteArray assets = "<?xml version=\"1.0\"?>\n<solum><project name=\"Fuzz\" width=\"100\" "
                                     "height=\"60\"><parts><part id=\"1\" name=\"A\" ident=\"a\"/><part id=\"2\" "
                                     "name=\"B\" ident=\"b\"/><part id=\"3\" name=\"C\" ident=\"c\"/></parts>"
                                     "<lights><light id=\"31\" name=\"L1\" ident=\"l1\"/><light id=\"32\" "
                                     "name=\"L2\" ident=\"l2\"/></lights></project></solum>\n";
    ProjectReaderFuzz::readPair(assets, QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
