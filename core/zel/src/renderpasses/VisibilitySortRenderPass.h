#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// Sorts each pixel's fragment list of a GL4 visibility buffer front to back, in
// place (the first 50 nodes of a list), and passes the buffer on unchanged.
// Lists of a buffer without GL4 support have one node and are left alone.
class VisibilitySortRenderPass : public OwnedGLRenderPass
{
public:
    VisibilitySortRenderPass();

    // Used instead of the built-in program, and deleted with the pass.
    void setShaderProgram(ShaderProgram *program);

    void start(RenderCallbacks *callbacks) override;

protected:
private:
    FreshOnCopy<bool> _supportDecided = false;
    FreshOnCopy<bool> _supported = false;
};

} // namespace Zel
} // namespace Oberline
