#pragma once

#include "gl/TextureToken.h"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace Oberline {
namespace Zel {

class InstanceDataPlan;
class Texture;
class TextureManager;

// One record of an instance-data plan in CPU memory, filled member by member by
// name. A value type: copies share the plan and, until written, the bytes.
class InstanceData
{
public:
    // No plan, an empty record.
    InstanceData();
    // The plan is looked up in the registry; the record starts as zero bytes.
    explicit InstanceData(const QString &planName);

    // Values for members the plan lacks are dropped silently, so one writer can
    // fill records of several plans.
    void set(const QString &dataName, const void *data, quint64 bytes);
    void set(int offset, const void *data, quint64 bytes);
    void get(const QString &dataName, void *data, quint64 bytes) const;

    // The token is recorded even for a member the plan lacks, so the texture
    // stays reachable through getTextureTokens().
    void setTexture(const QString &dataName, const QString &imagePath);
    void setTexture(const QString &dataName, Texture *texture);
    void setTexture(const QString &dataName, Texture *texture, TextureManager *manager);
    void setTexture(int offset, Texture *texture);
    void setTexture(int offset, Texture *texture, TextureManager *manager);

    QSet<TextureToken> &getTextureTokens() { return _textureTokens; }
    void clearTextures();

    const QByteArray &dataArray() const { return _dataArray; }
    void clear();
    QString name() const;

    quint64 memoryEstimateCPU() const;

private:
    bool rangeFits(qint64 offset, quint64 bytes) const;
    void storeToken(const QString &dataName, const TextureToken &token);

    InstanceDataPlan *_plan = nullptr;
    QByteArray _dataArray;
    QSet<TextureToken> _textureTokens;
};

} // namespace Zel
} // namespace Oberline
