// A grid view over 10,000 swatches scrolled a step per frame; each frame is
// painted at once, so the time per iteration is the time per frame.
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/base/Swatch.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "ui/widgets/GridView.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QIcon>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// The swatches as the 3D editor lists them: a leaf each, whose picture is
// made with the thread's GL context current.
class SwatchModel : public QAbstractListModel
{
public:
    explicit SwatchModel(int count)
    {
        // A fixed seed repeats the same colours from run to run, so each run paints the same
        // content.
        QRandomGenerator random(7);
        for (int i = 0; i < count; ++i) {
            auto swatch = std::make_unique<Hueloom::Swatch>(
                QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
            swatch->setName(QStringLiteral("Swatch %1").arg(i + 1));
            swatches.push_back(std::move(swatch));
        }
    }
    // A valid parent has no rows, which keeps the model a flat list.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(swatches.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Hueloom::Swatch &swatch = *swatches.at(size_t(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return swatch.name();
        case Qt::DecorationRole: {
            // The braces of this case bound the context's lifetime: the thumbnail is made and
            // converted to the return value before the context is released.
            OpenGL::ScopedGLContext context;
            return swatch.thumbnail();
        }
        case Qt::UserRole + 1:
            return true;
        default:
            return QVariant();
        }
    }

private:
    std::vector<std::unique_ptr<Hueloom::Swatch>> swatches;
};

void BM_ScrollTenThousandSwatches(benchmark::State &state)
{
    SwatchModel model(10000);
    Hueloom::UI::GridView view(nullptr);
    view.resize(800, 600);
    view.setModel(&model);
    view.show();
    // Showing and resizing leave events queued, and handling them can queue more. Several rounds
    // let the layout and the scroll range settle before the range is read below.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        view.updateSizes();
    }
    QScrollBar *bar = view.verticalScrollBar();
    // Without a scroll range the loop would time repaints of a view that stands still.
    if (bar->maximum() <= 0) {
        state.SkipWithError("nothing to scroll");
        return;
    }
    // A wheel notch a frame, down to the end and back up.
    const int step = 40;
    int direction = 1;
    for (auto _ : state) {
        int next = bar->value() + direction * step;
        // A step that would leave the range turns round instead. With a maximum of 1000, a bar at
        // 1000 would go to 1040, so the direction flips and the next value is 960.
        if (next > bar->maximum() || next < 0) {
            direction = -direction;
            next = bar->value() + direction * step;
        }
        bar->setValue(next);
        // repaint() paints before it returns, whereas update() would only queue a paint that could
        // be merged with others. The events left over are then handled inside the same iteration.
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = model.rowCount(QModelIndex());
    // The maximum is the offset at which the last page starts, so adding one viewport height gives
    // the full height.
    state.counters["contentHeight"] = bar->maximum() + view.viewport()->height();
}

} // namespace

BENCHMARK(BM_ScrollTenThousandSwatches)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Hueloom::Settings::CreateSingleton();
    Hueloom::PerfCounterManager::CreateSingleton();
    Hueloom::MemoryManager::CreateSingleton();
    OpenGL::ContextProvider::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The singletons go in reverse order of creation, the GL contexts first, while the application
    // still exists.
    OpenGL::ContextProvider::DestroySingleton();
    Hueloom::MemoryManager::DestroySingleton();
    Hueloom::PerfCounterManager::DestroySingleton();
    Hueloom::Settings::DestroySingleton();
    return 0;
}
