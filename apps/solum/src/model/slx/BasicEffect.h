#pragma once

#include "model/slx/Effect.h"

#include <QMap>
#include <QStringList>

namespace OpenGL {
class ShaderProgram;
}

namespace Hueloom {
namespace Solum {

// An effect kind read from an effect file: its parameters, its named GLSL
// snippets and its passes. Shared by every effect of the kind; lives until
// the process ends.
class BasicEffectDefinition : public Asset
{
    Q_OBJECT

public:
    struct Pass
    {
        QStringList vertexShaders;
        // GLSL text, or "@" and a snippet name or one of "premultiply", "hsv",
        // "luma".
        QStringList fragmentShaders;
    };

    explicit BasicEffectDefinition(Brookhold::Resource *resource = nullptr);
    ~BasicEffectDefinition() override;

    virtual int numPasses() const { return m_passes.size(); }

    void addParameter(Oberline::PropertyUI::Property *parameter) { m_parameters.append(parameter); }
    void addPass(Pass *pass) { m_passes.append(pass); }
    void setShaderSource(const QString &name, const QString &text) { m_shaderSources.insert(name, text); }
    QString shaderSource(const QString &name) const { return m_shaderSources.value(name); }

    const QVector<Oberline::PropertyUI::Property *> &parameters() const { return m_parameters; }
    const QVector<Pass *> &passes() const { return m_passes; }
    // What the compiled programs are made of.
    Oberline::Base::Hash codeHash() const;

private:
    QVector<Pass *> m_passes;
    QMap<QString, QString> m_shaderSources;
    QVector<Oberline::PropertyUI::Property *> m_parameters;
};

class BasicEffect;

// One linked program per pass of a basic effect.
class BasicCompiledEffect : public CompiledEffect
{
public:
    explicit BasicCompiledEffect(BasicEffect *effect);
    ~BasicCompiledEffect() override;

    BasicEffect *effect() const { return m_effect; }
    const QVector<OpenGL::ShaderProgram *> &programs() const { return m_programs; }
    // Whether every pass compiled and linked, and the compiler's words when
    // one did not.
    bool isValid() const { return m_errorLog.isEmpty(); }
    QString errorLog() const { return m_errorLog; }

private:
    BasicEffect *m_effect = nullptr;
    QVector<OpenGL::ShaderProgram *> m_programs;
    QString m_errorLog;
};

// The effect of a definition read from a file.
class BasicEffect : public Effect
{
    Q_OBJECT

public:
    explicit BasicEffect(BasicEffectDefinition *definition);
    BasicEffect(const BasicEffect &other, Brookhold::Resource *owner);
    ~BasicEffect() override;

    BasicEffect *clone(Brookhold::Resource *owner) const override;
    BasicEffectDefinition *definition() const { return m_definition; }

    // Null when a pass does not compile or link; compileError() then says why.
    CompiledEffect *compile() override;
    QString compileError() const;

    // The definition's parameters themselves: not to be deleted.
    QVector<Oberline::PropertyUI::Property *> properties() const override;
    int numPasses() const override;
    void execute(const EffectContext &context, CompiledEffect *compiled) override;
    Oberline::Base::Hash codeKey() const override;
    Oberline::Base::Hash hash() const override;

private:
    BasicEffectDefinition *m_definition = nullptr;
    QString m_compileError;
};

} // namespace Solum
} // namespace Hueloom
