/*
 * Declares a dialog that edits one set of render settings through two kinds of control. A property
 * panel reads and writes values through the delegate pair value and setValue, while the combo box,
 * button group and check boxes have slots of their own. renderSettings hands the held settings to
 * the caller.
 */
#pragma once

#include "model/slx/RenderSettings.h"

#include <PropertyEditorDelegate.h>

#include <QDialog>
#include <QVector>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace Solum {
namespace UI {

class ProjectController;

// Sets up a render of the open project in its render settings and runs it:
// one image to a chosen file, or a batch of looks, masks or utility passes
// into a folder with a file-name template.
class RenderDialog : public QDialog, public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    RenderDialog(ProjectController *controller, bool singleImage, QWidget *parent = nullptr);
    ~RenderDialog() override;

    void setRenderSettings(RenderSettingsSP settings);
    RenderSettingsSP renderSettings() const { return m_settings; }
    bool isSingleImage() const { return m_singleImage; }

    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

    Oberline::PropertyUI::PropertyEditorPanel *panel() const { return m_panel; }
    QComboBox *outputTypeBox() const { return m_outputType; }
    QCheckBox *lockedPartsBox() const { return m_lockedParts; }
    QButtonGroup *lookSelectionGroup() const { return m_lookSelection; }
    QCheckBox *passBox(int output) const;
    Oberline::PropertyUI::Property *property(const QString &internalName) const;

public slots:
    // Replaces QDialog::accept, so confirming the dialog leads here; it closes as accepted only if
    // the base version or done is called from it.
    void accept() override;
    void outputTypeChanged(int type);
    void lookSelectionChanged(int id);
    // Qt check boxes report a Qt::CheckState as an int: 0 for unchecked, 2 for checked. Comparing
    // state with 1 or true would miss a checked box. The three pass slots below take the same kind
    // of value.
    void lockedPartMasksChanged(int state);
    void diffusePassChanged(int state);
    void alphaPassChanged(int state);
    void surfaceIDPassChanged(int state);
    void renderPresetChanged();

private:
    void setPassBit(int bit, int state);
    void resetOutputType();

    ProjectController *m_controller;
    RenderSettingsSP m_settings;
    bool m_singleImage;
    // Widgets and properties start out null, so an accessor gives null until its object has been
    // created.
    QComboBox *m_outputType = nullptr;
    QCheckBox *m_lockedParts = nullptr;
    QButtonGroup *m_lookSelection = nullptr;
    QCheckBox *m_diffuse = nullptr;
    QCheckBox *m_alpha = nullptr;
    QCheckBox *m_surfaceID = nullptr;
    Oberline::PropertyUI::Property *m_embedAlphaProperty = nullptr;
    Oberline::PropertyUI::Property *m_diffuseOnlyProperty = nullptr;
    Oberline::PropertyUI::Property *m_fileProperty = nullptr;
    // Holds plain pointers: clearing the vector does not delete the properties.
    QVector<Oberline::PropertyUI::Property *> m_properties;
    Oberline::PropertyUI::PropertyEditorPanel *m_panel = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
