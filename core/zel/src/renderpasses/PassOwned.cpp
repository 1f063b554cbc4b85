#include "renderpasses/PassOwned.h"

#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

namespace Oberline {
namespace Zel {

void deletePassObject(FramebufferObject *framebuffer)
{
    delete framebuffer;
}

void deletePassObject(ShaderProgram *program)
{
    delete program;
}

void deletePassObject(Texture *texture)
{
    delete texture;
}

void deletePassObject(DrawBuffers *drawBuffers)
{
    delete drawBuffers;
}

void deletePassObject(GLSLMacroProcessor *processor)
{
    delete processor;
}

} // namespace Zel
} // namespace Oberline
