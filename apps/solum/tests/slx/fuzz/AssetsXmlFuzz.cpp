// libFuzzer target of the Assets.xml reader: the input is Assets.xml, read
// before a small fixed Project.xml that refers to parts 1 and 2.

#include "ProjectReaderFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    static const QByteArray project
        = "<?xml version=\"1.0\"?>\n<solum><project path=\"\"><looks><look id=\"1\" name=\"L\"><parts><part "
          "id=\"1\"/><part id=\"2\"/></parts></look></looks></project></solum>\n";
    ProjectReaderFuzz::readPair(QByteArray(reinterpret_cast<const char *>(data), int(size)), project);
    return 0;
}
