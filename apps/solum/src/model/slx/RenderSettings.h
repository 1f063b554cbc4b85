/*
 * Holds render options as observable properties that editors and scripts can reach through Qt's
 * meta-object system. Each stored option has a getter returning by value, a setter and a change
 * signal, tied together by its Q_PROPERTY. The property imageFormat is only a combined view of the
 * format name and the compression rate, hence STORED false: both parts are already properties of
 * their own. Most defaults stand at the members, while the utility pass selection gets its from
 * the constructor.
 */
#pragma once

#include "model/base/Asset.h"

#include "ImageFormatDesc.h"

#include <QBitArray>
#include <QSize>
#include <QString>

namespace Hueloom {
namespace Solum {

// The options of a batch render of a 3D project: size, image format, where
// the files go and which views, looks, filters, frames and passes are drawn.
class RenderSettings : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(int compressionRate READ compressionRate WRITE setCompressionRate NOTIFY imageFormatChanged)
    Q_PROPERTY(QString imageFormatName READ imageFormat WRITE setImageFormat NOTIFY imageFormatChanged)
    Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY directoryChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(ViewSelection viewSelection READ viewSelection WRITE setViewSelection NOTIFY viewSelectionChanged)
    Q_PROPERTY(LookSelection lookSelection READ lookSelection WRITE setLookSelection NOTIFY lookSelectionChanged)
    Q_PROPERTY(
        FilterSelection filterSelection READ filterSelection WRITE setFilterSelection NOTIFY filterSelectionChanged)
    Q_PROPERTY(FrameSelection frameSelection READ frameSelection WRITE setFrameSelection NOTIFY frameSelectionChanged)
    Q_PROPERTY(OutputType outputType READ outputType WRITE setOutputType NOTIFY outputTypeChanged)
    Q_PROPERTY(QBitArray utilityPassSelection READ utilityPassSelection WRITE setUtilityPassSelection NOTIFY
                   utilityPassSelectionChanged)
    Q_PROPERTY(bool renderLockedParts READ renderLockedParts WRITE setRenderLockedParts NOTIFY renderLockedPartsChanged)
    Q_PROPERTY(bool embedAlphaChannel READ embedAlphaChannel WRITE setEmbedAlphaChannel NOTIFY embedAlphaChannelChanged)
    Q_PROPERTY(bool renderDiffuseOnly READ renderDiffuseOnly WRITE setRenderDiffuseOnly NOTIFY renderDiffuseOnlyChanged)
    Q_PROPERTY(Oberline::PropertyUI::ImageFormatDesc imageFormat READ imageFormatDesc WRITE setImageFormatDesc NOTIFY
                   imageFormatChanged STORED false)

public:
    enum Size
    {
        eFixedSize = 0,
        // The numbers are written out, so adding or moving an entry does not silently change the
        // others.
        eProjectSize = 1,
        eHalfProjectSize = 2,
        eQuarterProjectSize = 3
    };
    Q_ENUM(Size)
    enum FitMode
    {
        eFit = 0,
        eFitWidth = 1,
        eFitHeight = 2,
        eFill = 3,
        eStretch = 4
    };
    Q_ENUM(FitMode)
    enum ViewSelection
    {
        // Zero is the narrowest choice in this and the other view, look, filter and frame enums,
        // and is also the default of the matching member.
        eCurrentView = 0,
        eAllViews = 1
    };
    Q_ENUM(ViewSelection)
    enum LookSelection
    {
        eCurrentLook = 0,
        // Only the choice is kept here. This class declares no list of the chosen looks, so the
        // code that renders has to get them elsewhere.
        eUserSelectionLooks = 1,
        eAllLooks = 2
    };
    Q_ENUM(LookSelection)
    enum FilterSelection
    {
        eCurrentFilter = 0,
        eAllFilters = 1
    };
    Q_ENUM(FilterSelection)
    enum FrameSelection
    {
        eCurrentFrame = 0,
        eAllFrames = 1
    };
    Q_ENUM(FrameSelection)
    enum OutputType
    {
        // The output types exclude each other: one value is stored, not a set of flags.
        eOutputLooks = 0,
        eOutputMasks = 1,
        eOutputUtility = 2
    };
    Q_ENUM(OutputType)

