/*
 * Renders single images of a batch on a ProjectRenderer that the caller passes to one job after
 * another. Each render method reports progress, opens a GL context scope, sets up the renderer and
 * returns the picture; saving it under path is left to the caller. Because the renderer is shared,
 * a job selects its own output instead of relying on what the job before it left behind.
 */
#include "RenderJob.h"

#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"

#include <ProgressTask.h>

#include <QCoreApplication>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {
void prepare(ProjectRenderer &renderer)
{
    renderer.setOutputColorSpace(Colors::ColorSpace(1));
}
} // namespace

RenderJob::RenderJob(const QString &path, int frame)
    : m_path(path)
    , m_frame(frame)
{
}

RenderJob::~RenderJob() = default;

void RenderJob::updateProgress(Oberline::UI::ProgressTask &task, const RenderJobProgress &position)
{
    task.setMessage(m_path);
    // Integer percentage with index counted from 1: job 3 of 8 gives 300 / 8 = 37, and the last
    // job shows 100 before it is rendered. A count of zero gives 0 instead of dividing by it.
    task.setProgress(position.count > 0 ? position.index * 100 / position.count : 0);
    // Other handlers run inside this call, so a click on cancel can arrive here.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

LookRenderJob::LookRenderJob(const QString &path, int frame, LookSP look, FilterSP filter, bool embedAlpha,
                             bool diffuseOnly)
    : RenderJob(path, frame)
    , m_look(std::move(look))
    , m_filter(std::move(filter))
    , m_embedAlpha(embedAlpha)
    , m_diffuseOnly(diffuseOnly)
{
}

QImage LookRenderJob::render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                             const RenderJobProgress &position)
{
    updateProgress(task, position);
    // Opened after updateProgress, since the events handled there may make another context
    // current.
    OpenGL::ScopedGLContext context;
    prepare(renderer);
    // Filter, output and alpha are set on each call, even for a null filter, or the previous
    // look's values would carry over.
    renderer.setFilter(m_filter);
    renderer.setRenderOutput(m_diffuseOnly ? ProjectRenderer::eDiffuseRenderOutput
                                           : ProjectRenderer::eFinalRenderOutput);
    renderer.setEmbedAlpha(m_embedAlpha);
    renderer.renderLook(m_look);
    return renderer.outputImage();
}

MaskRenderJob::MaskRenderJob(const QString &path, int frame, PartSP part)
    : RenderJob(path, frame)
    , m_part(std::move(part))
{
}

QImage MaskRenderJob::render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                             const RenderJobProgress &position)
{
    updateProgress(task, position);
    OpenGL::ScopedGLContext context;
    prepare(renderer);
    renderer.setRenderOutput(ProjectRenderer::eFinalRenderOutput);
    return renderer.renderPartMask(m_part);
}

UtilityRenderJob::UtilityRenderJob(const QString &path, int frame, int output)
    : RenderJob(path, frame)
    , m_output(output)
{
}

QImage UtilityRenderJob::render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                                const RenderJobProgress &position)
{
    updateProgress(task, position);
    OpenGL::ScopedGLContext context;
    prepare(renderer);
    // m_output must hold a RenderOutput value, as the cast does not check it.
    renderer.setRenderOutput(ProjectRenderer::RenderOutput(m_output));
    renderer.renderProject();
    return renderer.outputImage();
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
