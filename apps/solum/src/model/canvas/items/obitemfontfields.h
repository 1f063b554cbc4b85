#pragma once

#include "model/canvas/items/obrendereditem.h"

#include <QString>

namespace Hueloom {
namespace Canvas {

class Document;

// The font fields of the items that draw text (text, table, palette and
// contact sheet), read and written under the owning item's lock. Sizes are
// in the document's pixels; a point is 1/72 inch at the document's
// resolution.
struct ItemFontFields
{
    static constexpr const char *kDefaultFamily = "'Helvetica Neue', Helvetica, Arial, 'Lucida Grande', sans-serif";

    QString family = QString::fromLatin1(kDefaultFamily);
    float pixelSize = 50.f;
    RenderedItem::HintingMode hintingMode = RenderedItem::HintingModeImproved;

    // An empty family stands for the default one.
    static QString familyOrDefault(const QString &family);
    // 300 for no document or one without a resolution.
    static int documentDpi(const Document *document);
    static float pointsFromPixels(float pixels, int dpi) { return pixels * 72.f / float(dpi); }
    static float pixelsFromPoints(float points, int dpi) { return float(dpi) * points / 72.f; }

    // The sizes a user can give, in points: larger ones lay out for minutes.
    static constexpr float kMinPointSize = 0.5f;
    static constexpr float kMaxPointSize = 1000.f;
};

// The text item's font has a style, a width, a weight, an underline and a
// tracking as well.
struct TextFontFields : ItemFontFields
{
    int style = 0;
    int stretch = 100;
    int weight = 50;
    bool underline = false;
    float tracking = 0.f;

    // Letter spacing in pixels, and the line height as a fraction of the
    // font's own.
    static constexpr float kMinTracking = -20.f;
    static constexpr float kMaxTracking = 20.f;
    static constexpr float kMinLeading = 0.01f;
    static constexpr float kMaxLeading = 3.f;
};

} // namespace Canvas
} // namespace Hueloom

// The font setters of an item class that keeps its font in `m_font` and has
// the signals fontFamilyChanged, fontSizeChanged and hintingModeChanged.
#define HUELOOM_ITEM_FONT_SETTERS(Item)                                                                                \
    void Item::setFontFamily(const QString &family)                                                                    \
    {                                                                                                                  \
        updateProperty(m_font.family, ItemFontFields::familyOrDefault(family), &Item::fontFamilyChanged,               \
                       QStringLiteral("fontFamily"));                                                                  \
    }                                                                                                                  \
    void Item::setFontPixelSize(float size)                                                                            \
    {                                                                                                                  \
        updateProperty(m_font.pixelSize, size, &Item::fontSizeChanged, QStringLiteral("fontPixelSize"));               \
    }                                                                                                                  \
    void Item::setHintingMode(RenderedItem::HintingMode mode)                                                          \
    {                                                                                                                  \
        updateProperty(m_font.hintingMode, mode, &Item::hintingModeChanged, QStringLiteral("hintingMode"));            \
    }
