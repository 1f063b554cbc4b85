#pragma once

#include "model/slx/Filter.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"

#include <QBitArray>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Hueloom {
namespace Solum {
namespace UI {

class RenderJob;

// One batch render: the request expanded into jobs, each rendered and
// written to a file named from the template. Runs on the GUI thread.
class RenderTask : public QObject
{
    Q_OBJECT

public:
    RenderTask(ProjectSP project, QVector<ViewSP> views, QVector<LookSP> looks, QVector<FilterSP> filters,
               QVector<int> frames, QString fileTemplate, QString imageFormat, int quality, bool embedAlpha,
               bool diffuseOnly, QSize size);
    RenderTask(ProjectSP project, QVector<ViewSP> views, QList<PartSP> parts, QVector<int> frames, QString fileTemplate,
               QString imageFormat, int quality, QSize size);
    RenderTask(ProjectSP project, QVector<ViewSP> views, QVector<int> frames, QString fileTemplate, QString imageFormat,
               int quality, QSize size, QBitArray utilityPasses);
    ~RenderTask() override;

    // Appends the task's jobs; true when a job's file exists already.
    bool generateRenderJobs(QVector<QSharedPointer<RenderJob>> &jobs, const QString &fileTemplate) const;

    static QString expandFileName(const QString &fileTemplate, const QString &project, const QString &view,
                                  const QString &look, const QString &part, const QString &filter,
                                  const QString &format, const QString &type, const QString &pass, int width,
                                  int height, int frame, int index);
    static QString sanitizeName(const QString &text);

    int jobType() const { return m_jobType; }

    // Renders each filter with the look that uses it (one entry per filter,
    // null for the first look given) instead of every look through every
    // filter.
    void setLooksOfFilters(QVector<LookSP> looks) { m_looksOfFilters = std::move(looks); }
    // The files the last render wrote, in the order written.
    const QStringList &writtenFiles() const { return m_written; }

signals:
    // Every job rendered and written.
    void finished(QString);

public slots:
    virtual void render();

private:
    // The template as it is expanded: with several filters and no filter
    // token, the filter's name joins the file name so files stay distinct.
    QString effectiveTemplate(const QString &fileTemplate) const;
    // The looks and filters of the look jobs, in job order.
    QVector<QPair<LookSP, FilterSP>> lookFilterPairs() const;

    ProjectSP m_project;
    QVector<ViewSP> m_views;
    QVector<LookSP> m_looks;
    QList<PartSP> m_parts;
    QVector<FilterSP> m_filters;
    QVector<LookSP> m_looksOfFilters;
    QStringList m_written;
    QVector<int> m_frames;
    QBitArray m_utilityPasses;
    QString m_fileTemplate;
    QString m_imageFormat;
    int m_quality = -1;
    int m_jobType = 0;
    QSize m_size;
    bool m_embedAlpha = false;
    bool m_diffuseOnly = false;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
