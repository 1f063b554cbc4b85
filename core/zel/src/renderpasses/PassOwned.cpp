/*
 * Releases what the holders in the header own, either by deleting it or by returning it to the
 * texture pool, and generates bare framebuffer names on demand.
 */
#include "renderpasses/PassOwned.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"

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

void releasePoolReference(Texture *texture)
{
    TextureManager::Instance().releaseTempTextureRef(texture, 1);
}

void deletePooledFramebuffer(FramebufferObject *framebuffer)
{
    {
        // The inner block ends the binding before the framebuffer is deleted. The framebuffer must
        // not be null, as attachmentPoints is called on it.
        AutoBinder binder(framebuffer);
        for (unsigned point : framebuffer->attachmentPoints())
            TextureManager::Instance().releaseTempTextureRef(framebuffer->detach(point), 1);
    }
    delete framebuffer;
}

unsigned PassFramebufferName::get()
{
    if (!_name)
        zgl::glGenFramebuffers(1, &_name);
    return _name;
}

void PassFramebufferName::reset()
{
    if (_name)
        zgl::glDeleteFramebuffers(1, &_name);
    // Zero means no name is held: a second reset does nothing, and the next get generates a new
    // name.
    _name = 0;
}

} // namespace Zel
} // namespace Oberline
