/*
 * Points a shader program at the slot map and at the table of sampler units, and undoes the
 * binding later. bindTextureSlots rewrites the caller's slotUnits in place and records a bound
 * placeholder in boundPlaceholder. unbindTextureSlots reads that same variable, so the caller must
 * keep it between the two calls.
 */
#include "gl/TextureSlots.h"

#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <QtGlobal>

namespace Oberline {
namespace Zel {

void bindTextureSlots(ShaderProgram *program, Texture *slotMap, QVector<int> &slotUnits, const QVector<int> &slotUses,
                      int maxSlots, Texture *placeholder, Texture *&boundPlaceholder)
{
    int mapLocation = -1;
    int slotsLocation = -1;
    if (program) {
        mapLocation = program->getUniformLocation(QStringLiteral("u_TextureTokenManagedTextureSlotMap"));
        slotsLocation = program->getUniformLocation(QStringLiteral("u_ManagedTextureSlots[0]"));
    } else {
        GLint current = 0;
        zgl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (current != 0) {
            mapLocation = zgl::glGetUniformLocation(GLuint(current), "u_TextureTokenManagedTextureSlotMap");
            slotsLocation = zgl::glGetUniformLocation(GLuint(current), "u_ManagedTextureSlots[0]");
        }
    }
    // glUniform1i writes to the program in use, so a program passed in has to be the current one.
    // GL silently ignores a location of -1, which covers a program without these uniforms.
    zgl::glUniform1i(mapLocation, slotMap->unit());

    // Only the upload is clamped: with 20 slots and 16 available, all 20 are checked for use and
    // the first 16 are sent.
    int count = slotUnits.size();
    if (count > maxSlots) {
        qWarning("Requesting %d texture slots but only %d available. Rendering will be incorrect!", count, maxSlots);
        count = maxSlots;
    }
    if (slotUnits.isEmpty()) {
        if (placeholder->bind())
            boundPlaceholder = placeholder;
    } else {
        for (int slot = 0; slot < slotUnits.size(); ++slot) {
            if (slotUses[slot] >= 1)
                continue;
            if (!boundPlaceholder && placeholder->bind())
                boundPlaceholder = placeholder;
            slotUnits[slot] = placeholder->unit();
        }
    }
    if (count > 0)
        zgl::glUniform1iv(slotsLocation, count, slotUnits.constData());
}

void unbindTextureSlots(Texture *slotMap, Texture *&boundPlaceholder)
{
    if (boundPlaceholder) {
        boundPlaceholder->unbind();
        boundPlaceholder = nullptr;
    }
    if (slotMap)
        slotMap->unbind();
}

} // namespace Zel
} // namespace Oberline
