// libFuzzer target of the canvas document reader: every input either fails
// with the reader's own exception or gives a document that writes out again.

#include "LibraryTestEnvironment.h"

#include "model/canvas/obdocument.h"
#include "model/canvas/obdocumentjson.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text measuring and colours want a GUI application.
    static QGuiApplication application(*argc, *argv);
    static QTemporaryDir settings;
    LibraryTest::useIsolatedSettings(settings, QStringLiteral("DocumentReaderFuzz"));
    LibraryTest::createSingletons(true);
    LibraryTest::registerBuiltInTypesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace Hueloom::Canvas;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        const Hueloom::ObjectPointer<Document> document(new Document(nullptr));
        bool read = true;
        try {
            DocumentReader reader(document.data());
            reader.readJson(bytes);
        } catch (const JSONException &) {
            read = false;
        }
        if (read) {
            DocumentWriter writer(document.data());
            if (writer.writeJson(nullptr).isEmpty())
                __builtin_trap();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
