/*
 * Turns a choice of views, frames and looks, parts or utility passes into a list of render jobs,
 * then runs them and writes one image file per job. The constructor used decides the kind of job.
 * render asks for a file name if there is no template, has generateRenderJobs build the whole list
 * with its expanded paths, and asks once about overwriting before any job runs. The jobs then
 * share one renderer, and the project is moved to a new frame whenever the next job needs it.
 * Paths that were saved are collected in m_written.
 */
#include "RenderTask.h"

#include "RenderJob.h"

#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "renderer/slx/RenderOutputNames.h"

#include <ProgressTask.h>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <memory>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    // Created on the first call, not during static initialization, so that no logger is requested
    // before the program has started up.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.Solum.Render.Task");
    return instance;
}

const char *const kGenerate = "Hueloom::Solum::UI::RenderTask::generateRenderJobs";

// Each constructor stores one of these, and it selects the branch in generateRenderJobs. The last
// branch there is a plain else, so a new value would be treated as a utility run until it gets a
// branch of its own.
enum JobType
{
    kLooks = 0,
    kMasks = 1,
    kUtility = 2
};

} // namespace

// A look run needs at least one entry in filters, because jobs are made per filter: an empty list
// gives no jobs, while a null entry means a render without a filter.
RenderTask::RenderTask(ProjectSP project, QVector<ViewSP> views, QVector<LookSP> looks, QVector<FilterSP> filters,
                       QVector<int> frames, QString fileTemplate, QString imageFormat, int quality, bool embedAlpha,
                       bool diffuseOnly, QSize size)
    : m_project(std::move(project))
    , m_views(std::move(views))
    , m_looks(std::move(looks))
    , m_filters(std::move(filters))
    , m_frames(std::move(frames))
    , m_fileTemplate(std::move(fileTemplate))
    , m_imageFormat(std::move(imageFormat))
    , m_quality(quality)
    , m_jobType(kLooks)
    , m_size(size)
    , m_embedAlpha(embedAlpha)
    , m_diffuseOnly(diffuseOnly)
{
}

RenderTask::RenderTask(ProjectSP project, QVector<ViewSP> views, QList<PartSP> parts, QVector<int> frames,
                       QString fileTemplate, QString imageFormat, int quality, QSize size)
    : m_project(std::move(project))
    , m_views(std::move(views))
    , m_parts(std::move(parts))
    , m_frames(std::move(frames))
    , m_fileTemplate(std::move(fileTemplate))
    , m_imageFormat(std::move(imageFormat))
    , m_quality(quality)
    , m_jobType(kMasks)
    , m_size(size)
{
}

// The bit for a pass sits at the position of its RenderOutput value. The array may be shorter than
// the enum; outputs past its end count as switched off.
RenderTask::RenderTask(ProjectSP project, QVector<ViewSP> views, QVector<int> frames, QString fileTemplate,
                       QString imageFormat, int quality, QSize size, QBitArray utilityPasses)
    : m_project(std::move(project))
    , m_views(std::move(views))
    , m_frames(std::move(frames))
    , m_utilityPasses(std::move(utilityPasses))
    , m_fileTemplate(std::move(fileTemplate))
    , m_imageFormat(std::move(imageFormat))
    , m_quality(quality)
    , m_jobType(kUtility)
    , m_size(size)
{
}

RenderTask::~RenderTask() = default;

