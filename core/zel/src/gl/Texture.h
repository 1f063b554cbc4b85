#pragma once

#include "gl/Bindable.h"

#include <QObject>

namespace Oberline {
namespace Zel {

// The engine's handle of one GL texture. Binding picks a free texture image unit
// of the current context (highest first); the unit stays reserved until every
// bind has been matched by an unbind. Size and format are what the creator
// declared; the level queries ask GL.
class Texture : public QObject, public Bindable
{
    Q_OBJECT
    Q_INTERFACES(Oberline::Zel::Bindable)

public:
    explicit Texture(QObject *parent = nullptr);
    Texture(unsigned target, int internalFormat, int width, int height, int depth, QObject *parent = nullptr);
    // Wraps an existing GL name, never deleted by this handle.
    Texture(unsigned textureID, QObject *parent);
    ~Texture() override;

    Texture &create2D(unsigned target, unsigned internalFormat, int width, int height);
    Texture &create3D(unsigned target, unsigned internalFormat, int width, int height, int depth);

    void setTarget(unsigned target);
    void setSize(int level, int internalFormat, int width, int height, int depth);
    unsigned target() const { return _target; }
    unsigned textureID() const { return _textureID; }
    bool isManaged() const { return _managed; }
    void setReadOnly() { _readonly = true; }
    bool isReadOnly() const { return _readonly; }

    // Recorded level-0 values.
    int recordedWidth() const { return _width; }
    int recordedHeight() const { return _height; }
    int recordedDepth() const { return _depth; }
    int recordedInternalFormat() const { return _internalFormat; }
    int maxLevel() const { return _maxLevel; }

    // GL queries on the texture bound to the target of the active unit.
    int width(int level) const;
    int height(int level) const;
    int depth(int level) const;
    int internalFormat(int level) const;

    bool bind() override;
    bool unbind() override;
    int unit() const;

    static int NumAlive();

    // floor(log2(max(width, height))), 0 for 1x1.
    static int maxLevelFor(int width, int height);

private:
    bool create();
    bool destroy();
    int getTexLevelParameteriv(int level, unsigned pname) const;
    int maxTextureUnits() const;
    int dimensionLevelSize(int size, int level) const;

    unsigned _target = 0;
    unsigned _textureID = 0;
    int _width = 0;
    int _height = 0;
    int _depth = 0;
    int _internalFormat = 0;
    int _maxLevel = 0;
    bool _managed = false;
    bool _readonly = false;
};

// A new 1x1 RGBA texture of one colour, owned by the caller.
Texture *SolidColorTexture(float r, float g, float b, float a);

} // namespace Zel
} // namespace Oberline
