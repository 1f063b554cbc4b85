/*
 * Implements the render options as a set of stored values with change signals. Most setters hand
 * the member, the new value, the signal and a property name to updateProperty, so they share one
 * path. The image format and its compression rate are two members with one signal, and the
 * ImageFormatDesc pair of methods reads and writes them together. Copies are made member by member
 * under the source's mutex, and clone goes through that same constructor.
 */
#include "model/slx/RenderSettings.h"

#include "model/base/ObjectMutex.h"

namespace Hueloom {
namespace Solum {

namespace {

// Seven flags, all clear at first, with 1, 2 and 5 then set; in index order that reads 0110010.
QBitArray defaultUtilityPasses()
{
    QBitArray passes(7);
    passes.setBit(1);
    passes.setBit(2);
    passes.setBit(5);
    return passes;
}

} // namespace

RenderSettings::RenderSettings(Brookhold::Resource *resource)
    : Asset(resource)
    , m_utilityPassSelection(defaultUtilityPasses())
{
}

// Takes the resource from the argument and not from the other object. Each member is listed by
// hand, so a new option must be added here too or a clone would fall back to its default.
RenderSettings::RenderSettings(const RenderSettings &other, Brookhold::Resource *resource)
    : Asset(other, resource)
{
    // Held until the constructor ends, so code that takes the same mutex cannot change the source
    // between two of these copies.
    ObjectMutexLocker locker(other.mutex());
    m_size = other.m_size;
    m_compressionRate = other.m_compressionRate;
    m_imageFormat = other.m_imageFormat;
    m_directory = other.m_directory;
    m_fileName = other.m_fileName;
    m_viewSelection = other.m_viewSelection;
    m_lookSelection = other.m_lookSelection;
    m_filterSelection = other.m_filterSelection;
    m_frameSelection = other.m_frameSelection;
    m_outputType = other.m_outputType;
    m_utilityPassSelection = other.m_utilityPassSelection;
    m_renderLockedParts = other.m_renderLockedParts;
    m_embedAlphaChannel = other.m_embedAlphaChannel;
    m_renderDiffuseOnly = other.m_renderDiffuseOnly;
}

RenderSettings::~RenderSettings() = default;

// Keeps the concrete type when the caller only knows the base class.
RenderSettings *RenderSettings::clone(Brookhold::Resource *resource) const
{
    return new RenderSettings(*this, resource);
}

void RenderSettings::setSize(const QSize &size)
{
    updateProperty(m_size, size, &RenderSettings::sizeChanged, QStringLiteral("size"));
}

void RenderSettings::setCompressionRate(int rate)
{
    // Shares its signal with setImageFormat, so a listener cannot tell which of the two changed
    // and should read both. The rate is passed on without a range check here.
    updateProperty(m_compressionRate, rate, &RenderSettings::imageFormatChanged, QStringLiteral("compressionRate"));
}

void RenderSettings::setImageFormat(const QString &format)
{
    updateProperty(m_imageFormat, format, &RenderSettings::imageFormatChanged, QStringLiteral("imageFormat"));
}

void RenderSettings::setDirectory(const QString &directory)
{
    updateProperty(m_directory, directory, &RenderSettings::directoryChanged, QStringLiteral("directory"));
}

void RenderSettings::setFileName(const QString &fileName)
{
    updateProperty(m_fileName, fileName, &RenderSettings::fileNameChanged, QStringLiteral("fileName"));
}

void RenderSettings::setViewSelection(ViewSelection selection)
{
    updateProperty(m_viewSelection, selection, &RenderSettings::viewSelectionChanged, QStringLiteral("viewSelection"));
}

void RenderSettings::setLookSelection(LookSelection selection)
{
    updateProperty(m_lookSelection, selection, &RenderSettings::lookSelectionChanged, QStringLiteral("lookSelection"));
}

void RenderSettings::setFilterSelection(FilterSelection selection)
{
    updateProperty(m_filterSelection, selection, &RenderSettings::filterSelectionChanged,
                   QStringLiteral("filterSelection"));
}

void RenderSettings::setFrameSelection(FrameSelection selection)
{
    updateProperty(m_frameSelection, selection, &RenderSettings::frameSelectionChanged,
                   QStringLiteral("frameSelection"));
}

void RenderSettings::setOutputType(OutputType type)
{
    updateProperty(m_outputType, type, &RenderSettings::outputTypeChanged, QStringLiteral("outputType"));
}

void RenderSettings::setUtilityPassSelection(const QBitArray &selection)
{
    // Replaces the selection as a whole; its length is not compared with the seven default flags.
    updateProperty(m_utilityPassSelection, selection, &RenderSettings::utilityPassSelectionChanged,
                   QStringLiteral("utilityPassSelection"));
}

void RenderSettings::setRenderLockedParts(bool render)
{
    updateProperty(m_renderLockedParts, render, &RenderSettings::renderLockedPartsChanged,
                   QStringLiteral("renderLockedParts"));
}

void RenderSettings::setEmbedAlphaChannel(bool embed)
{
    updateProperty(m_embedAlphaChannel, embed, &RenderSettings::embedAlphaChannelChanged,
                   QStringLiteral("embedAlphaChannel"));
}

void RenderSettings::setRenderDiffuseOnly(bool diffuseOnly)
{
    updateProperty(m_renderDiffuseOnly, diffuseOnly, &RenderSettings::renderDiffuseOnlyChanged,
                   QStringLiteral("renderDiffuseOnly"));
}

Oberline::PropertyUI::ImageFormatDesc RenderSettings::imageFormatDesc() const
{
    Oberline::PropertyUI::ImageFormatDesc desc;
    desc.name = m_imageFormat;
    desc.compression = m_compressionRate;
    return desc;
}

// Sets both members before the one signal goes out, so a listener never reads a new format with an
// old rate. It does not compare with the old values and also signals when the same pair is set
// again.
void RenderSettings::setImageFormatDesc(const Oberline::PropertyUI::ImageFormatDesc &desc)
{
    m_imageFormat = desc.name;
    m_compressionRate = desc.compression;
    emit imageFormatChanged();
}

} // namespace Solum
} // namespace Hueloom
