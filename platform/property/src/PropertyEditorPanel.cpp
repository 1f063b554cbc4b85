#include "PropertyEditorPanel.h"

#include "ColorPropertyEditor.h"
#include "Property.h"
#include "PropertyEditor.h"
#include "PropertyEditorDelegate.h"
#include "PropertyEditorRegistry.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace Oberline {
namespace PropertyUI {

namespace {

bool hintOn(const Property *property, const char *name)
{
    return property->hint(QString::fromLatin1(name)).toBool();
}

bool isType(const Property *property, const char *type)
{
    return property->type() == QLatin1String(type);
}

// A colour swatch that opens the colour dialog.
void paintSwatch(QPushButton *button, const QColor &color)
{
    QPixmap pixmap(32, 14);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    button->setText(color.isValid() ? color.name(QColor::HexArgb) : QString());
    button->setProperty("color", color);
}

} // namespace

IPropertyEditorDelegate::~IPropertyEditorDelegate() = default;

int IPropertyEditorDelegate::propertyFlags(Property *)
{
    return 0;
}

PropertyEditorPanel::PropertyEditorPanel(const QVector<Property *> &properties, IPropertyEditorDelegate *delegate,
                                         void *, QWidget *parent)
    : QWidget(parent)
    , properties(properties)
    , delegate(delegate)
{
    build();
    updateUI();
}

PropertyEditorPanel::~PropertyEditorPanel() = default;

void PropertyEditorPanel::InitialiseRegistry()
{
    PropertyEditorRegistry::Instance()->registerPropertyEditor(
        QString::fromLatin1(kPropertyTypeColor), [](Property *property) { return new ColorPropertyEditor(property); });
}

void PropertyEditorPanel::build()
{
    // Long lists scroll instead of growing the window.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    frame->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    QFormLayout *form = nullptr;
    QWidget *host = content;
    for (Property *property : properties) {
        if (isType(property, kPropertyTypeBeginGroup)) {
            auto *box = new QGroupBox(property->name(), content);
            box->setObjectName(property->internalName());
            outer->addWidget(box);
            form = new QFormLayout(box);
            host = box;
            continue;
        }
        if (isType(property, kPropertyTypeEndGroup)) {
            form = nullptr;
            host = content;
            continue;
        }
        if (!form) {
            auto *plain = new QWidget(content);
            outer->addWidget(plain);
            form = new QFormLayout(plain);
            host = plain;
        }
        QWidget *editor = makeEditor(property, host);
        editor->setObjectName(property->internalName());
        editors.insert(property, editor);
        const bool ownLabel = isType(property, kPropertyTypeBoolean) && hintOn(property, kPropertyHintBoolHideLabel);
        if (ownLabel || hintOn(property, kPropertyHintFullWidth) || property->name().isEmpty()) {
            form->addRow(editor);
        } else {
            auto *label = new QLabel(property->name(), host);
            labels.insert(property, label);
            form->addRow(label, editor);
        }
        applyHints(property);
    }
    outer->addStretch(1);
}

QWidget *PropertyEditorPanel::makeEditor(Property *property, QWidget *parent)
{
    if (PropertyEditor *custom = PropertyEditorRegistry::Instance()->createPropertyEditor(property)) {
        // The editor deletes its widget; the panel deletes the editor.
        custom->setParent(this);
        registered.insert(property, custom);
        connect(custom, &PropertyEditor::propertyChanged, this,
                [this, property, custom] { delegate->setValue(property, custom->value(), 0); });
        QWidget *widget = custom->widget();
        widget->setParent(parent);
        return widget;
    }
    if (isType(property, kPropertyTypeBoolean)) {
        auto *box = new QCheckBox(parent);
        if (hintOn(property, kPropertyHintBoolHideLabel))
            box->setText(property->name());
        connect(box, &QCheckBox::toggled, this, [this, property](bool on) { delegate->setValue(property, on, 0); });
        return box;
    }
    if (isType(property, kPropertyTypeInteger)) {
        auto *spin = new QSpinBox(parent);
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, property](int value) { delegate->setValue(property, value, 0); });
        return spin;
    }
    if (isType(property, kPropertyTypeEnumeration)) {
        auto *combo = new QComboBox(parent);
        const QVariantList values = property->hint(QString::fromLatin1(kPropertyHintValues)).toList();
        const QVariantList texts = property->hint(QString::fromLatin1(kPropertyHintDisplayValues)).toList();
        for (int i = 0; i < values.size(); ++i)
            combo->addItem(i < texts.size() ? texts.at(i).toString() : values.at(i).toString(), values.at(i));
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this, property, combo](int index) { delegate->setValue(property, combo->itemData(index), 0); });
        return combo;
    }
    if (isType(property, kPropertyTypeFilename)) {
        auto *row = new QWidget(parent);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(row);
        auto *browse = new QToolButton(row);
        browse->setText(QStringLiteral("..."));
        layout->addWidget(edit, 1);
        layout->addWidget(browse);
        connect(edit, &QLineEdit::editingFinished, this, [this, property, edit] {
            if (edit->isModified()) {
                edit->setModified(false);
                delegate->setValue(property, edit->text(), 0);
            }
        });
        connect(browse, &QToolButton::clicked, this, [this, property, edit] {
            const QString path = QFileDialog::getOpenFileName(this, property->name(), edit->text());
            if (!path.isEmpty()) {
                edit->setText(path);
                delegate->setValue(property, path, 0);
            }
        });
        return row;
    }
    if (isType(property, kPropertyTypeColor)) {
        auto *button = new QPushButton(parent);
        connect(button, &QPushButton::clicked, this, [this, property, button] {
            const QColor color = QColorDialog::getColor(button->property("color").value<QColor>(), this,
                                                        property->name(), QColorDialog::ShowAlphaChannel);
            if (color.isValid()) {
                paintSwatch(button, color);
                delegate->setValue(property, color, 0);
            }
        });
        return button;
    }
    if (isType(property, kPropertyTypeStaticText)) {
        return new QLabel(parent);
    }
    auto *edit = new QLineEdit(parent);
    connect(edit, &QLineEdit::editingFinished, this,
            [this, property, edit] { delegate->setValue(property, edit->text(), 0); });
    return edit;
}