// Swaps characters one for one, so the length stays the same: "A/B: 1" becomes "A_B__1". Different
// names can therefore end up equal, such as "A B" and "A/B". A single dot is kept.
QString RenderTask::sanitizeName(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        switch (c.unicode()) {
        case ' ':
        case '"':
        case '\'':
        case '/':
        case ':':
        case ';':
        case '\\':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    // Names come from project files: a name of dots must not climb out of
    // the output folder.
    name.replace(QLatin1String(".."), QLatin1String("__"));
    return name;
}

// Fills in the tokens in one pass from left to right. Inserted text is not scanned again, so a
// look named "{index}" keeps its braces in the file name. Unknown tokens are copied unchanged.
// Frames are padded to four digits, 7 giving 0007, but longer numbers are not cut: 12345 stays as
// it is.
QString RenderTask::expandFileName(const QString &fileTemplate, const QString &project, const QString &view,
                                   const QString &look, const QString &part, const QString &filter,
                                   const QString &format, const QString &type, const QString &pass, int width,
                                   int height, int frame, int index)
{
    // Needs at least one character between the braces, so "{}" is ordinary text. Being static, the
    // pattern is compiled only once.
    static const QRegularExpression token(QStringLiteral("\\{([^}]+)\\}"));
    QString result;
    result.reserve(fileTemplate.size());
    int last = 0;
    QRegularExpressionMatchIterator it = token.globalMatch(fileTemplate);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += fileTemplate.midRef(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1);
        if (name == QLatin1String("project"))
            result += project;
        else if (name == QLatin1String("view"))
            result += sanitizeName(view);
        else if (name == QLatin1String("look"))
            result += sanitizeName(look);
        else if (name == QLatin1String("part"))
            result += sanitizeName(part);
        else if (name == QLatin1String("filter"))
            result += sanitizeName(filter);
        else if (name == QLatin1String("format"))
            result += sanitizeName(format); // from the render settings of a project file
        else if (name == QLatin1String("type"))
            result += type;
        else if (name == QLatin1String("pass"))
            result += pass;
        else if (name == QLatin1String("width"))
            result += QString::number(width);
        else if (name == QLatin1String("height"))
            result += QString::number(height);
        else if (name == QLatin1String("frame"))
            result += QStringLiteral("%1").arg(frame, 4, 10, QLatin1Char('0'));
        else if (name == QLatin1String("index"))
            result += QString::number(index);
        else
            result += match.captured(0);
    }
    // Adds the text after the last token, or the whole template if it has no token.
    result += fileTemplate.midRef(last);
    return result;
}

// Keeps the images of several filters apart: without a {filter} token, the jobs of one look and
// frame could share a path and replace each other. With two filters "/out/img.png" becomes
// "/out/img_{filter}.png". Mask and utility runs, and runs with fewer than two filters, keep the
// template as given.
QString RenderTask::effectiveTemplate(const QString &fileTemplate) const
{
    if (m_jobType != kLooks || m_filters.size() < 2 || fileTemplate.contains(QLatin1String("{filter}")))
        return fileTemplate;
    const int slash = fileTemplate.lastIndexOf(QLatin1Char('/'));
    int dot = fileTemplate.lastIndexOf(QLatin1Char('.'));
    // The token goes at the end when there is no extension to put it before. That covers a name
    // without a dot, a dot that belongs to a folder as in "/out.d/img", and a name that starts
    // with its only dot, such as "/out/.img".
    if (dot <= slash + 1)
        dot = fileTemplate.size();
    return fileTemplate.left(dot) + QLatin1String("_{filter}") + fileTemplate.mid(dot);
}

// Works in two ways. If m_looksOfFilters has entries, each filter gives one pair with its own
// look. Otherwise each look is combined with each filter, so 2 looks and 3 filters give 6 pairs,
// grouped by look.
QVector<QPair<LookSP, FilterSP>> RenderTask::lookFilterPairs() const
{
    QVector<QPair<LookSP, FilterSP>> pairs;
    if (!m_looksOfFilters.isEmpty() && !m_looks.isEmpty()) {
        for (int i = 0; i < m_filters.size(); ++i) {
            // value gives null past the end of the list, so a list shorter than m_filters is
            // allowed; those filters fall back to the first look, as do null entries.
            const LookSP own = m_looksOfFilters.value(i);
            pairs.append({own ? own : m_looks.first(), m_filters.at(i)});
        }
        return pairs;
    }
    for (const LookSP &look : m_looks) {
        for (const FilterSP &filter : m_filters)
            pairs.append({look, filter});
    }
    return pairs;
}

