/*
 * Declares an asset whose start and end frames are separate properties, each with its own change
 * signal; the setters take one value at a time, so a range change is two steps.
 */
#pragma once

#include "model/base/Asset.h"

namespace Hueloom {
namespace Solum {

// One view of a 3D project with its frame range.
class View : public Asset
{
    Q_OBJECT
    Q_PROPERTY(int startFrame READ startFrame WRITE setStartFrame NOTIFY startFrameChanged)
    Q_PROPERTY(int endFrame READ endFrame WRITE setEndFrame NOTIFY endFrameChanged)

public:
    explicit View(Brookhold::Resource *resource = nullptr);
    View(const View &other, Brookhold::Resource *resource = nullptr);
    ~View() override;

    // The covariant return type spares callers that hold a View a cast.
    View *clone(Brookhold::Resource *resource) const override;

    int startFrame() const { return m_startFrame; }
    int endFrame() const { return m_endFrame; }
    void setStartFrame(int frame);
    void setEndFrame(int frame);

signals:
    void startFrameChanged();
    void endFrameChanged();

private:
    // Both ends start at 1, not 0.
    int m_startFrame = 1;
    int m_endFrame = 1;
};

using ViewSP = ObjectPointer<View>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::ViewSP)
