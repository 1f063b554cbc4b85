#pragma once

#include "model/base/Asset.h"

#include <QPointer>

namespace Hueloom {
namespace Canvas {

class Project;

// A canvas document: its sheets are its child objects.
class Document : public Asset
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::Project *owningProject READ owningProject CONSTANT)
    Q_PROPERTY(int dpi READ dpi WRITE setDpi NOTIFY dpiChanged)

public:
    explicit Document(Project *project, Brookhold::Resource *resource = nullptr);
    ~Document() override;

    // Null once the project is gone.
    Project *owningProject() const;

    int dpi() const;
    void setDpi(const int &dpi);

signals:
    void dpiChanged();

private:
    QPointer<Project> m_owningProject;
    int m_dpi = 300;
};

using DocumentSP = ObjectPointer<Document>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::DocumentSP)