// Appends the jobs to the list and returns true if a file already exists at one or more of their
// paths. Nothing is rendered or written here. Null views are skipped, but looks and parts are
// dereferenced, so their lists must not contain null. The order is view, then frame, then item,
// which keeps the jobs of one frame in a view together and saves render from changing frames for
// each image.
bool RenderTask::generateRenderJobs(QVector<QSharedPointer<RenderJob>> &jobs, const QString &fileTemplate) const
{
    const bool trace = logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL);
    if (trace)
        LOG4CPLUS_TRACE(logger(), kGenerate << "(" << jobs.size() << " job(s), " << fileTemplate.toStdString() << ")");
    const QString expandable = effectiveTemplate(fileTemplate);
    // The last component of the project path, including its extension, so {project} brings no
    // folders into the file name.
    const QString projectText = m_project ? QFileInfo(m_project->projectPath()).fileName() : QString();
    const int width = m_size.width(), height = m_size.height();
    const QString format = m_imageFormat;
    bool exists = false;
    // The value for {index}. It grows only when a job is appended, so skipped frames and passes
    // leave no gaps in the numbering, and it runs on across views and frames.
    int index = 1;

    auto append = [&](const QSharedPointer<RenderJob> &job) {
        jobs.append(job);
        ++index;
        if (QFile::exists(job->path()))
            exists = true;
    };

    for (const ViewSP &view : m_views) {
        if (!view)
            continue;
        const QString viewName = view->name();
        for (int frame : m_frames) {
            // Both ends belong to the view: for a view from 1 to 24, frame 24 is rendered, while 0
            // and 25 are dropped without a message.
            if (frame < view->startFrame() || frame > view->endFrame())
                continue;
            if (m_jobType == kLooks) {
                for (const auto &[look, filter] : lookFilterPairs()) {
                    // The working look is stored under a reserved name, which is replaced by a
                    // readable one in the path.
                    const QString lookText
                        = look->name() == Look::kWorkingLookName ? QStringLiteral("Current") : look->name();
                    // A null filter still needs text for the token, or the name would end in a
                    // bare underscore after effectiveTemplate has added "_{filter}".
                    const QString filterText = filter ? filter->name() : QStringLiteral("none");
                    const QString path
                        = expandFileName(expandable, projectText, viewName, lookText, QString(), filterText, format,
                                         QStringLiteral("Look"), QString(), width, height, frame, index);
                    if (trace)
                        LOG4CPLUS_TRACE(logger(), kGenerate << "(): New Look render job:"
                                                            << "\n\tpath:   " << path.toStdString() << "\n\tframe:  "
                                                            << frame << "\n\tlook:   " << lookText.toStdString()
                                                            << "\n\tfilter: " << filterText.toStdString()
                                                            << "\n\talpha:  " << int(m_embedAlpha)
                                                            << "\n\tdiffuse:  " << int(m_diffuseOnly));
                    append(QSharedPointer<RenderJob>(
                        new LookRenderJob(path, frame, look, filter, m_embedAlpha, m_diffuseOnly)));
                }
            } else if (m_jobType == kMasks) {
                for (const PartSP &part : m_parts) {
                    const QString path
                        = expandFileName(expandable, projectText, viewName, QString(), part->name(), QString(), format,
                                         QStringLiteral("Mask"), QString(), width, height, frame, index);
                    if (trace)
                        LOG4CPLUS_TRACE(logger(), kGenerate << "(): New Masks render job:"
                                                            << "\n\tpath:   " << path.toStdString() << "\n\tframe:  "
                                                            << frame << "\n\tpart:   " << part->name().toStdString());
                    append(QSharedPointer<RenderJob>(new MaskRenderJob(path, frame, part)));
                }
            } else {
                for (int output = ProjectRenderer::eAlphaRenderOutput;
                     output <= ProjectRenderer::eSurfaceIDRenderOutput; ++output) {
                    // The size test has to come first, as testBit must not be called with a
                    // position outside the array.
                    if (output >= m_utilityPasses.size() || !m_utilityPasses.testBit(output))
                        continue;
                    const QString pass = QCoreApplication::translate("QObject", gRenderOutputNames[output]);
                    const QString path
                        = expandFileName(expandable, projectText, viewName, QString(), QString(), QString(), format,
                                         QStringLiteral("Utility"), pass, width, height, frame, index);
                    if (trace)
                        LOG4CPLUS_TRACE(logger(), kGenerate << "(): New Utility render job:"
                                                            << "\n\tpath:   " << path.toStdString()
                                                            << "\n\tframe:  " << frame << "\n\toutput: " << output);
                    append(QSharedPointer<RenderJob>(new UtilityRenderJob(path, frame, output)));
                }
            }
        }
    }
    return exists;
}

