#pragma once

#include "model/base/Asset.h"
#include "model/base/ReferencingState.h"
#include "model/base/TextureFrame.h"

#include <QByteArray>
#include <QList>
#include <QMatrix4x4>
#include <QSize>
#include <QString>

namespace Hueloom {

// An image the model can draw: a list of frames (one for a still image),
// the file it came from and, when it must be written out again, the file's
// own bytes.
class Texture : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString fullFilePath READ fullFilePath WRITE setFullFilePath NOTIFY fullFilePathChanged)
    Q_PROPERTY(bool reference READ isReferenced WRITE setReferenced NOTIFY referencedChanged)
    Q_PROPERTY(Hueloom::ReferencingState referencingState READ referenceState NOTIFY referencingStateChanged)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)

public:
    explicit Texture(Brookhold::Resource *owningResource = nullptr);
    Texture(const Texture &other, Brookhold::Resource *owningResource = nullptr);
    ~Texture() override;

    QString filename() const;
    QString fullFilePath() const;
    bool isReferenced() const;
    ReferencingState referenceState() const;
    bool isSaved() const;
    QByteArray rawData() const;

    void setFilename(const QString &filename);
    void setFullFilePath(const QString &fullFilePath);
    void setReferenced(bool referenced);
    void setReferencingState(ReferencingState state);
    void setSaved(bool saved);
    void setRawData(const QByteArray &data);

    // The frames at their natural size.
    QList<TextureFrameSP> frames() const;
    // The frames for drawing with the item-to-output matrix; a subclass
    // that renders may compose a correction into textureMatrix.
    virtual QList<TextureFrameSP> frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const;
    void setFrames(const QList<TextureFrameSP> &frames);
    void setTexture(OpenGL::Texture texture);
    // The first frame's texture, or a null texture.
    OpenGL::Texture texture() const;

    // Identifier 0 marks a project's "None" texture.
    bool isNullTexture() const { return identifier() == 0; }

    virtual int width() const;
    virtual int height() const;
    QSize size() const;

    Oberline::Base::Hash hash() const override;
    QIcon thumbnail() const override;
    Texture *clone(Brookhold::Resource *owningResource) const override;

    // The size of a thumbnail of an image of that size: the longer side 128.
    static QSize thumbnailSize(int width, int height);

signals:
    void filenameChanged();
    void fullFilePathChanged();
    void referencedChanged();
    void referencingStateChanged();

private:
    QString m_filename;
    QString m_fullFilePath;
    QList<TextureFrameSP> m_frames;
    int m_framesVersion = 0;
    bool m_saved = true;
    bool m_referenced = false;
    ReferencingState m_referencingState = kReferenceMissing;
    QByteArray m_rawData;
};

using TextureSP = ObjectPointer<Texture>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::TextureSP)
