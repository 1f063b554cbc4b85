#pragma once

#include "gl/Bindable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Oberline {
namespace Zel {

class GLSLMacroProcessor;
class Shader;

// A GLSL program: stages added as source, compiled, linked in up to three steps
// (so many programs can link in parallel), uniforms set by name or location, and
// the program in use recorded per GL context.
class ShaderProgram : public QObject, public Bindable
{
    Q_OBJECT
    Q_INTERFACES(Oberline::Zel::Bindable)

public:
    explicit ShaderProgram(QObject *parent = nullptr);
    ~ShaderProgram() override;

    void setMacroProcessor(GLSLMacroProcessor *processor) { _macroProcessor = processor; }
    GLSLMacroProcessor *getMacroProcessor() { return _macroProcessor; }

    void addShader(int type, const QString &source, const QString &dumpFileName = QString());
    // Looks in resourcesPath() + "/GLSL/src", then ":/GLSL/src". Names that are
    // absolute or climb with ".." are refused.
    void addShaderFromFile(int type, const QString &fileName);
    // Whether a stage of the type was added (a missing file adds none).
    bool hasStage(int type) const { return _shaders.contains(type); }
    void clear();
    void clearSource();
    void dumpShaderSources(const QString &pattern) const;

    void setFragDataLocations(const QStringList &names) { _fragDataLocations = names; }
    void setFragDataIndexs(const QList<QStringList> &names) { _fragDataIndexes = names; }

    virtual bool compile();
    virtual bool linkPre();
    virtual bool linkPreWait();
    virtual bool linkPost();
    virtual bool link();
    virtual bool validate();

    bool isLinked() const { return _program != 0; }
    unsigned int shaderProgramID() const { return _program; }
    QString log() const { return _log; }

    bool isProgramBinariesSupported() const;
    bool getProgramBinary(QByteArray &data, unsigned int &format) const;
    bool loadProgramFromRawData(const QByteArray &data, unsigned int format);
    // Taken before linking: a successful link releases the sources.
    QString constructShaderHash();

    bool bind() override;
    bool unbind() override;
    static ShaderProgram *currentShaderProgram();

    // Uniforms and attributes.
    int getUniformLocation(const QString &name) const;
    bool hasUniform(const QString &name) const;
    int getUniformLocationNameID() const { return _drawIDLocation; }
    bool setUniform(const QString &name, const QVariant &value);
    bool setUniform(int location, const QVariant &value);
    bool setUniform(int location, unsigned int value);
    bool setUniform(int location, int value);
    bool setUniform(int location, const QVector<float> &values);
    bool setUniform(const QString &name, const QVector<float> &values);

    int getUniformBlockIndex(const QString &name) const;
    void setUniformBlockBinding(unsigned int blockIndex, unsigned int binding);
    unsigned int getUniformBlockBinding(unsigned int blockIndex);

    QList<QString> getVertexAttributeNames() const { return _vertexAttributes.keys(); }
    int getVertexAttributeLocation(const QString &name) const { return _vertexAttributes.value(name, -1); }
    const QHash<QString, int> &getVertexAttributeNameLocationMap() const { return _vertexAttributes; }

protected:
    void cacheVertexAttributes();
    void cacheUniformLocations();
    void cacheUniformBlockIndices();

private:
    // Caches that belong to one linked program object.
    void cacheAfterLink();
    void logLines(const QString &message) const;

    unsigned int _program = 0;
    QString _log;
    QMultiMap<int, Shader *> _shaders;
    QStringList _fragDataLocations;
    QList<QStringList> _fragDataIndexes;
    QHash<QString, int> _vertexAttributes;
    mutable QHash<QString, int> _uniformLocations;
    int _drawIDLocation = -1;
    QHash<QString, int> _uniformBlockIndices;
    QHash<unsigned int, unsigned int> _uniformBlockBindingIndices;
    GLSLMacroProcessor *_macroProcessor = nullptr;
    bool _parallelCompile = false;
};

} // namespace Zel
} // namespace Oberline
