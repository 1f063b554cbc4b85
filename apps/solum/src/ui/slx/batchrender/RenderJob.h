#pragma once

#include "model/slx/Filter.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"

#include <QImage>
#include <QString>

namespace Oberline {
namespace UI {
class ProgressTask;
}
} // namespace Oberline

namespace Hueloom {
namespace Solum {

class ProjectRenderer;

namespace UI {

// Where a job stands in its run: index counts from 1.
struct RenderJobProgress
{
    int index = 1;
    int count = 1;
};

// One image of a batch render and the file it goes to.
class RenderJob
{
public:
    RenderJob(const QString &path, int frame);
    virtual ~RenderJob();
    RenderJob(const RenderJob &) = delete;
    RenderJob &operator=(const RenderJob &) = delete;

    virtual QImage render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                          const RenderJobProgress &position)
        = 0;
    // Shows the job in the progress task and lets the event loop run once.
    virtual void updateProgress(Oberline::UI::ProgressTask &task, const RenderJobProgress &position);

    QString path() const { return m_path; }
    int frame() const { return m_frame; }

private:
    QString m_path;
    int m_frame;
};

// A look through a filter (none when null).
class LookRenderJob : public RenderJob
{
public:
    LookRenderJob(const QString &path, int frame, LookSP look, FilterSP filter, bool embedAlpha, bool diffuseOnly);
    QImage render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                  const RenderJobProgress &position) override;

    LookSP look() const { return m_look; }
    FilterSP filter() const { return m_filter; }
    bool embedAlpha() const { return m_embedAlpha; }
    bool diffuseOnly() const { return m_diffuseOnly; }

private:
    LookSP m_look;
    FilterSP m_filter;
    bool m_embedAlpha;
    bool m_diffuseOnly;
};

// The mask of one part.
class MaskRenderJob : public RenderJob
{
public:
    MaskRenderJob(const QString &path, int frame, PartSP part);
    QImage render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                  const RenderJobProgress &position) override;

    PartSP part() const { return m_part; }

private:
    PartSP m_part;
};

// One utility pass of the whole project.
class UtilityRenderJob : public RenderJob
{
public:
    UtilityRenderJob(const QString &path, int frame, int output);
    QImage render(ProjectRenderer &renderer, Oberline::UI::ProgressTask &task,
                  const RenderJobProgress &position) override;

    int output() const { return m_output; }

private:
    int m_output;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