// Runs the whole batch on the calling thread and returns when it ends. Events are handled between
// images through the jobs' updateProgress, so other slots can run before this returns.
void RenderTask::render()
{
    m_written.clear();
    ProjectSP project = m_project;
    if (!project)
        return;
    // A local copy, so a name picked in the dialog applies to this run only and m_fileTemplate
    // stays empty for the next one. The picked name is expanded like any other template.
    QString fileTemplate = m_fileTemplate;
    if (fileTemplate.isEmpty()) {
        fileTemplate = QFileDialog::getSaveFileName(nullptr, QCoreApplication::translate("QObject", "Render Project"),
                                                    project->projectPath(), QString());
        if (fileTemplate.isEmpty())
            return;
    }
    QSize size = m_size;
    // One side below 1 is enough to discard both: a default QSize of -1 x -1 and a size of 800 x 0
    // each give the project's own size.
    if (size.width() < 1 || size.height() < 1)
        size = project->size();

    // Declared before the renderer, so on an early return the renderer is destroyed first, while
    // this scope is still open.
    OpenGL::ScopedGLContext runContext;
    auto renderer = std::make_unique<ProjectRenderer>(project, size);
    // Sets one bit for each option: with 5 options, (1 << 5) - 1 = 31 switches on bits 0 to 4.
    renderer->setRenderOptions((1 << ProjectRenderer::kRenderOptionsCount) - 1);
    renderer->setRenderOutput(ProjectRenderer::eFinalRenderOutput);
    renderer->setDebugFramebufferOutput(ProjectRenderer::eFinalOutput);

    QVector<QSharedPointer<RenderJob>> jobs;
    bool overwrite = true;
    if (generateRenderJobs(jobs, fileTemplate)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            nullptr, QCoreApplication::translate("QObject", "Overwrite?"),
            QCoreApplication::translate("QObject", "Do you want to overwrite existing render passes?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape)
            return;
        // Answering No does not stop the run: jobs whose file exists are then left unsaved and the
        // others are written.
        overwrite = answer == QMessageBox::Yes;
    }
    // Must come before jobs.first() below, which requires a job in the list. The list is empty,
    // for example, when no frame lies within a view.
    if (jobs.isEmpty())
        return;

    // The total of 100 matches the percentage that updateProgress reports.
    auto progress = std::make_unique<Oberline::UI::ProgressTask>(QStringLiteral("Rendering"), 100,
                                                                 Oberline::UI::ProgressTask::kUserCanCancel
                                                                     | Oberline::UI::ProgressTask::kShowTimeToGo);

    // Remembers the frame the project is on, so textures are prepared again only when it changes:
    // jobs on frames 1, 1, 2 cause one preparation here and one in the loop.
    int frameSet = jobs.first()->frame();
    project->setCurrentFrame(frameSet);
    project->initializeTexturesForRendering(true, nullptr);

    const QByteArray format = m_imageFormat.toUtf8();
    bool failed = false;
    bool cancelled = false;
    RenderJobProgress position;
    position.count = jobs.size();
    for (int i = 0; i < jobs.size(); ++i) {
        // Tested between jobs only. A cancel that arrives while a job reports its progress takes
        // effect after that image has been rendered and handled, and files already written stay on
        // disk.
        if (progress->isCancelled()) {
            cancelled = true;
            break;
        }
        const QSharedPointer<RenderJob> &job = jobs.at(i);
        position.index = i + 1;
        if (job->frame() != frameSet) {
            OpenGL::ScopedGLContext frameContext;
            frameSet = job->frame();
            project->setCurrentFrame(frameSet);
            project->initializeTexturesForRendering(true, nullptr);
        }
        const QImage image = job->render(*renderer, *progress, position);
        // Looks at the disk again instead of using the earlier result, so after No a file written
        // earlier in this run under the same path is kept as well.
        if (!overwrite && QFile::exists(job->path()))
            continue;
        // save also returns false for a null image, so a render that yields no picture ends the
        // run here with the same message as a folder that can't be written.
        if (!image.save(job->path(), format.constData(), m_quality)) {
            QMessageBox::critical(nullptr, QCoreApplication::translate("QObject", "Error"),
                                  QCoreApplication::translate(
                                      "QObject", "<b>Can't save image.</b><p>Check the permissions on the folder."),
                                  QMessageBox::Ok);
            failed = true;
            break;
        }
        // Reached only after a successful save, so skipped and failed files are not listed.
        m_written << job->path();
    }
    // A failed write stops the run without reporting it as done.
    if (!failed && !cancelled)
        emit finished(QString());
    if (!cancelled)
        OpenGL::ContextProvider::Instance().makeCurrent();
    progress.reset();
    jobs.clear();
    renderer.reset();
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
