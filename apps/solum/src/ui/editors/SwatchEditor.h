/*
 * Declares the editor that lists swatches, edits the color of the selected one and lets other code
 * read or set the selection. The list, buttons and panel pointers come from the base class; this
 * class adds the color property and the color for new swatches.
 */
#pragma once

#include "model/base/Swatch.h"
#include "ui/editors/AssetListEditor.h"

#include <QColor>
#include <QVector>

namespace Oberline {
namespace PropertyUI {
class Property;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace UI {

// The swatches of the open 3D project: add, remove and duplicate, each an
// undoable edit through the project controller.
class SwatchEditor : public AssetListEditor
{
    Q_OBJECT

public:
    SwatchEditor(Solum::UI::ProjectController *controller, ActionManager *actions, QWidget *parent);
    ~SwatchEditor() override;

    QSize sizeHint() const override { return QSize(280, 200); }

    void setSwatches(const QVector<SwatchSP> &swatches);
    // Null when no row or more than one row is selected.
    SwatchSP currentSwatch() const;
    void selectSwatch(const SwatchSP &swatch);
    void setNewSwatchColor(const QColor &color) { newSwatchColor = color; }

    FilteredList *swatchList() const { return list; }
    Oberline::PropertyUI::Property *colorProperty() const { return color; }

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

public slots:
    void addSwatch();
    void removeSwatch();
    void duplicateSwatch();
    void enableControls() override;

private:
    QStringList swatchNames() const;
    QSet<int> swatchIdentifiers() const;

    QVector<SwatchSP> swatches;
    // Given to swatches made by addSwatch(); dark gray until setNewSwatchColor() changes it.
    QColor newSwatchColor = Qt::darkGray;
    // Owned here and deleted after the panel that was built with it.
    Oberline::PropertyUI::Property *color = nullptr;
};

} // namespace UI
} // namespace Hueloom