QWidget *PropertyEditorPanel::editor(const Property *property) const
{
    return editors.value(property);
}

void PropertyEditorPanel::updateUI()
{
    for (Property *property : properties)
        if (editors.contains(property))
            showValue(property);
}

void PropertyEditorPanel::updateProperty(Property *property)
{
    if (!editors.contains(property))
        return;
    applyHints(property);
    showValue(property);
}

void PropertyEditorPanel::applyHints(Property *property)
{
    QWidget *editor = editors.value(property);
    const QVariant enabled = property->hint(QString::fromLatin1(kPropertyHintEnabled));
    const bool on = !enabled.isValid() || enabled.toBool();
    editor->setEnabled(on);
    if (QWidget *label = labels.value(property))
        label->setEnabled(on);
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        const QSignalBlocker blocker(spin);
        const int low = property->minimum().isValid() ? property->minimum().toInt() : std::numeric_limits<int>::min();
        const int high = property->maximum().isValid() ? property->maximum().toInt() : std::numeric_limits<int>::max();
        spin->setRange(low, high);
    }
}

void PropertyEditorPanel::showValue(Property *property)
{
    QWidget *editor = editors.value(property);
    const QVariant value = delegate->value(property);
    if (PropertyEditor *custom = registered.value(property)) {
        const QSignalBlocker blocker(custom);
        custom->setValue(value);
        return;
    }
    const QSignalBlocker blocker(editor);
    if (auto *box = qobject_cast<QCheckBox *>(editor)) {
        box->setChecked(value.toBool());
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->setValue(value.toInt());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(combo->findData(value));
    } else if (auto *button = qobject_cast<QPushButton *>(editor)) {
        paintSwatch(button, value.value<QColor>());
    } else if (auto *label = qobject_cast<QLabel *>(editor)) {
        label->setText(value.toString());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(value.toString());
    } else if (auto *edit = editor->findChild<QLineEdit *>()) {
        const QSignalBlocker inner(edit);
        edit->setText(value.toString());
        edit->setModified(false);
    }
}

} // namespace PropertyUI
} // namespace Oberline
