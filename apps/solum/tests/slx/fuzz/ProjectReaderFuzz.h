#pragma once

// Shared by the Project.xml and Assets.xml fuzz targets: reads one pair of
// documents into a new project and writes what was read back out, so that a
// state the reader leaves half made shows up in the writer too.

#include "io/slx/XMLEffectReader.h"
#include "io/slx/XMLProjectReader.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/slx/Project.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>

namespace ProjectReaderFuzz {

inline void readPair(const QByteArray &assetsXml, const QByteArray &projectXml)
{
    using namespace Hueloom::Solum;
    static const bool effectsRead = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    (void)effectsRead;
    ProjectSP project(new Project());
    {
        XMLProjectReader reader(project, assetsXml, projectXml);
        if (reader.hasError())
            return;
    }
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(project.data()).writeProject(&buffer, false, nullptr);
    buffer.close();
    buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    XMLProjectWriter(project.data()).writeAssets(&buffer, nullptr);
}

} // namespace ProjectReaderFuzz