    explicit RenderSettings(Brookhold::Resource *resource = nullptr);
    // Written out because QObject classes cannot be copied by default. If the resource is left
    // out, null is used and not the resource of the other object.
    RenderSettings(const RenderSettings &other, Brookhold::Resource *resource = nullptr);
    ~RenderSettings() override;

    // Has no default argument, unlike the constructors, so the caller must decide which resource
    // the copy gets.
    RenderSettings *clone(Brookhold::Resource *resource) const override;

    QSize size() const { return m_size; }
    int compressionRate() const { return m_compressionRate; }
    // Returns the bare format name, which is exposed as the property imageFormatName; the property
    // imageFormat goes through imageFormatDesc.
    QString imageFormat() const { return m_imageFormat; }
    QString directory() const { return m_directory; }
    QString fileName() const { return m_fileName; }
    ViewSelection viewSelection() const { return m_viewSelection; }
    LookSelection lookSelection() const { return m_lookSelection; }
    FilterSelection filterSelection() const { return m_filterSelection; }
    FrameSelection frameSelection() const { return m_frameSelection; }
    OutputType outputType() const { return m_outputType; }
    // Returns a copy. Flipping a bit in it changes nothing here until the array is passed to
    // setUtilityPassSelection.
    QBitArray utilityPassSelection() const { return m_utilityPassSelection; }
    bool renderLockedParts() const { return m_renderLockedParts; }
    bool embedAlphaChannel() const { return m_embedAlphaChannel; }
    bool renderDiffuseOnly() const { return m_renderDiffuseOnly; }

    void setSize(const QSize &size);
    void setCompressionRate(int rate);
    void setImageFormat(const QString &format);
    void setDirectory(const QString &directory);
    void setFileName(const QString &fileName);
    void setViewSelection(ViewSelection selection);
    void setLookSelection(LookSelection selection);
    void setFilterSelection(FilterSelection selection);
    void setFrameSelection(FrameSelection selection);
    void setOutputType(OutputType type);
    void setUtilityPassSelection(const QBitArray &selection);
    void setRenderLockedParts(bool render);
    void setEmbedAlphaChannel(bool embed);
    void setRenderDiffuseOnly(bool diffuseOnly);

    // The format and its compression as one value, for the property editors.
    Oberline::PropertyUI::ImageFormatDesc imageFormatDesc() const;
    // Use this to change format and rate together with a single signal.
    void setImageFormatDesc(const Oberline::PropertyUI::ImageFormatDesc &desc);

signals:
    void sizeChanged();
    // Stands for the format name, the compression rate and the combined description, so a handler
    // should read all it depends on.
    void imageFormatChanged();
    void directoryChanged();
    void fileNameChanged();
    void viewSelectionChanged();
    void lookSelectionChanged();
    void filterSelectionChanged();
    void frameSelectionChanged();
    void outputTypeChanged();
    void utilityPassSelectionChanged();
    void renderLockedPartsChanged();
    void embedAlphaChannelChanged();
    void renderDiffuseOnlyChanged();

private:
    // Width first, then height, in QSize order.
    QSize m_size{1280, 1080};
    // The class itself sets no limits for this value.
    int m_compressionRate = 50;
    QString m_imageFormat = QStringLiteral("png");
    // Directory and file name start out empty, and this class puts no fallback in their place.
    QString m_directory;
    QString m_fileName;
    ViewSelection m_viewSelection = eCurrentView;
    LookSelection m_lookSelection = eCurrentLook;
    FilterSelection m_filterSelection = eCurrentFilter;
    FrameSelection m_frameSelection = eCurrentFrame;
    OutputType m_outputType = eOutputLooks;
    // Has no initialiser here: the normal constructor sets passes 1, 2 and 5, and the copying one
    // takes over the other object's array.
    QBitArray m_utilityPassSelection;
    // The one switch that starts switched on; alpha embedding and diffuse-only rendering must be
    // asked for.
    bool m_renderLockedParts = true;
    bool m_embedAlphaChannel = false;
    bool m_renderDiffuseOnly = false;
};

using RenderSettingsSP = ObjectPointer<RenderSettings>;

} // namespace Solum
} // namespace Hueloom

// Lets the pointer type travel in a QVariant. The macro specialises a Qt template and so has to
// stand outside the namespaces, after the alias is known.
Q_DECLARE_METATYPE(Hueloom::Solum::RenderSettingsSP)
